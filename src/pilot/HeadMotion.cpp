#include "pilot/HeadMotion.h"

#include <algorithm>
#include <cmath>

#include "host/FlightState.h"
#include "math/Clamp.h"
#include "math/EyepointMath.h"

namespace orbisight {

namespace {

// The head settles on the spring in about half a second.
constexpr double kGForceOmega = 10.0;  // per second

// A ring whose depth is down to a twentieth of the largest bump's (1.5 s after
// the largest one) is over; one still deeper is the same touchdown.
constexpr double kBumpOverDepth = 0.05;
double BumpDepth(const HeadMotionState& s) { return std::hypot(s.bump, s.bumpQuadrature); }

// Starts the ring at size (0 to 1): the eye drops at once. One bump at a time:
// a touchdown while one still rings is the same landing (the ground flag
// flickering, the wheels skipping) and adds nothing; one started on what is
// left of an earlier ring is no deeper, with that rest, than the largest bump.
void StartBump(HeadMotionState& s, double sinkMetresPerSecond)
{
    const double depth = BumpDepth(s);
    if (depth >= kBumpOverDepth) return;
    const double sinkFeet = sinkMetresPerSecond * kFeetPerMetre;
    const double size = std::min(ClampNaNToZero(sinkFeet / kTouchdownHardFeetPerSecond, -1.0, 1.0), 1.0 - depth);
    if (size > 0.0) s.bump += size;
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
    const Vector3 sum = s.gForceEye + s.gForceEyeSpeed + s.extraLoad + s.look;
    if (std::isfinite(sum.x + sum.y + sum.z + s.bump + s.bumpQuadrature + s.levelRoll + s.sustainedLoad)) return;
    s.gForceEye = s.gForceEyeSpeed = s.extraLoad = s.look = Vector3{0.0, 0.0, 0.0};
    s.bump = s.bumpQuadrature = s.levelRoll = s.sustainedLoad = 0.0;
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

// Every effect off and the head at rest: nothing to work out.
bool OffAndAtRest(const HeadMotionState& s)
{
    return s.gForceRate == 0.0 && s.touchdownOn == 0 && s.lookIntoTurnRate == 0.0 && s.levelShare == 0.0 &&
           s.bump == 0.0 && s.bumpQuadrature == 0.0 && AtRest(s.gForceEye) && AtRest(s.gForceEyeSpeed) &&
           AtRest(s.look) && s.levelRoll == 0.0;
}

// The next frame with either effect on starts afresh, so no acceleration
// spans the time they were off.
void Rest(HeadMotionState& s)
{
    const Vector3 rest{0.0, 0.0, 0.0};
    s.haveSample = 0;
    s.extraLoad = rest;
    s.eye = s.angles = rest;
    s.sustainedLoad = 0.0;
}

// Frames mostly last a whole number of milliseconds, the same again and again.
void KeepDecaysFor(HeadMotionState& s, double step)
{
    if (step == s.springStep) return;
    s.springStep = step;
    s.perStep = 1.0 / step;
    s.springDecay = std::exp(-kGForceOmega * step);
    const double ringDecay = std::exp(-kTouchdownDecayPerSecond * step);
    s.bumpTurnCos = ringDecay * std::cos(kTouchdownRingRadiansPerSecond * step);
    s.bumpTurnSin = ringDecay * std::sin(kTouchdownRingRadiansPerSecond * step);
    s.lookDecay = std::exp(-step / kLookSeconds);
    s.loadDecay = std::exp(-step / kSustainedLoadSeconds);
    s.levelDecay = std::exp(-step / kLevelSeconds);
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

// What this frame's sample of the aircraft gives the effects.
struct Sample {
    bool valid;        // the host's values were numbers
    bool onGround;
    double sink;       // metres per second when the wheels have just touched down, else negative
    double yawRate;    // degrees per second, 0 without a last frame or for a jump
    double groundSpeed;  // metres per second
    double sinBank;
    double cosPitch;
};

// The heading's change per second since the last frame; a jump of the host's
// (a slew, a turn round on the runway) is no yaw.
double YawRate(const HeadMotionState& s, const FlightState& flight)
{
    if (s.haveSample == 0) return 0.0;
    const double rate = AngleDifference(flight.heading, s.lastHeading) * s.perStep;
    return std::fabs(rate) <= kTaxiYawLimitDegreesPerSecond ? rate : 0.0;
}

// The load, the yaw, the sink speed at a touchdown.
Sample SampleAircraft(HeadMotionState& s, const FlightState& flight)
{
    const AttitudeTurn turn = TurnOf(s, flight);
    const Vector3 world = ToWorld(flight.velocity, turn);
    if (!IsFinite(world) || !std::isfinite(flight.onGround) || !std::isfinite(flight.heading)) {
        // No acceleration to go by, and nothing for the next frame to compare
        // with: the head settles back, and the next frame starts afresh.
        s.haveSample = 0;
        s.extraLoad = Vector3{0.0, 0.0, 0.0};
        return Sample{false, false, -1.0, 0.0, 0.0, 0.0, 1.0};
    }
    const bool onGround = flight.onGround != 0.0;
    bool touchdown = false;
    if (s.haveSample != 0) {
        TakeLoad(s, world, turn);
        touchdown = s.lastOnGround == 0 && onGround;
    }
    // The vertical speed at touchdown is the one of the last frame in the air.
    const Sample sample{true, onGround, touchdown ? -s.lastWorldVelocity.y : -1.0, YawRate(s, flight),
                        std::hypot(world.x, world.z), turn.sb, turn.cp};
    s.lastWorldVelocity = world;
    s.lastOnGround = onGround ? 1 : 0;
    s.lastHeading = flight.heading;
    s.haveSample = 1;
    return sample;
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
    const Vector3 feetPerG = Vector3{kGForceFeetPerG, kGForceFeetPerGVertical, kGForceFeetPerG} * s.gForceRate;
    for (double Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
        AdvanceEyeAxis(s.gForceEye.*axis, s.gForceEyeSpeed.*axis, s.extraLoad.*axis, feetPerG.*axis, step,
                       s.springDecay);
    }
    // The ring turns on and dies away, exactly for the step: e^((-2 + 30i) t).
    const double re = s.bump * s.bumpTurnCos - s.bumpQuadrature * s.bumpTurnSin;
    s.bumpQuadrature = s.bump * s.bumpTurnSin + s.bumpQuadrature * s.bumpTurnCos;
    s.bump = re;
    Arrive(s.bump, s.bumpQuadrature, 0.0);
}

// value settles on goal: what is left of the way after the step is decay;
// this close it has arrived (a number too small to compute with at speed).
void Settle(double& value, double goal, double decay)
{
    value = goal + (value - goal) * decay;
    if (std::fabs(value - goal) < kArrived) value = goal;
}

// The look into the turn, toward what the flight asks: the bank's and the
// pull's in the air, the taxi turn's on the ground, nothing while a glide or
// a camera holds the head.
void AdvanceLook(HeadMotionState& s, const Sample& sample, bool headHeld)
{
    // The load as it lasts: a pull, not a bump, lifts the view.
    if (sample.valid) Settle(s.sustainedLoad, s.extraLoad.y, s.loadDecay);
    Vector3 goal{0.0, 0.0, 0.0};
    if (sample.valid && !headHeld) {
        goal = sample.onGround ? Vector3{0.0, LookIntoTaxiTurn(sample.yawRate, sample.groundSpeed), 0.0}
                               : LookIntoBank(sample.sinBank, sample.cosPitch, 1.0 + s.sustainedLoad);
        goal = goal * s.lookIntoTurnRate;
    }
    Settle(s.look.x, goal.x, s.lookDecay);
    Settle(s.look.y, goal.y, s.lookDecay);
}

// The level horizon: the head eases toward its roll against this frame's bank.
void AdvanceLevel(HeadMotionState& s, const FlightState& flight)
{
    const bool level = std::isfinite(flight.bank) && s.levelShare != 0.0;
    const double goal = level ? s.levelShare * LevelRollFor(flight.bank) : 0.0;
    Settle(s.levelRoll, goal, s.levelDecay);
}

// What the springs, the ring, the look and the level head add to the pilot's eye and head.
void ShowOnTheHead(HeadMotionState& s)
{
    s.eye = Vector3{s.gForceEye.x, s.gForceEye.y - kTouchdownDropFeet * s.bump, s.gForceEye.z};
    s.angles = Vector3{kGForceDegreesPerFoot * s.gForceEye.z + kTouchdownNodDegrees * s.bump + s.look.x, s.look.y,
                       -kGForceDegreesPerFoot * s.gForceEye.x + s.levelRoll};
}

}  // namespace

Vector3 LookIntoBank(double sinBank, double cosPitch, double sustainedG)
{
    // The host's bank is positive with the left wing down; the head's heading
    // positive looks right, its pitch positive looks down.
    return Vector3{-LiftForLoad(sustainedG), -kLookIntoBankDegrees * sinBank * cosPitch, 0.0};
}

double LookIntoTaxiTurn(double yawDegreesPerSecond, double groundMetresPerSecond)
{
    const double fade = std::clamp(1.0 - groundMetresPerSecond / kTaxiLookEndsMetresPerSecond, 0.0, 1.0);
    return kLookIntoTaxiTurn * yawDegreesPerSecond * fade;
}

double LiftForLoad(double loadG)
{
    const double beyond = std::max(loadG - 1.0, 0.0);
    return std::min(kLiftDegreesPerG * beyond + kLiftDegreesPerGSquared * beyond * beyond, kLiftLimitDegrees);
}

double LevelRollFor(double bankDegrees)
{
    // The bank in [-180, 180): the roll tapers off from 90 degrees to none upside down.
    const double bank = bankDegrees - 360.0 * std::floor((bankDegrees + 180.0) / 360.0);
    const double taper = std::clamp((180.0 - std::fabs(bank)) / 90.0, 0.0, 1.0);
    // The host's bank is positive with the left wing down, the head's roll
    // positive tilting left: the head rolls the other way.
    return -std::clamp(bank, -kLevelRollLimitDegrees, kLevelRollLimitDegrees) * taper;
}

void AdvanceHeadMotion(HeadMotionState& s, const FlightState& flight, double step, bool headHeld)
{
    if (!(step > 0.0) || !std::isfinite(step)) return;
    if (OffAndAtRest(s)) {
        Rest(s);
        return;
    }
    KeepDecaysFor(s, step);
    const Sample sample = SampleAircraft(s, flight);
    AdvanceSprings(s, step);
    AdvanceLook(s, sample, headHeld);
    AdvanceLevel(s, flight);
    // A bump starts at the touchdown's own frame: the eye drops at once.
    if (sample.sink >= 0.0 && s.touchdownOn != 0) StartBump(s, sample.sink);
    RestartWhenNotFinite(s);
    ShowOnTheHead(s);
}

}  // namespace orbisight
