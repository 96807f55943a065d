#include "module/FrameTick.h"

#include <cmath>
#include <initializer_list>

#include "cameras/Padlock.h"
#include "module/InputRouter.h"
#include "input/Joysticks.h"
#include "module/AxisInput.h"
#include "math/Clamp.h"
#include "module/ViewOutput.h"
#include "pilot/HatLook.h"
#include "host/ElapsedTime.h"
#include "module/Module.h"
#include "sound/SoundEffects.h"
#include "tracker/HeadTracker.h"

namespace orbisight {

namespace {

// Seconds since the previous tick, at most 1. The previous count is kept in
// single precision (the tick's record holds it so), a whole number of
// milliseconds rounded (2^32 itself wraps to 0 here, as the counter does): near
// the counter's top an interval can come out slightly negative, and the
// stages that take it must bear that.
float MeasureFrameInterval(TickState& tick, std::uint32_t now)
{
    const auto last = static_cast<std::uint32_t>(static_cast<std::uint64_t>(tick.lastTickTime));
    float interval = static_cast<float>(ElapsedSeconds(now, last, tick.lastTickTime == 0.0f));
    tick.lastTickTime = static_cast<float>(now);
    if (interval > 1.0f) interval = 1.0f;
    return interval;
}

// A length no one would choose (a negative or huge registry value) would turn
// the box inside out or the neck off the head: each is held to what the dialog offers.
void CopyReachSettings(const Settings& s, CockpitReach& r)
{
    r.neck = NeckState{ClampNaNToZero(s.NeckForward, 0.0, 1.0), ClampNaNToZero(s.NeckDown, 0.0, 1.0)};
    CockpitBox& b = r.box;
    b.on = s.CockpitBoxOn;
    b.forwardFt = ClampNaNToZero(s.CockpitBoxForward, 0.0, 10.0);
    b.backFt = ClampNaNToZero(s.CockpitBoxBack, 0.0, 10.0);
    b.upFt = ClampNaNToZero(s.CockpitBoxUp, 0.0, 10.0);
    b.downFt = ClampNaNToZero(s.CockpitBoxDown, 0.0, 10.0);
    b.sideFt = ClampNaNToZero(s.CockpitBoxSide, 0.0, 10.0);
}

void CopySettingsToPilot(const Settings& s, PilotController& p)
{
    p.effects.latencyRate = s.ViewTurbOn != 0 ? s.ViewTurbRate : 0.0;
    p.effects.groundTurbRate = s.GroundTurbOn != 0 ? s.GroundTurbRate : 0.0;
    p.effects.overspeedTurbRate = s.GroundTurbOn != 0 ? s.GroundTurbRate : 0.0;
    p.effects.buffetTurbRate = s.BuffetTurbOn != 0 ? s.BuffetTurbRate : 0.0;
    p.effects.spotTurbRate = s.GroundTurbOn != 0 ? s.SpotTurbRate : 0.0;
    p.walker.walkSpeed = s.RunningSpeed;
    p.walker.walkingActive = s.ExternalViewActive;
    p.freeCamera.active = s.FreeCameraActive;
    p.freeCamera.carried = s.FreeCameraCarried;
    p.freeCamera.speed = s.FreeCameraSpeed;
    p.mouse.useMouseInSpot = s.UseMouseInSpot;
    p.mouse.wheelZoomEnabled = s.EnableWheelZoom;
    p.mouse.outsideZoomEnabled = s.EnableOutsideZoom;
    p.effects.anyFrameRate = s.EffectsAtAnyFrameRate;
    p.motion.gForceRate = s.GForceOn != 0 ? s.GForceRate : 0.0;
    p.motion.touchdownOn = s.TouchdownOn;
    p.motion.lookIntoTurnRate = s.LookIntoTurnOn != 0 ? s.LookIntoTurnRate : 0.0;
    p.motion.levelShare = s.LevelHeadOn != 0 ? s.LevelHeadShare / 100.0 : 0.0;
    p.head.transitionSeconds = s.TransitionTime;
    CopyReachSettings(s, p.reach);
}

// The sound slots as the tick's rules ask for them.
struct SoundRequests {
    SoundState& sound;
    std::int32_t soundOn;

    void PlayOrStop(int slot, bool condition) const
    {
        if (condition) {
            PlaySoundEffect(sound, soundOn, slot, 1);
        } else {
            StopSoundEffect(sound, soundOn, slot);
        }
    }
    void PlayOneOf(RandomSource& random, int oddSlot, int evenSlot) const
    {
        const int r = random.Next();
        PlaySoundEffect(sound, soundOn, (r & 1) != 0 ? oddSlot : evenSlot, 0);
    }
    void SetLevel(int slot, double level) const { sound.soundEffects[slot].level = level; }
};

// Each change is taken the short way round: a heading from 359 to 0 degrees
// turned by one degree, not by 359.
bool AttitudeChangeIsFast(const PilotController& p)
{
    const double change[3] = {p.effects.attitudeChange.x, p.effects.attitudeChange.y, p.effects.attitudeChange.z};
    for (double c : change) {
        if (std::fabs(WrapDegrees180(c)) / p.frameStep > 10.0) return true;
    }
    return false;
}

void ApplySoundRules(const Settings& s, const FlightState& f, const PilotController& p, RandomSource& random,
                     SoundState& sound)
{
    const SoundRequests slots{sound, s.SoundOn};
    const bool virtualCockpit = p.viewKind == kViewKindVirtualCockpit;

    slots.PlayOrStop(kSoundWalk,
                     s.ExternalViewActive != 0 &&
                         (p.held.PilotForward != 0 || p.held.PilotBackward != 0 || p.held.PilotStepRight != 0 || p.held.PilotStepLeft != 0));

    const bool lightWind = p.inCockpit == 0 && f.windValue >= 4.0 && f.windValue < 10.0;
    if (lightWind) slots.SetLevel(kSoundWind4to9, ClampKeepingNaN(f.windValue / 10.0, 0.0, 1.0));
    slots.PlayOrStop(kSoundWind4to9, lightWind);

    const bool strongWind = p.inCockpit == 0 && f.windValue >= 10.0;
    if (strongWind) slots.SetLevel(kSoundWind10toX, ClampKeepingNaN(f.windValue / 10.0, 0.0, 1.0));
    slots.PlayOrStop(kSoundWind10toX, strongWind);

    // The buffeting factor is only worked out in the air and keeps its last
    // airborne value after touchdown; airframe stress is an airborne sound.
    slots.PlayOrStop(kSoundStress, virtualCockpit && f.onGround == 0 && p.effects.buffetFactor > 0.1);

    const bool groundNoise = virtualCockpit && s.GroundTurbOn != 0 && s.GroundTurbSoundOn != 0 && f.onGround != 0 &&
                             f.velocity.z > 5.0;
    if (groundNoise) slots.SetLevel(kSoundGroundNoise, ClampKeepingNaN((f.velocity.z - 5.0) / 13.0, 0.0, 1.0));
    slots.PlayOrStop(kSoundGroundNoise, groundNoise);

    slots.PlayOrStop(kSoundOverspeedNoise,
                     virtualCockpit && s.ViewTurbOn != 0 && f.overspeedWarning != 0 &&
                         p.effects.overspeedReference * 1.2 < f.velocity.z);

    const bool headSounds = virtualCockpit && s.ViewTurbOn != 0 && s.ViewTurbSoundOn != 0;
    if (headSounds && (f.screechValue < 0.0 || f.screechValue > 1.8)) {
        slots.PlayOneOf(random, kSoundScreech1, kSoundScreech2);
    }
    if (headSounds && AttitudeChangeIsFast(p)) slots.PlayOneOf(random, kSoundTurbulence1, kSoundTurbulence2);
}

void StopLoopingSounds(SoundState& sound, std::int32_t soundOn)
{
    for (int slot : {kSoundWalk, kSoundRun, kSoundWind4to9, kSoundWind10toX, kSoundStress, kSoundGroundNoise,
                     kSoundOverspeedNoise}) {
        StopSoundEffect(sound, soundOn, slot);
    }
}

}  // namespace

// Each button change goes to the router as the main window's message; what the
// router makes of it does not matter here.
void DispatchJoystickEdges(Module& m)
{
    JoystickEdge edges[kJoystickEdgeCapacity];
    const int count = CollectJoystickEdges(m.joysticks, edges, kJoystickEdgeCapacity);
    for (int i = 0; i < count; ++i) {
        RouteInput(m, m.hostMainWindow, edges[i].message, static_cast<std::uintptr_t>(edges[i].code), 0);
    }
}

void FrameTick(Module& m)
{
    m.memory->NewFrame();
    m.services->NewFrame();
    m.flight.frameInterval = MeasureFrameInterval(m.tick, m.platform->TimeMilliseconds());
    m.tick.runTime += m.flight.frameInterval;

    if (m.settings.InternalViewActive == 0) m.settings.ExternalViewActive = 0;
    if (m.tick.runTime < 2.0) return;

    if (m.joysticks.capturing == 0) {
        PollJoysticks(*m.controllers, m.joysticks);
        DispatchJoystickEdges(m);
    }

    ReadFlightState(*m.services, m.tick.variables, m.flight);
    if (m.trackerDatagrams != nullptr) {
        UpdateHeadTracker(*m.trackerDatagrams, m.settings, m.flight.frameInterval, m.headTracker);
        m.settings.HeadTrackerListening = HeadTrackerRunning(m.settings, m.headTracker) ? 1 : 0;
    }

    if (m.flight.heightAboveGroundFeet > 30.0) m.settings.ExternalViewActive = 0;

    if (m.settings.InternalViewActive == 0) {
        StopLoopingSounds(m.sound, m.settings.SoundOn);
    } else {
        TowerAutoOff(m.flight, m.pilot.tower, *m.services);
        CopySettingsToPilot(m.settings, m.pilot);
        m.pilot.tracker = m.headTracker.offset;
        // The hat looks round in the virtual cockpit only; elsewhere the look glides back.
        const HatLookState& look = m.pilot.hatLook;
        const int direction = m.pilot.viewKind == kViewKindVirtualCockpit
                                  ? JoystickHatDirection(m.joysticks, look.joystick, look.hat)
                                  : 0;
        AdvanceHatLook(m.pilot.hatLook, direction, m.flight.frameInterval, m.settings.TransitionTime);
        // The head's sticks and the zoom lever act in the virtual cockpit, as
        // the hat does; the free camera's wherever it flies.
        ApplyAxisBindings(m.keyBindings, m.joysticks, m.settings, m.flight.frameInterval, m.axes, m.pilot);
        UpdateViews(*m.platform, EyepointContextOf(m), m.pilot);
        if (m.tick.runTime > 5.0) {
            UpdateSounds(m.sound, m.soundDevice, *m.platform, m.hostMainWindow, m.baseFolder);
            ApplySoundRules(m.settings, m.flight, m.pilot, *m.random, m.sound);
        }
    }
    ExternalCameraStep(m);
}

}  // namespace orbisight
