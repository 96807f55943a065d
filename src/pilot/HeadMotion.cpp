#include "pilot/HeadMotion.h"

#include <algorithm>
#include <cmath>

#include "host/FlightState.h"
#include "math/Clamp.h"

namespace orbisight {

namespace {

// The head settles on the spring in about half a second.
constexpr double kGForceOmega = 10.0;  // per second
// The bump peaks a twelfth of a second after the touchdown; half a second
// after it a twentieth of it is left.
constexpr double kBumpOmega = 12.0;  // per second
constexpr double kE = 2.718281828459045;

// A bump still going down, or not yet back within a twentieth of the largest's
// depth (half a second after the largest one), is still the same touchdown.
constexpr double kBumpOverDepth = 0.05;
bool BumpUnderWay(const HeadMotionState& s) { return s.bumpSpeed > 0.0 || s.bump >= kBumpOverDepth; }

// Gets the bump going: it peaks at size (0 to 1) a twelfth of a second later.
// One bump at a time: a touchdown while one is under way is the same landing
// (the ground flag flickering, the wheels skipping) and adds nothing; one
// started on what is left of an earlier bump is no deeper, with that rest,
// than the largest bump.
void StartBump(HeadMotionState& s, double sinkMetresPerSecond)
{
    if (BumpUnderWay(s)) return;
    const double sinkFeet = sinkMetresPerSecond * kFeetPerMetre;
    const double size = std::min(ClampNaNToZero(sinkFeet / kTouchdownHardFeetPerSecond, -1.0, 1.0), 1.0 - s.bump);
    if (size > 0.0) s.bumpSpeed += size * kBumpOmega * kE;
}

bool AtRest(const Vector3& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// A spring settling on its goal comes ever closer without arriving, down into
// numbers too small to compute with at speed: this close it has arrived.
constexpr double kArrived = 1e-9;  // feet, and feet per second
void Arrive(double& value, double& speed, double goal)
{
    if (std::fabs(value - goal) < kArrived && std::fabs(speed) < kArrived) {
        value = goal;
        speed = 0.0;
    }
}

// Whatever went wrong upstream, the head never takes a value that is not a number:
// the motion starts again from rest. (The sum is finite only when every term is:
// they are all far below the largest number.)
void RestartWhenNotFinite(HeadMotionState& s)
{
    const Vector3 sum = s.gForceEye + s.gForceEyeSpeed + s.extraLoad;
    if (std::isfinite(sum.x + sum.y + sum.z + s.bump + s.bumpSpeed)) return;
    s.gForceEye = s.gForceEyeSpeed = s.extraLoad = Vector3{0.0, 0.0, 0.0};
    s.bump = s.bumpSpeed = 0.0;
}

}  // namespace

namespace {

// The sines and cosines of an attitude, worked out once for both ways round.
struct AttitudeTurn {
    double sb, cb, sp, cp, sh, ch;
};

AttitudeTurn TurnOf(double pitch, double heading, double bank)
{
    const double b = bank * kDegreesToRadians, p = pitch * kDegreesToRadians, h = heading * kDegreesToRadians;
    return {std::sin(b), std::cos(b), std::sin(p), std::cos(p), std::sin(h), std::cos(h)};
}

// This frame's attitude, from the last frame's by the sums of angles.
AttitudeTurn TurnOf(HeadMotionState& s, const FlightState& flight)
{
    const SineCosine b = SineCosineNear(s.bankAngle, flight.bank * kDegreesToRadians);
    const SineCosine p = SineCosineNear(s.pitchAngle, flight.pitch * kDegreesToRadians);
    const SineCosine h = SineCosineNear(s.headingAngle, flight.heading * kDegreesToRadians);
    return {b.sin, b.cos, p.sin, p.cos, h.sin, h.cos};
}

Vector3 ToWorld(const Vector3& v, const AttitudeTurn& t)
{
    // Bank: the right wing rises for a positive bank.
    const double x1 = v.x * t.cb - v.y * t.sb;
    const double y1 = v.x * t.sb + v.y * t.cb;
    // Pitch: the nose goes down for a positive pitch.
    const double y2 = y1 * t.cp - v.z * t.sp;
    const double z2 = y1 * t.sp + v.z * t.cp;
    // Heading: forward turns from north toward east.
    return Vector3{x1 * t.ch + z2 * t.sh, y2, -x1 * t.sh + z2 * t.ch};
}

Vector3 ToBody(const Vector3& v, const AttitudeTurn& t)
{
    const double x1 = v.x * t.ch - v.z * t.sh;
    const double z1 = v.x * t.sh + v.z * t.ch;
    const double y2 = v.y * t.cp + z1 * t.sp;
    const double z2 = -v.y * t.sp + z1 * t.cp;
    return Vector3{x1 * t.cb + y2 * t.sb, -x1 * t.sb + y2 * t.cb, z2};
}

// A critically damped spring: value and speed after step seconds toward goal,
// with the goal held, given its decay over the step, e^(-omega step); exact
// for any step, so a frame rate changes nothing.
void Spring(double& value, double& speed, double goal, double omega, double step, double decay)
{
    const double away = value - goal;
    const double k = speed + omega * away;
    value = goal + (away + k * step) * decay;
    speed = (speed - omega * k * step) * decay;
}

}  // namespace

Vector3 BodyToWorld(const Vector3& v, double pitch, double heading, double bank)
{
    return ToWorld(v, TurnOf(pitch, heading, bank));
}

Vector3 WorldToBody(const Vector3& v, double pitch, double heading, double bank)
{
    return ToBody(v, TurnOf(pitch, heading, bank));
}

namespace {

// Both effects off and the head at rest: nothing to work out.
bool OffAndAtRest(const HeadMotionState& s)
{
    return s.gForceRate == 0.0 && s.touchdownOn == 0 && s.bump == 0.0 && s.bumpSpeed == 0.0 && AtRest(s.gForceEye) &&
           AtRest(s.gForceEyeSpeed);
}

// The next frame with either effect on starts afresh, so no acceleration
// spans the time they were off.
void Rest(HeadMotionState& s)
{
    const Vector3 rest{0.0, 0.0, 0.0};
    s.haveSample = 0;
    s.extraLoad = rest;
    s.eye = s.angles = rest;
}

// Frames mostly last a whole number of milliseconds, the same again and again.
void KeepDecaysFor(HeadMotionState& s, double step)
{
    if (step == s.springStep) return;
    s.springStep = step;
    s.perStep = 1.0 / step;
    s.springDecay = std::exp(-kGForceOmega * step);
    s.bumpDecay = std::exp(-kBumpOmega * step);
}

// The load the seat gives beyond 1 g, from this frame's world velocity and
// the last one's; an acceleration beyond the bound is a jump of the host's
// and leaves the load as it was.
void TakeLoad(HeadMotionState& s, const Vector3& world, const AttitudeTurn& turn)
{
    const Vector3 acceleration = (world - s.lastWorldVelocity) * s.perStep;
    constexpr double kLimit = kGForceLimitG * kStandardGravity;
    if (Dot(acceleration, acceleration) > kLimit * kLimit) return;
    const Vector3 force = acceleration + Vector3{0.0, kStandardGravity, 0.0};
    s.extraLoad = ToBody(force, turn) * (1.0 / kStandardGravity) - Vector3{0.0, 1.0, 0.0};
}

// This frame's sample of the aircraft: the load, and the sink speed (metres
// per second) when the wheels have just touched down, else a negative number.
double SampleAircraft(HeadMotionState& s, const FlightState& flight)
{
    const AttitudeTurn turn = TurnOf(s, flight);
    const Vector3 world = ToWorld(flight.velocity, turn);
    if (!IsFinite(world) || !std::isfinite(flight.onGround)) {
        // No acceleration to go by, and nothing for the next frame to compare
        // with: the head settles back, and the next frame starts afresh.
        s.haveSample = 0;
        s.extraLoad = Vector3{0.0, 0.0, 0.0};
        return -1.0;
    }
    const bool onGround = flight.onGround != 0.0;
    bool touchdown = false;
    if (s.haveSample != 0) {
        TakeLoad(s, world, turn);
        touchdown = s.lastOnGround == 0 && onGround;
    }
    // The vertical speed at touchdown is the one of the last frame in the air.
    const double sink = touchdown ? -s.lastWorldVelocity.y : -1.0;
    s.lastWorldVelocity = world;
    s.lastOnGround = onGround ? 1 : 0;
    s.haveSample = 1;
    return sink;
}

// One axis of the eye on its spring toward the place the load presses it to.
void AdvanceEyeAxis(double& eye, double& speed, double load, double feetPerG, double step, double decay)
{
    const double goal = ClampNaNToZero(-feetPerG * load, -kGForceLimitFeet, kGForceLimitFeet);
    Spring(eye, speed, goal, kGForceOmega, step, decay);
    Arrive(eye, speed, goal);
}

void AdvanceSprings(HeadMotionState& s, double step)
{
    const double feetPerG = kGForceFeetPerG * s.gForceRate;
    for (double Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        AdvanceEyeAxis(s.gForceEye.*axis, s.gForceEyeSpeed.*axis, s.extraLoad.*axis, feetPerG, step, s.springDecay);
    }
    // The bump's spring only while it moves.
    if (s.bump != 0.0 || s.bumpSpeed != 0.0) Spring(s.bump, s.bumpSpeed, 0.0, kBumpOmega, step, s.bumpDecay);
    Arrive(s.bump, s.bumpSpeed, 0.0);
}

// What the springs add to the pilot's eye and head.
void ShowOnTheHead(HeadMotionState& s)
{
    s.eye = Vector3{s.gForceEye.x, s.gForceEye.y - kTouchdownDropFeet * s.bump, s.gForceEye.z};
    s.angles = Vector3{kGForceDegreesPerFoot * s.gForceEye.z + kTouchdownNodDegrees * s.bump, 0.0,
                       -kGForceDegreesPerFoot * s.gForceEye.x};
}

}  // namespace

void AdvanceHeadMotion(HeadMotionState& s, const FlightState& flight, double step)
{
    if (!(step > 0.0) || !std::isfinite(step)) return;
    if (OffAndAtRest(s)) {
        Rest(s);
        return;
    }
    KeepDecaysFor(s, step);
    const double sinkAtTouchdown = SampleAircraft(s, flight);
    AdvanceSprings(s, step);
    // A bump started at this frame shows from the next one on.
    if (sinkAtTouchdown >= 0.0 && s.touchdownOn != 0) StartBump(s, sinkAtTouchdown);
    RestartWhenNotFinite(s);
    ShowOnTheHead(s);
}

}  // namespace orbisight
