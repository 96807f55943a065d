#include "pilot/EyepointEffects.h"

#include <cmath>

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

double Clamp(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

// A fresh uniform draw in [0, 1].
double Draw(RandomSource& random) { return random.Next() / 32767.0; }

// 0 standing still, 1 from about 100 knots on.
double SpeedFactor(double speed) { return Clamp(speed * 0.00054 * 3600.0 / 100.0, 0.0, 1.0); }

// One generator of a shaking offset: the interval until the next draw, and a
// new goal and speed for each of pitch, heading and bank. The goal is scaled
// by the strength f and once more by the rate, the speed by f alone.
struct Shake {
    double& timer;
    Vector3& goal;
    Vector3& speed;
};

void DrawShake(Shake shake, RandomSource& random, double f, double rate)
{
    shake.timer = Draw(random) * (1.0 - f);
    if (shake.timer < kShakeMinimumInterval) shake.timer = kShakeMinimumInterval;
    // Braced lists keep the draws in the order written.
    shake.goal = Vector3{(Draw(random) * 200.0 - 100.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0,
                         (Draw(random) * 50.0 - 25.0) * f * rate / 20.0};
    shake.speed = Vector3{Draw(random) * 200.0 * f / 20.0, Draw(random) * 50.0 * f / 20.0,
                          Draw(random) * 50.0 * f / 20.0};
}

void ApproachShakes(PilotController& c)
{
    const double step = c.frameStep;
    ApproachLinear(c.effects.turbulenceAngles, c.effects.turbulenceGoal, c.effects.turbulenceSpeed, step);
    ApproachLinear(c.effects.overspeedAngles, c.effects.overspeedGoal, c.effects.overspeedSpeed, step);
    c.effects.latencyAngles.x *= kLatencyDecay;
    c.effects.latencyAngles.y *= kLatencyDecay;
    c.effects.latencyAngles.z *= kLatencyDecay;
}

// Rolling on the ground, or buffeting in the air; both feed the same offsets.
void UpdateTurbulence(PilotController& c, RandomSource& random, const FlightState& v, double buffetValue)
{
    c.effects.turbulenceTimer -= c.frameStep;
    if (c.effects.turbulenceTimer >= 0.0) return;
    const Shake shake{c.effects.turbulenceTimer, c.effects.turbulenceGoal, c.effects.turbulenceSpeed};
    if (v.onGround != 0.0) {
        DrawShake(shake, random, SpeedFactor(v.speed) * c.effects.groundTurbRate, c.effects.groundTurbRate);
        return;
    }
    // Below 0.3 the factor is (1 - x) * 1.5, which always exceeds 1: buffeting
    // is simply on below the threshold and off from it up.
    const double x = buffetValue / 32768.0;
    const double b = Clamp(x < 0.3 ? (1.0 - x) * 1.5 : 0.0, 0.0, 1.0);
    c.effects.buffetFactor = b;
    DrawShake(shake, random, b * c.effects.buffetTurbRate, c.effects.buffetTurbRate);
}

// The spot camera's heading (x, degrees) and height (y, metres) swing toward a
// new goal on every draw, easing in and out over the swing's duration.
void UpdateSpotShake(PilotController& c, RandomSource& random, const FlightState& v)
{
    c.effects.spotShakeTimer -= c.frameStep;
    if (c.effects.spotShakeTimer < 0.0) {
        const double f = SpeedFactor(v.speed) * c.effects.spotTurbRate;
        const double d = Clamp(Draw(random) * (1.0 - f), kSpotShakeMinimum, kSpotShakeMaximum);
        c.effects.spotShakeTimer = d;
        c.effects.spotShakeDuration = d;
        c.effects.spotShakeElapsed = 0.0;
        const double heading = (Draw(random) * 100.0 - 50.0) * f * c.effects.spotTurbRate / 20.0;
        const double height = (Draw(random) * 100.0 - 50.0) * f * c.effects.spotTurbRate / 50.0;
        c.effects.spotShakeDelta = Vector3{heading - c.effects.spotShake.x, height - c.effects.spotShake.y, 0.0};
        c.effects.spotShakeStart = c.effects.spotShake;
    }
    // Until the first draw there is no swing; 0 / 0 must not poison the shake
    // (an update with no frame step yet, such as a direct one before the first
    // frame, does not draw).
    const double t = c.effects.spotShakeDuration > 0.0 ? Clamp(c.effects.spotShakeElapsed / c.effects.spotShakeDuration, 0.0, 1.0) : 1.0;
    const double e = (std::sin(t * 3.141592 - 1.570796) + 1.0) / 2.0;
    c.effects.spotShake = Vector3{c.effects.spotShakeStart.x + e * c.effects.spotShakeDelta.x,
                          c.effects.spotShakeStart.y + e * c.effects.spotShakeDelta.y, 0.0};
    c.effects.spotShakeElapsed += c.frameStep;
}

void UpdateOverspeedShake(PilotController& c, RandomSource& random, const FlightState& v)
{
    if (v.overspeedWarning == 0.0 || !(c.effects.airspeedReading > c.effects.overspeedReference * 1.2)) {
        c.effects.overspeedAngles = Vector3{0.0, 0.0, 0.0};
        return;
    }
    c.effects.overspeedTimer -= c.frameStep;
    if (c.effects.overspeedTimer >= 0.0) return;
    DrawShake(Shake{c.effects.overspeedTimer, c.effects.overspeedGoal, c.effects.overspeedSpeed}, random, c.effects.overspeedTurbRate, 1.0);
}

// The head lags behind the aircraft's pitch and bank and swings ahead into a
// yaw; the offsets are turned with the head, so with the head turned aside the
// aircraft's pitching shows as a head bank.
void UpdateHeadLatency(PilotController& c, const FlightState& v)
{
    const Vector3& now = c.effects.aircraftAttitude;
    const Vector3& last = c.effects.lastAircraftAttitude;
    if (last.x == 0.0 && last.y == 0.0 && last.z == 0.0) return;  // no previous attitude yet
    const double ground = v.heightAboveGroundFeet <= kLatencyGroundHeight ? kLatencyGroundFactor : 1.0;
    Vector3 d{AngleDifference(now.x, last.x) * c.effects.latencyRate * ground,
              AngleDifference(now.y, last.y) * c.effects.latencyRate * ground * kLatencyHeadingWeight,
              AngleDifference(now.z, last.z) * c.effects.latencyRate * ground};
    RotateY(d, -(c.head.headAngles.y * kDegreesToRadians));
    c.effects.latencyAngles.x = Clamp(c.effects.latencyAngles.x - d.x, -kLatencyLimit, kLatencyLimit);
    c.effects.latencyAngles.y = Clamp(c.effects.latencyAngles.y - d.y, -kLatencyLimit, kLatencyLimit);
    c.effects.latencyAngles.z = Clamp(c.effects.latencyAngles.z - d.z, -kLatencyLimit, kLatencyLimit);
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
    ApproachShakes(c);
    // An attitude the host could not give (a NaN) is not taken: the head goes on
    // from the last one it had.
    const Vector3 attitude{v.pitch, v.heading, v.bank};
    if (IsFinite(attitude)) c.effects.aircraftAttitude = attitude;
    UpdateTurbulence(c, random, v, buffetValue);
    UpdateSpotShake(c, random, v);
    UpdateOverspeedShake(c, random, v);
    UpdateHeadLatency(c, v);
    RestartOverflowedEffects(c);
}

}  // namespace orbisight
