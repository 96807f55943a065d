/*
 * Runs the work of one frame, with FrameTick as the entry and the rest as its steps. The elapsed
 * time comes first, then joystick input, then the host variables, which DeriveFlightState turns
 * into the units the views and sounds use. Settings, flight values and pilot state are all shared
 * through Module, so each step relies on what the earlier ones left there. The sound rules come
 * last of the cockpit work because they compare the pilot state with this frame's flight values.
 */
#include "shell/FrameTick.h"

#include <cmath>
#include <initializer_list>

#include "cameras/Padlock.h"
#include "input/Commands.h"
#include "input/Joysticks.h"
#include "output/ViewOutput.h"
#include "shell/Module.h"
#include "sound/SoundEffects.h"

namespace orbisight {

// Paired by position with TickVariable below: entry i is the token whose value lands in
// variables[i]. A token moved or inserted here without the same change there makes Value return
// another quantity.
const std::uint32_t kTickVariableTokens[kTickVariableCount] = {
    0x3C, 0x47, 0x48, 0x49, 0x56, 0x4D, 0x4F, 0x340, 0x227, 0x228, 0x229, 0x02, 0x157, 0x44, 0x15F,
};

namespace {

enum TickVariable {
    kOnGround, kLatitude, kLongitude, kAltitude, kHeading, kPitch, kBank, kSpeed,
    kVelocityZ, kVelocityX, kVelocityY, kGroundAltitude, kWind, kOverspeed, kScreech,
};

// Seconds since the previous tick, at most 1. The difference is taken in
// wrapping 32-bit milliseconds, so the counter's wrap after 49.7 days gives a
// normal short interval instead of a huge negative one that would put the
// tick back into its warm-up for weeks; the single-precision rounding of the
// previous count can still make an interval slightly negative, as it always did.
float MeasureFrameInterval(TickState& tick, std::uint32_t now)
{
    // The previous count is a whole number of milliseconds, rounded to single
    // precision (2^32 itself wraps to 0 here, as the counter does).
    const auto last = static_cast<std::uint32_t>(static_cast<std::uint64_t>(tick.lastTickTime));
    const bool first = tick.lastTickTime == 0.0f;
    // A first tick has no previous count, so the counter itself stands in and is cut to 1 second
    // below. Later ticks survive the wrap: last 4294967040 and now 744 differ by 1000 ms.
    const double ms = first ? static_cast<double>(now) : static_cast<double>(static_cast<std::int32_t>(now - last));
    float interval = static_cast<float>(ms / 1000.0);
    // Above 16777216 ms, about 4.7 hours, a float can no longer hold each millisecond, hence the
    // rounding allowed for above.
    tick.lastTickTime = static_cast<float>(now);
    if (interval > 1.0f) interval = 1.0f;
    return interval;
}

void ReadTickVariables(Module& m)
{
    for (int i = 0; i < kTickVariableCount; ++i) {
        SimVariable& v = m.tick.variables[i];
        v.token = kTickVariableTokens[i];
        m.services->ReadVariable(v);
    }
}

double Value(const Module& m, TickVariable which) { return m.tick.variables[which].value; }

// Needs the variables of this frame already read. Latitude and longitude end in radians, altitudes
// in feet and velocity in metres per second.
void DeriveFlightState(Module& m)
{
    FlightState& f = m.flight;
    // Host latitude counts metres from the equator, 111130 to a degree: 5000850 gives 45 degrees.
    const double latitude = Value(m, kLatitude) / 111130.0;
    // A full circle is 2^48 units, divided out in two steps of 2^24: 2^46 gives 90 degrees.
    const double longitude = Value(m, kLongitude) / 16777216.0 / 16777216.0 * 360.0;
    f.position.altitude = Value(m, kAltitude) * kFeetPerMetre;
    f.pitch = Value(m, kPitch);
    f.heading = Value(m, kHeading);
    f.bank = Value(m, kBank);
    f.velocity = {Value(m, kVelocityX) * kMetresPerFoot, Value(m, kVelocityY) * kMetresPerFoot,
                  Value(m, kVelocityZ) * kMetresPerFoot};
    // The ground altitude comes in 1/256 metre: 256000 is 1000 m, about 3281 feet. It must be in
    // feet like the altitude before the subtraction below.
    f.groundAltitude = Value(m, kGroundAltitude) / 256.0 * kFeetPerMetre;
    f.heightAboveGround = f.position.altitude - f.groundAltitude;
    f.screechValue = Value(m, kScreech) / 624.0;
    f.speed = Value(m, kSpeed);
    f.onGround = Value(m, kOnGround);
    f.windValue = Value(m, kWind);
    f.overspeedWarning = Value(m, kOverspeed);

    // Into [0, 360], with 360 itself kept.
    f.track = WrapAngle360(Bearing(Vector3{0, 0, 0}, f.velocity) * kRadiansToDegrees + f.heading);

    f.position.latitude = latitude * kDegreesToRadians;
    f.position.longitude = longitude * kDegreesToRadians;
}

// A switched-off effect is passed on as a rate of zero. Copying on each frame the internal view is
// on lets a changed setting reach the next UpdateViews.
void CopySettingsToPilot(Module& m)
{
    const Settings& s = m.settings;
    PilotController& p = m.pilot;
    p.latencyRate = s.ViewTurbOn != 0 ? s.ViewTurbRate : 0.0;
    p.groundTurbRate = s.GroundTurbOn != 0 ? s.GroundTurbRate : 0.0;
    p.overspeedTurbRate = s.GroundTurbOn != 0 ? s.GroundTurbRate : 0.0;
    p.buffetTurbRate = s.BuffetTurbOn != 0 ? s.BuffetTurbRate : 0.0;
    p.spotTurbRate = s.GroundTurbOn != 0 ? s.SpotTurbRate : 0.0;
    p.walkSpeed = s.RunningSpeed;
    p.walkingActive = s.ExternalViewActive;
    p.useMouseInSpot = s.UseMouseInSpot;
    p.wheelZoomEnabled = s.EnableWheelZoom;
}

double Clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

// No state is kept between frames: the play is asked for again on each frame the condition holds,
// and the stop on each frame it does not.
void PlayOrStop(Module& m, int slot, bool condition)
{
    if (condition) {
        PlaySoundEffect(m.sound, m.settings.SoundOn, slot, 1);
    } else {
        StopSoundEffect(m.sound, m.settings.SoundOn, slot);
    }
}

void PlayOneOf(Module& m, int oddSlot, int evenSlot)
{
    const int r = m.random->Next();
    PlaySoundEffect(m.sound, m.settings.SoundOn, (r & 1) != 0 ? oddSlot : evenSlot, 0);
}

// Each change is taken the short way round: a heading from 359 to 0 degrees
// turned by one degree, not by 359.
bool AttitudeChangeIsFast(const PilotController& p)
{
    const double change[3] = {p.attitudeChange.x, p.attitudeChange.y, p.attitudeChange.z};
    for (double c : change) {
        // Dividing by the step makes the limit a rate, independent of the frame rate: one degree
        // in a step of 0.05 is 20, over the limit, but in a step of 0.2 it is 5.
        if (std::fabs(WrapDegrees180(c)) / p.frameStep > 10.0) return true;
    }
    return false;
}

void ApplySoundRules(Module& m)
{
    const Settings& s = m.settings;
    const FlightState& f = m.flight;
    const PilotController& p = m.pilot;
    SoundEffect* slots = m.sound.soundEffects;
    const bool virtualCockpit = p.viewKind == 2;

    PlayOrStop(m, kSoundWalk,
               s.ExternalViewActive != 0 &&
                   (p.PilotForward != 0 || p.PilotBackward != 0 || p.PilotStepRight != 0 || p.PilotStepLeft != 0));

    const bool lightWind = p.inCockpit == 0 && f.windValue >= 4.0 && f.windValue < 10.0;
    // The level is set before the play is asked for, and left alone when the sound is to stop. The
    // two wind bands do not overlap: 4 gives 0.4 here, while 10 belongs to the strong wind, whose
    // level clamps to 1.
    if (lightWind) slots[kSoundWind4to9].level = Clamp01(f.windValue / 10.0);
    PlayOrStop(m, kSoundWind4to9, lightWind);

    const bool strongWind = p.inCockpit == 0 && f.windValue >= 10.0;
    if (strongWind) slots[kSoundWind10toX].level = Clamp01(f.windValue / 10.0);
    PlayOrStop(m, kSoundWind10toX, strongWind);

    // The buffeting factor is only worked out in the air and keeps its last
    // airborne value after touchdown; airframe stress is an airborne sound.
    PlayOrStop(m, kSoundStress, virtualCockpit && f.onGround == 0 && p.buffetFactor > 0.1);

    const bool groundNoise = virtualCockpit && s.GroundTurbOn != 0 && s.GroundTurbSoundOn != 0 && f.onGround != 0 &&
                             f.velocity.z > 5.0;
    // Rises from silence at 5 m/s to full level at 18 m/s; 11.5 m/s gives 0.5.
    if (groundNoise) slots[kSoundGroundNoise].level = Clamp01((f.velocity.z - 5.0) / 13.0);
    PlayOrStop(m, kSoundGroundNoise, groundNoise);

    PlayOrStop(m, kSoundOverspeedNoise,
               virtualCockpit && s.ViewTurbOn != 0 && f.overspeedWarning != 0 &&
                   p.overspeedReference * 1.2 < f.velocity.z);

    const bool headSounds = virtualCockpit && s.ViewTurbOn != 0 && s.ViewTurbSoundOn != 0;
    if (headSounds && (f.screechValue < 0.0 || f.screechValue > 1.8)) PlayOneOf(m, kSoundScreech1, kSoundScreech2);
    if (headSounds && AttitudeChangeIsFast(p)) PlayOneOf(m, kSoundTurbulence1, kSoundTurbulence2);
}

void StopLoopingSounds(Module& m)
{
    // Holds each slot that ApplySoundRules drives through PlayOrStop, and kSoundRun. A new one
    // must be added here too, or it would sound on after the internal view is turned off, since
    // the rules no longer run then.
    for (int slot : {kSoundWalk, kSoundRun, kSoundWind4to9, kSoundWind10toX, kSoundStress, kSoundGroundNoise,
                     kSoundOverspeedNoise}) {
        StopSoundEffect(m.sound, m.settings.SoundOn, slot);
    }
}

}  // namespace

void FrameTick(Module& m)
{
    m.flight.frameInterval = MeasureFrameInterval(m.tick, m.platform->TimeMilliseconds());
    m.tick.runTime += m.flight.frameInterval;

    if (m.settings.InternalViewActive == 0) m.settings.ExternalViewActive = 0;
    // Warm-up: nothing below runs until two seconds have been counted. An interval adds at most 1,
    // so a large first count cannot end it in a single tick.
    if (m.tick.runTime < 2.0) return;

    PollJoysticks(m);
    DispatchJoystickEdges(m);

    ReadTickVariables(m);
    DeriveFlightState(m);

    // Above 30 feet the external view goes off. This needs the height just derived, and must
    // precede CopySettingsToPilot, which hands the flag on as walkingActive.
    if (m.flight.heightAboveGround > 30.0) m.settings.ExternalViewActive = 0;

    m.pilot.commandHandler = DispatchCommand;

    if (m.settings.InternalViewActive == 0) {
        StopLoopingSounds(m);
    } else {
        TowerAutoOff(m);
        CopySettingsToPilot(m);
        UpdateViews(m, m.pilot);
        // Sounds wait three seconds longer than the views.
        if (m.tick.runTime > 5.0) {
            UpdateSounds(m.sound, m.soundDevice, *m.platform, m.hostMainWindow, m.baseFolder);
            ApplySoundRules(m);
        }
    }
    // Runs whether the internal view is on or off, once the warm-up is over.
    ExternalCameraStep(m);
}

}  // namespace orbisight
