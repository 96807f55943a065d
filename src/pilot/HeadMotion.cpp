#include "pilot/HeadMotion.h"

#include <cmath>

#include "host/FlightState.h"

namespace orbisight {

namespace {

// The head settles on the spring in about half a second.
constexpr double kGForceOmega = 10.0;  // per second
// The bump peaks a twelfth of a second after the touchdown; half a second
// after it a twentieth of it is left.
constexpr double kBumpOmega = 12.0;  // per second
constexpr double kE = 2.718281828459045;

// A number beyond the limits is held at them; one that is not a number (an
// infinite strength times no load) is nothing.
double Limit(double x, double limit)
{
    if (std::isnan(x)) return 0.0;
    return x < -limit ? -limit : (x > limit ? limit : x);
}

// Gets the bump going: it peaks at size (0 to 1) a twelfth of a second later,
// on top of what is left of an earlier one.
void StartBump(HeadMotionState& s, double sinkMetresPerSecond)
{
    const double sinkFeet = sinkMetresPerSecond * kFeetPerMetre;
    const double size = Limit(sinkFeet / kTouchdownHardFeetPerSecond, 1.0);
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
// the motion starts again from rest.
void RestartWhenNotFinite(HeadMotionState& s)
{
    if (IsFinite(s.gForceEye) && IsFinite(s.gForceEyeSpeed) && IsFinite(s.extraLoad) && std::isfinite(s.bump) &&
        std::isfinite(s.bumpSpeed)) {
        return;
    }
    s.gForceEye = s.gForceEyeSpeed = s.extraLoad = Vector3{0.0, 0.0, 0.0};
    s.bump = s.bumpSpeed = 0.0;
}

}  // namespace

Vector3 BodyToWorld(const Vector3& v, double pitch, double heading, double bank)
{
    const double b = bank * kDegreesToRadians, p = pitch * kDegreesToRadians, h = heading * kDegreesToRadians;
    // Bank: the right wing rises for a positive bank.
    const double x1 = v.x * std::cos(b) - v.y * std::sin(b);
    const double y1 = v.x * std::sin(b) + v.y * std::cos(b);
    // Pitch: the nose goes down for a positive pitch.
    const double y2 = y1 * std::cos(p) - v.z * std::sin(p);
    const double z2 = y1 * std::sin(p) + v.z * std::cos(p);
    // Heading: forward turns from north toward east.
    return Vector3{x1 * std::cos(h) + z2 * std::sin(h), y2, -x1 * std::sin(h) + z2 * std::cos(h)};
}

Vector3 WorldToBody(const Vector3& v, double pitch, double heading, double bank)
{
    const double b = bank * kDegreesToRadians, p = pitch * kDegreesToRadians, h = heading * kDegreesToRadians;
    const double x1 = v.x * std::cos(h) - v.z * std::sin(h);
    const double z1 = v.x * std::sin(h) + v.z * std::cos(h);
    const double y2 = v.y * std::cos(p) + z1 * std::sin(p);
    const double z2 = -v.y * std::sin(p) + z1 * std::cos(p);
    return Vector3{x1 * std::cos(b) + y2 * std::sin(b), -x1 * std::sin(b) + y2 * std::cos(b), z2};
}

void SpringToward(double& value, double& speed, double goal, double omega, double step)
{
    const double away = value - goal;
    const double k = speed + omega * away;
    const double decay = std::exp(-omega * step);
    value = goal + (away + k * step) * decay;
    speed = (speed - omega * k * step) * decay;
}

void AdvanceHeadMotion(HeadMotionState& s, const FlightState& flight, double step)
{
    if (!(step > 0.0) || !std::isfinite(step)) return;
    // Both off and at rest: nothing to work out. The next frame with either on
    // starts afresh, so no acceleration spans the time they were off.
    const Vector3 rest{0.0, 0.0, 0.0};
    if (s.gForceRate == 0.0 && s.touchdownOn == 0 && s.bump == 0.0 && s.bumpSpeed == 0.0 && AtRest(s.gForceEye) &&
        AtRest(s.gForceEyeSpeed)) {
        s.haveSample = 0;
        s.extraLoad = rest;
        s.eye = s.angles = rest;
        return;
    }

    const Vector3 world = BodyToWorld(flight.velocity, flight.pitch, flight.heading, flight.bank);
    const bool onGround = flight.onGround != 0.0;
    bool touchdown = false;
    double sinkAtTouchdown = 0.0;  // metres per second
    if (!IsFinite(world) || !std::isfinite(flight.onGround)) {
        // No acceleration to go by, and nothing for the next frame to compare
        // with: the head settles back, and the next frame starts afresh.
        s.haveSample = 0;
        s.extraLoad = Vector3{0.0, 0.0, 0.0};
    } else {
        if (s.haveSample != 0) {
            const Vector3 acceleration = (world - s.lastWorldVelocity) * (1.0 / step);
            if (Length(acceleration) <= kGForceLimitG * kStandardGravity) {
                const Vector3 force = acceleration + Vector3{0.0, kStandardGravity, 0.0};
                s.extraLoad = WorldToBody(force, flight.pitch, flight.heading, flight.bank) * (1.0 / kStandardGravity) -
                              Vector3{0.0, 1.0, 0.0};
            }
            touchdown = s.lastOnGround == 0 && onGround;
        }
        // The vertical speed at touchdown is the one of the last frame in the air.
        if (touchdown) sinkAtTouchdown = -s.lastWorldVelocity.y;
        s.lastWorldVelocity = world;
        s.lastOnGround = onGround ? 1 : 0;
        s.haveSample = 1;
    }

    const double feetPerG = kGForceFeetPerG * s.gForceRate;
    const Vector3 goal{Limit(-feetPerG * s.extraLoad.x, kGForceLimitFeet), Limit(-feetPerG * s.extraLoad.y, kGForceLimitFeet),
                       Limit(-feetPerG * s.extraLoad.z, kGForceLimitFeet)};
    SpringToward(s.gForceEye.x, s.gForceEyeSpeed.x, goal.x, kGForceOmega, step);
    SpringToward(s.gForceEye.y, s.gForceEyeSpeed.y, goal.y, kGForceOmega, step);
    SpringToward(s.gForceEye.z, s.gForceEyeSpeed.z, goal.z, kGForceOmega, step);
    SpringToward(s.bump, s.bumpSpeed, 0.0, kBumpOmega, step);
    Arrive(s.gForceEye.x, s.gForceEyeSpeed.x, goal.x);
    Arrive(s.gForceEye.y, s.gForceEyeSpeed.y, goal.y);
    Arrive(s.gForceEye.z, s.gForceEyeSpeed.z, goal.z);
    Arrive(s.bump, s.bumpSpeed, 0.0);
    // A bump started at this frame shows from the next one on.
    if (touchdown && s.touchdownOn != 0) StartBump(s, sinkAtTouchdown);
    RestartWhenNotFinite(s);

    s.eye = Vector3{s.gForceEye.x, s.gForceEye.y - kTouchdownDropFeet * s.bump, s.gForceEye.z};
    s.angles = Vector3{kGForceDegreesPerFoot * s.gForceEye.z + kTouchdownNodDegrees * s.bump, 0.0,
                       -kGForceDegreesPerFoot * s.gForceEye.x};
}

}  // namespace orbisight
