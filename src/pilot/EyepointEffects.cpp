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


bool AnyFrameRate(const PilotController& c) { return c.effects.anyFrameRate != 0; }

// The latency's decay over one update: 0.9 per update, or 0.9 per 30th of a second.
double LatencyDecay(PilotController& c)
{
    if (!AnyFrameRate(c)) return kLatencyDecay;
    // Frames mostly last a whole number of milliseconds, the same again and again.
    if (c.frameStep != c.effects.decayStep || c.effects.decayOverStep == 0.0) {
        c.effects.decayStep = c.frameStep;
        c.effects.decayOverStep = std::pow(kLatencyDecay, c.frameStep / kCalibrationStep);
    }
    return c.effects.decayOverStep;
}

// The weight of one update's attitude change in the latency. Per update the
// latency is a leaky sum of the changes, so its lag grows with the time between
// updates; weighed by (1 - decay) / (0.1 x 30 x step) the sum follows a steady
// rotation the same way at every frame rate, and at 30 fps the weight is 1. A
// frame of no measured time (a coarse clock) takes the weight's limit.
double LatencyWeight(const PilotController& c, double decay)
{
    if (!AnyFrameRate(c)) return 1.0;
    const double updates = c.frameStep / kCalibrationStep;
    const double perUpdateLoss = 1.0 - kLatencyDecay;
    if (!(updates > 1e-9)) return -std::log(kLatencyDecay) / perUpdateLoss;
    return (1.0 - decay) / (perUpdateLoss * updates);
}

// Counts a generator's timer down by the frame and says whether it draws now.
// Per update a draw comes at the first update after the timer ran below zero;
// at any frame rate the draw is due when the timer has run out, and a frame of
// no time draws nothing.
bool GeneratorDue(const PilotController& c, double& timer)
{
    timer -= c.frameStep;
    if (!AnyFrameRate(c)) return timer < 0.0;
    return c.frameStep > 0.0 && timer <= kDueTolerance;
}

// The next interval of a generator that draws now. Per update it counts from
// this update, so the draw after it comes (floor(interval x 30) + 1) frames
// later at 30 fps. At any frame rate that many 30ths of a second are counted
// from when this draw was due, so the draws keep their times whatever the
// frames; a generator at rest (never drawn, or restarted) counts from now.
// Returns how long ago the draw was due (0 per update).
double ScheduleNext(const PilotController& c, double& timer, double interval)
{
    if (!AnyFrameRate(c)) {
        timer = interval;
        return 0.0;
    }
    const double overdue = timer > -c.frameStep ? -timer : 0.0;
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

void DrawShake(const PilotController& c, Shake shake, RandomSource& random, double f, double rate)
{
    double interval = Draw(random) * (1.0 - f);
    if (interval < kShakeMinimumInterval) interval = kShakeMinimumInterval;
    ScheduleNext(c, shake.timer, interval);
    // Braced lists keep the draws in the order written.
    shake.goal = Vector3{(Draw(random) * 200.0 - 100.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0};
    shake.speed = Vector3{Draw(random) * 200.0 * f / 20.0, Draw(random) * 50.0 * f / 20.0,
                          Draw(random) * 50.0 * f / 20.0};
}

void ApproachShakes(PilotController& c, double decay)
{
    const double step = c.frameStep;
    ApproachLinear(c.effects.turbulenceAngles, c.effects.turbulenceGoal, c.effects.turbulenceSpeed, step);
    ApproachLinear(c.effects.overspeedAngles, c.effects.overspeedGoal, c.effects.overspeedSpeed, step);
    c.effects.latencyAngles.x *= decay;
    c.effects.latencyAngles.y *= decay;
    c.effects.latencyAngles.z *= decay;
}

// Rolling on the ground, or buffeting in the air; both feed the same offsets.
void UpdateTurbulence(PilotController& c, RandomSource& random, const FlightState& v, double buffetValue)
{
    if (!GeneratorDue(c, c.effects.turbulenceTimer)) return;
    const Shake shake{c.effects.turbulenceTimer, c.effects.turbulenceGoal, c.effects.turbulenceSpeed};
    if (v.onGround != 0.0) {
        DrawShake(c, shake, random, SpeedFactor(v.speed) * c.effects.groundTurbRate, c.effects.groundTurbRate);
        return;
    }
    // Below 0.3 the factor is (1 - x) * 1.5, which always exceeds 1: buffeting
    // is simply on below the threshold and off from it up.
    const double x = buffetValue / 32768.0;
    const double b = ClampKeepingNaN(x < 0.3 ? (1.0 - x) * 1.5 : 0.0, 0.0, 1.0);
    c.effects.buffetFactor = b;
    DrawShake(c, shake, random, b * c.effects.buffetTurbRate, c.effects.buffetTurbRate);
}

// The spot camera's heading (x, degrees) and height (y, metres) swing toward a
// new goal on every draw, easing in and out over the swing's duration.
void UpdateSpotShake(PilotController& c, RandomSource& random, const FlightState& v)
{
    // Per update the swing's time moves on after the update, by the update's own
    // step; at any frame rate it is the time since the swing was due, up to this frame.
    if (!GeneratorDue(c, c.effects.spotShakeTimer)) {
        if (AnyFrameRate(c)) c.effects.spotShakeElapsed += c.frameStep;
    } else {
        const double f = SpeedFactor(v.speed) * c.effects.spotTurbRate;
        const double d = ClampKeepingNaN(Draw(random) * (1.0 - f), kSpotShakeMinimum, kSpotShakeMaximum);
        c.effects.spotShakeElapsed = ScheduleNext(c, c.effects.spotShakeTimer, d);
        c.effects.spotShakeDuration = d;
        const double heading = (Draw(random) * 100.0 - 50.0) * f * c.effects.spotTurbRate / 20.0;
        const double height = (Draw(random) * 100.0 - 50.0) * f * c.effects.spotTurbRate / 50.0;
        c.effects.spotShakeDelta = Vector3{heading - c.effects.spotShake.x, height - c.effects.spotShake.y, 0.0};
        c.effects.spotShakeStart = c.effects.spotShake;
    }
    // Until the first draw there is no swing; 0 / 0 must not poison the shake
    // (an update with no frame step yet, such as a direct one before the first
    // frame, does not draw).
    const double t = c.effects.spotShakeDuration > 0.0
                         ? ClampKeepingNaN(c.effects.spotShakeElapsed / c.effects.spotShakeDuration, 0.0, 1.0)
                         : 1.0;
    const double e = (std::sin(t * 3.141592 - 1.570796) + 1.0) / 2.0;
    c.effects.spotShake = Vector3{c.effects.spotShakeStart.x + e * c.effects.spotShakeDelta.x,
                          c.effects.spotShakeStart.y + e * c.effects.spotShakeDelta.y, 0.0};
    if (!AnyFrameRate(c)) c.effects.spotShakeElapsed += c.frameStep;
}

void UpdateOverspeedShake(PilotController& c, RandomSource& random, const FlightState& v)
{
    if (v.overspeedWarning == 0.0 || !(c.effects.airspeedReading > c.effects.overspeedReference * 1.2)) {
        c.effects.overspeedAngles = Vector3{0.0, 0.0, 0.0};
        return;
    }
    if (!GeneratorDue(c, c.effects.overspeedTimer)) return;
    DrawShake(c, Shake{c.effects.overspeedTimer, c.effects.overspeedGoal, c.effects.overspeedSpeed}, random, c.effects.overspeedTurbRate, 1.0);
}

// The head lags behind the aircraft's pitch and bank and swings ahead into a
// yaw; the offsets are turned with the head, so with the head turned aside the
// aircraft's pitching shows as a head bank.
void UpdateHeadLatency(PilotController& c, const FlightState& v, double decay)
{
    const Vector3& now = c.effects.aircraftAttitude;
    const Vector3& last = c.effects.lastAircraftAttitude;
    if (last.x == 0.0 && last.y == 0.0 && last.z == 0.0) return;  // no previous attitude yet
    const double ground = v.heightAboveGroundFeet <= kLatencyGroundHeight ? kLatencyGroundFactor : 1.0;
    const double scale = ground * LatencyWeight(c, decay);
    Vector3 d{AngleDifference(now.x, last.x) * c.effects.latencyRate * scale,
              AngleDifference(now.y, last.y) * c.effects.latencyRate * scale * kLatencyHeadingWeight,
              AngleDifference(now.z, last.z) * c.effects.latencyRate * scale};
    RotateY(d, -(c.head.headAngles.y * kDegreesToRadians));
    c.effects.latencyAngles.x = ClampKeepingNaN(c.effects.latencyAngles.x - d.x, -kLatencyLimit, kLatencyLimit);
    c.effects.latencyAngles.y = ClampKeepingNaN(c.effects.latencyAngles.y - d.y, -kLatencyLimit, kLatencyLimit);
    c.effects.latencyAngles.z = ClampKeepingNaN(c.effects.latencyAngles.z - d.z, -kLatencyLimit, kLatencyLimit);
}

// A strength no one would choose on purpose (a setting of 1e308 is valid
// text) overflows a shake into infinities and then NaNs, which would stay in the
// view for good. Such an effect starts again from rest instead; the others go on.
void RestartOverflowedEffects(PilotController& c)
{
    const Vector3 rest{0.0, 0.0, 0.0};
    if (!IsFinite(c.effects.turbulenceAngles) || !IsFinite(c.effects.turbulenceGoal) || !IsFinite(c.effects.turbulenceSpeed) ||
        !std::isfinite(c.effects.turbulenceTimer) || !std::isfinite(c.effects.buffetFactor)) {
        c.effects.turbulenceAngles = c.effects.turbulenceGoal = c.effects.turbulenceSpeed = rest;
        c.effects.turbulenceTimer = 0.0;
        c.effects.buffetFactor = 0.0;
    }
    if (!IsFinite(c.effects.overspeedAngles) || !IsFinite(c.effects.overspeedGoal) || !IsFinite(c.effects.overspeedSpeed) ||
        !std::isfinite(c.effects.overspeedTimer)) {
        c.effects.overspeedAngles = c.effects.overspeedGoal = c.effects.overspeedSpeed = rest;
        c.effects.overspeedTimer = 0.0;
    }
    if (!IsFinite(c.effects.spotShake) || !IsFinite(c.effects.spotShakeStart) || !IsFinite(c.effects.spotShakeDelta) ||
        !std::isfinite(c.effects.spotShakeTimer) || !std::isfinite(c.effects.spotShakeDuration) || !std::isfinite(c.effects.spotShakeElapsed)) {
        c.effects.spotShake = c.effects.spotShakeStart = c.effects.spotShakeDelta = rest;
        c.effects.spotShakeTimer = c.effects.spotShakeDuration = c.effects.spotShakeElapsed = 0.0;
    }
    if (!IsFinite(c.effects.latencyAngles)) c.effects.latencyAngles = rest;
}

}  // namespace

void UpdateOverspeedReference(PilotController& c, const FlightState& v)
{
    c.effects.airspeedReading = v.velocity.z;  // the forward speed, metres per second
    if (v.overspeedWarning == 0.0) {
        c.effects.overspeedReference = 0.0;
    } else if (c.effects.overspeedReference == 0.0) {
        c.effects.overspeedReference = c.effects.airspeedReading;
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
    const double decay = LatencyDecay(c);
    ApproachShakes(c, decay);
    // An attitude the host could not give (a NaN) is not taken: the head goes on
    // from the last one it had.
    const Vector3 attitude{v.pitch, v.heading, v.bank};
    if (IsFinite(attitude)) c.effects.aircraftAttitude = attitude;
    UpdateTurbulence(c, random, v, buffetValue);
    UpdateSpotShake(c, random, v);
    UpdateOverspeedShake(c, random, v);
    UpdateHeadLatency(c, v, decay);
    RestartOverflowedEffects(c);
}

}  // namespace orbisight
