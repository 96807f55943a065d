#include "pilot/EyepointEffects.h"

#include <cmath>

#include "math/Clamp.h"
#include "math/EyepointMath.h"
#include "pilot/PilotController.h"
#include "ports/RandomSource.h"
#include "host/FlightState.h"

namespace orbisight {

namespace {

constexpr double kHeadRate = 35.0;          // degrees per second for the head keys
constexpr double kLatencyDecay = 0.9;       // per update, whatever the frame step
constexpr double kLatencyLimit = 20.0;      // degrees
constexpr double kLatencyGroundHeight = 5.0;  // feet: below, the head barely reacts
constexpr double kLatencyGroundFactor = 0.2;
constexpr double kLatencyHeadingWeight = -3.0;  // the head swings ahead into a yaw
constexpr double kShakeMinimumInterval = 0.05;  // seconds
constexpr double kSpotShakeMinimum = 0.5;
constexpr double kSpotShakeMaximum = 2.0;

// The effects' own rules act once per update, which makes their feel follow the
// frame rate. Run at any frame rate, each rule becomes a function of the
// frame's time that gives the per-update rule exactly at 30 updates a second.
constexpr double kCalibrationStep = 1.0 / 30.0;  // seconds
// A draw falls due when its timer runs out; at 30 fps a countdown that should
// end exactly on a frame ends within rounding of zero.
constexpr double kDueTolerance = 1e-9;  // seconds


bool AnyFrameRate(const EffectsState& e) { return e.anyFrameRate != 0; }

// The latency's decay over one update: 0.9 per update, or 0.9 per 30th of a second.
double LatencyDecay(EffectsState& e, double step)
{
    if (!AnyFrameRate(e)) return kLatencyDecay;
    // Frames mostly last a whole number of milliseconds, the same again and again.
    if (step != e.decayStep || e.decayOverStep == 0.0) {
        e.decayStep = step;
        e.decayOverStep = std::pow(kLatencyDecay, step / kCalibrationStep);
    }
    return e.decayOverStep;
}

// The weight of one update's attitude change in the latency. Per update the
// latency is a leaky sum of the changes, so its lag grows with the time between
// updates; weighed by (1 - decay) / (0.1 x 30 x step) the sum follows a steady
// rotation the same way at every frame rate, and at 30 fps the weight is 1. A
// frame of no measured time (a coarse clock) takes the weight's limit.
double LatencyWeight(const EffectsState& e, double step, double decay)
{
    if (!AnyFrameRate(e)) return 1.0;
    const double updates = step / kCalibrationStep;
    const double perUpdateLoss = 1.0 - kLatencyDecay;
    if (!(updates > 1e-9)) return -std::log(kLatencyDecay) / perUpdateLoss;
    return (1.0 - decay) / (perUpdateLoss * updates);
}

// Counts a generator's timer down by the frame and says whether it draws now.
// Per update a draw comes at the first update after the timer ran below zero;
// at any frame rate the draw is due when the timer has run out, and a frame of
// no time draws nothing.
bool GeneratorDue(const EffectsState& e, double step, double& timer)
{
    timer -= step;
    if (!AnyFrameRate(e)) return timer < 0.0;
    return step > 0.0 && timer <= kDueTolerance;
}

// The next interval of a generator that draws now. Per update it counts from
// this update, so the draw after it comes (floor(interval x 30) + 1) frames
// later at 30 fps. At any frame rate that many 30ths of a second are counted
// from when this draw was due, so the draws keep their times whatever the
// frames; a generator at rest (never drawn, or restarted) counts from now.
// Returns how long ago the draw was due (0 per update).
double ScheduleNext(const EffectsState& e, double step, double& timer, double interval)
{
    if (!AnyFrameRate(e)) {
        timer = interval;
        return 0.0;
    }
    const double overdue = timer > -step ? -timer : 0.0;
    timer = (std::floor(interval / kCalibrationStep) + 1.0) * kCalibrationStep - overdue;
    return overdue > 0.0 ? overdue : 0.0;
}

// A fresh uniform draw in [0, 1].
double Draw(RandomSource& random) { return random.Next() / 32767.0; }

// 0 standing still, 1 from about 100 knots on.
double SpeedFactor(double speed) { return ClampKeepingNaN(speed * 0.00054 * 3600.0 / 100.0, 0.0, 1.0); }

// One generator of a shaking offset: the interval until the next draw, and a
// new goal and speed for each of pitch, heading and bank. The goal is scaled
// by the strength f and once more by the rate, the speed by f alone.
struct Shake {
    double& timer;
    Vector3& goal;
    Vector3& speed;
};

void DrawShake(const EffectsState& e, double step, Shake shake, RandomSource& random, double f, double rate)
{
    double interval = Draw(random) * (1.0 - f);
    if (interval < kShakeMinimumInterval) interval = kShakeMinimumInterval;
    ScheduleNext(e, step, shake.timer, interval);
    // Braced lists keep the draws in the order written.
    shake.goal = Vector3{(Draw(random) * 200.0 - 100.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0};
    shake.speed = Vector3{Draw(random) * 200.0 * f / 20.0, Draw(random) * 50.0 * f / 20.0,
                          Draw(random) * 50.0 * f / 20.0};
}

void ApproachShakes(EffectsState& e, double step, double decay)
{
    ApproachLinear(e.turbulenceAngles, e.turbulenceGoal, e.turbulenceSpeed, step);
    ApproachLinear(e.overspeedAngles, e.overspeedGoal, e.overspeedSpeed, step);
    e.latencyAngles.x *= decay;
    e.latencyAngles.y *= decay;
    e.latencyAngles.z *= decay;
}

// Rolling on the ground, or buffeting in the air; both feed the same offsets.
void UpdateTurbulence(EffectsState& e, double step, RandomSource& random, const FlightState& v, double buffetValue)
{
    if (!GeneratorDue(e, step, e.turbulenceTimer)) return;
    const Shake shake{e.turbulenceTimer, e.turbulenceGoal, e.turbulenceSpeed};
    if (v.onGround != 0.0) {
        DrawShake(e, step, shake, random, SpeedFactor(v.speed) * e.groundTurbRate, e.groundTurbRate);
        return;
    }
    // Below 0.3 the factor is (1 - x) * 1.5, which always exceeds 1: buffeting
    // is simply on below the threshold and off from it up.
    const double x = buffetValue / 32768.0;
    const double b = ClampKeepingNaN(x < 0.3 ? (1.0 - x) * 1.5 : 0.0, 0.0, 1.0);
    e.buffetFactor = b;
    DrawShake(e, step, shake, random, b * e.buffetTurbRate, e.buffetTurbRate);
}

// The spot camera's heading (x, degrees) and height (y, metres) swing toward a
// new goal on every draw, easing in and out over the swing's duration.
void UpdateSpotShake(EffectsState& e, double step, RandomSource& random, const FlightState& v)
{
    // Per update the swing's time moves on after the update, by the update's own
    // step; at any frame rate it is the time since the swing was due, up to this frame.
    if (!GeneratorDue(e, step, e.spotShakeTimer)) {
        if (AnyFrameRate(e)) e.spotShakeElapsed += step;
    } else {
        const double f = SpeedFactor(v.speed) * e.spotTurbRate;
        const double d = ClampKeepingNaN(Draw(random) * (1.0 - f), kSpotShakeMinimum, kSpotShakeMaximum);
        e.spotShakeElapsed = ScheduleNext(e, step, e.spotShakeTimer, d);
        e.spotShakeDuration = d;
        const double heading = (Draw(random) * 100.0 - 50.0) * f * e.spotTurbRate / 20.0;
        const double height = (Draw(random) * 100.0 - 50.0) * f * e.spotTurbRate / 50.0;
        e.spotShakeDelta = Vector3{heading - e.spotShake.x, height - e.spotShake.y, 0.0};
        e.spotShakeStart = e.spotShake;
    }
    // Until the first draw there is no swing; 0 / 0 must not poison the shake
    // (an update with no frame step yet, such as a direct one before the first
    // frame, does not draw).
    const double t = e.spotShakeDuration > 0.0
                         ? ClampKeepingNaN(e.spotShakeElapsed / e.spotShakeDuration, 0.0, 1.0)
                         : 1.0;
    const double eased = (std::sin(t * 3.141592 - 1.570796) + 1.0) / 2.0;
    e.spotShake = Vector3{e.spotShakeStart.x + eased * e.spotShakeDelta.x,
                          e.spotShakeStart.y + eased * e.spotShakeDelta.y, 0.0};
    if (!AnyFrameRate(e)) e.spotShakeElapsed += step;
}

void UpdateOverspeedShake(EffectsState& e, double step, RandomSource& random, const FlightState& v)
{
    if (v.overspeedWarning == 0.0 || !(e.airspeedReading > e.overspeedReference * 1.2)) {
        e.overspeedAngles = Vector3{0.0, 0.0, 0.0};
        return;
    }
    if (!GeneratorDue(e, step, e.overspeedTimer)) return;
    DrawShake(e, step, Shake{e.overspeedTimer, e.overspeedGoal, e.overspeedSpeed}, random, e.overspeedTurbRate, 1.0);
}

// The head lags behind the aircraft's pitch and bank and swings ahead into a
// yaw; the offsets are turned with the head, so with the head turned aside the
// aircraft's pitching shows as a head bank.
void UpdateHeadLatency(EffectsState& e, const HeadState& head, double step, const FlightState& v, double decay)
{
    const Vector3& now = e.aircraftAttitude;
    const Vector3& last = e.lastAircraftAttitude;
    if (last.x == 0.0 && last.y == 0.0 && last.z == 0.0) return;  // no previous attitude yet
    const double ground = v.heightAboveGroundFeet <= kLatencyGroundHeight ? kLatencyGroundFactor : 1.0;
    const double scale = ground * LatencyWeight(e, step, decay);
    Vector3 d{AngleDifference(now.x, last.x) * e.latencyRate * scale,
              AngleDifference(now.y, last.y) * e.latencyRate * scale * kLatencyHeadingWeight,
              AngleDifference(now.z, last.z) * e.latencyRate * scale};
    RotateY(d, -(head.headAngles.y * kDegreesToRadians));
    e.latencyAngles.x = ClampKeepingNaN(e.latencyAngles.x - d.x, -kLatencyLimit, kLatencyLimit);
    e.latencyAngles.y = ClampKeepingNaN(e.latencyAngles.y - d.y, -kLatencyLimit, kLatencyLimit);
    e.latencyAngles.z = ClampKeepingNaN(e.latencyAngles.z - d.z, -kLatencyLimit, kLatencyLimit);
}

// A strength no one would choose on purpose (a setting of 1e308 is valid
// text) overflows a shake into infinities and then NaNs, which would stay in the
// view for good. Such an effect starts again from rest instead; the others go on.
void RestartOverflowedEffects(EffectsState& e)
{
    const Vector3 rest{0.0, 0.0, 0.0};
    if (!IsFinite(e.turbulenceAngles) || !IsFinite(e.turbulenceGoal) || !IsFinite(e.turbulenceSpeed) ||
        !std::isfinite(e.turbulenceTimer) || !std::isfinite(e.buffetFactor)) {
        e.turbulenceAngles = e.turbulenceGoal = e.turbulenceSpeed = rest;
        e.turbulenceTimer = 0.0;
        e.buffetFactor = 0.0;
    }
    if (!IsFinite(e.overspeedAngles) || !IsFinite(e.overspeedGoal) || !IsFinite(e.overspeedSpeed) ||
        !std::isfinite(e.overspeedTimer)) {
        e.overspeedAngles = e.overspeedGoal = e.overspeedSpeed = rest;
        e.overspeedTimer = 0.0;
    }
    if (!IsFinite(e.spotShake) || !IsFinite(e.spotShakeStart) || !IsFinite(e.spotShakeDelta) ||
        !std::isfinite(e.spotShakeTimer) || !std::isfinite(e.spotShakeDuration) || !std::isfinite(e.spotShakeElapsed)) {
        e.spotShake = e.spotShakeStart = e.spotShakeDelta = rest;
        e.spotShakeTimer = e.spotShakeDuration = e.spotShakeElapsed = 0.0;
    }
    if (!IsFinite(e.latencyAngles)) e.latencyAngles = rest;
}

}  // namespace

void UpdateOverspeedReference(EffectsState& effects, const FlightState& v)
{
    effects.airspeedReading = v.velocity.z;  // the forward speed, metres per second
    if (v.overspeedWarning == 0.0) {
        effects.overspeedReference = 0.0;
    } else if (effects.overspeedReference == 0.0) {
        effects.overspeedReference = effects.airspeedReading;
    }
}

int ApplyCockpitCommands(PilotController& c)
{
    // Walking follows the head's heading and ignores its pitch.
    const double s = c.walker.walkSpeed * c.frameStep;
    const double psi = c.head.headAngles.y * kDegreesToRadians;
    const double turn = kHeadRate * c.frameStep;
    auto walk = [&c, psi](Vector3 step) {
        RotateY(step, psi);
        c.head.eyePosition = c.head.eyePosition + step;
    };
    int acted = 0;
    if (c.held.PilotForward != 0) { walk({0.0, 0.0, s}); acted = 1; }
    if (c.held.PilotBackward != 0) { walk({0.0, 0.0, -s}); acted = 1; }
    if (c.held.PilotStepRight != 0) { walk({s, 0.0, 0.0}); acted = 1; }
    if (c.held.PilotStepLeft != 0) { walk({-s, 0.0, 0.0}); acted = 1; }
    if (c.held.PilotHeadRight != 0) { c.head.headAngles.y += turn; acted = 1; }
    if (c.held.PilotHeadLeft != 0) { c.head.headAngles.y -= turn; acted = 1; }
    if (c.held.PilotHeadUp != 0) { c.head.headAngles.x -= turn; acted = 1; }
    if (c.held.PilotHeadDown != 0) { c.head.headAngles.x += turn; acted = 1; }
    if (c.held.PilotUp != 0) { c.head.eyePosition.y += s; acted = 1; }
    if (c.held.PilotDown != 0) { c.head.eyePosition.y -= s; acted = 1; }
    // Tilt and crouch belong to the walking pilot.
    if (acted != 0) {
        c.head.eyeTarget = c.head.eyePosition;
        c.head.headTarget = c.head.headAngles;
    }
    return acted;
}

void AdvanceEffects(PilotController& c, RandomSource& random, const FlightState& v, double buffetValue)
{
    EffectsState& e = c.effects;
    const double step = c.frameStep;
    const double decay = LatencyDecay(e, step);
    ApproachShakes(e, step, decay);
    // An attitude the host could not give (a NaN) is not taken: the head goes on
    // from the last one it had.
    const Vector3 attitude{v.pitch, v.heading, v.bank};
    if (IsFinite(attitude)) e.aircraftAttitude = attitude;
    UpdateTurbulence(e, step, random, v, buffetValue);
    UpdateSpotShake(e, step, random, v);
    UpdateOverspeedShake(e, step, random, v);
    UpdateHeadLatency(e, c.head, step, v, decay);
    RestartOverflowedEffects(e);
}

}  // namespace orbisight
