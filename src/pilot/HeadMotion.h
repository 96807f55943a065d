#pragma once
// The pilot's head felt through the seat and moved as a pilot moves it: the
// g-force head movement (the eye pressed down, back, forward or aside by the
// aircraft's accelerations, on a spring that lets it settle), the touchdown's
// ringing bump, the look into the turn (toward the lower wing in the air, into
// the taxi turn on the ground, lifted by a sustained pull) and the head that
// keeps the horizon level. All are worked out from the host's velocities and
// attitude once a frame, as functions of the frame's time, so they feel the
// same at any frame rate.
#include <cstdint>

#include "math/VectorMath.h"

namespace orbisight {

struct FlightState;

// Feet the eye moves per g beyond the 1 g of sitting still, at a rate of 1:
// 3 cm fore and aft and aside, half that up and down, where the spine is stiff.
constexpr double kGForceFeetPerG = 0.03 * kFeetPerMetre;
constexpr double kGForceFeetPerGVertical = 0.015 * kFeetPerMetre;
// The eye never moves more than this from the g-force on any axis (feet): 5 cm.
constexpr double kGForceLimitFeet = 0.05 * kFeetPerMetre;
// The head nods down as it leans forward and tilts as it leans aside.
constexpr double kGForceDegreesPerFoot = 4.0;
// An acceleration beyond this in one frame is not flown but a jump of the host's
// (a slew, a move to another airport, a variable that jumped): it is ignored.
constexpr double kGForceLimitG = 10.0;
constexpr double kStandardGravity = 9.80665;  // metres per second squared

// The touchdown: a vertical speed of this or more is a clear bump, the
// largest (some 2 g beyond the 1 g of sitting); less gives a bump in
// proportion (a greaser at 1 foot per second barely a tenth of it). The eye
// drops at once and rings on the seat's cushion, depth x e^(-2 t) x cos(30 t):
// a twentieth of it is left after 1.5 s.
constexpr double kTouchdownHardFeetPerSecond = 10.0;
constexpr double kTouchdownDropFeet = 0.05 * kFeetPerMetre;  // the largest bump's eye drop: 2.5 cm per g
constexpr double kTouchdownNodDegrees = 1.5;                 // and its nod down
constexpr double kTouchdownDecayPerSecond = 2.0;
constexpr double kTouchdownRingRadiansPerSecond = 30.0;

// The look into the turn, at a rate of 1. In the air the head turns toward the
// lower wing by this much times the sine of the bank and the cosine of the
// pitch (7.5 degrees into a 30 degree bank).
constexpr double kLookIntoBankDegrees = 15.0;
// On the ground it looks into the taxi turn by this many degrees per degree a
// second of yaw, and less as the aircraft rolls faster, none from this ground
// speed on (metres per second): at speed the runway is straight ahead.
constexpr double kLookIntoTaxiTurn = 0.5;
constexpr double kTaxiLookEndsMetresPerSecond = 20.0;
// A yaw faster than this (degrees a second) is not taxied but a jump of the
// host's heading: it gives no look.
constexpr double kTaxiYawLimitDegreesPerSecond = 90.0;
// A sustained pull lifts the view (degrees): 4.5 at 2 g, 11.4 at 3 g, growing
// with the square of the load beyond 1 g, and never more than this.
constexpr double kLiftDegreesPerG = 3.3;
constexpr double kLiftDegreesPerGSquared = 1.2;
constexpr double kLiftLimitDegrees = 26.4;
// The head holds the horizon level by rolling against the bank up to this
// far (the most a pilot's neck rolls), less and less beyond 90 degrees of
// bank, none upside down.
constexpr double kLevelRollLimitDegrees = 20.0;

// How fast each settles on what the flight asks (seconds to get within 1/e).
constexpr double kLookSeconds = 0.6;
constexpr double kSustainedLoadSeconds = 1.0;
constexpr double kLevelSeconds = 0.5;

// The degrees the head turns into a turn (pitch, heading) for this attitude
// and sustained load, in the air; and on the ground, for this yaw rate and
// ground speed. Both at a rate of 1.
Vector3 LookIntoBank(double sinBank, double cosPitch, double sustainedG);
double LookIntoTaxiTurn(double yawDegreesPerSecond, double groundMetresPerSecond);
// The view's lift for a sustained load in g.
double LiftForLoad(double loadG);
// The head's roll against the bank (degrees, the head's sense) for the host's
// bank in degrees, with the whole share.
double LevelRollFor(double bankDegrees);

struct HeadMotionState {
    // Copies of the settings, refreshed every tick: the g-force's strength
    // (GForceRate, 0 while GForceOn is off) and TouchdownOn.
    double gForceRate;
    std::int32_t touchdownOn;
    // LookIntoTurnRate (0 while LookIntoTurnOn is off) and LevelHeadShare as a
    // share of 1 (0 while LevelHeadOn is off).
    double lookIntoTurnRate;
    double levelShare;

    // The aircraft at the last frame: its velocity in the world (metres per
    // second, x east, y up, z north) and whether it was on the ground.
    std::int32_t haveSample;
    Vector3 lastWorldVelocity;
    std::int32_t lastOnGround;

    // The specific force the seat gives beyond the 1 g of sitting still on
    // level ground, in g on the aircraft's axes (x right, y up, z forward).
    Vector3 extraLoad;
    // The eye's g-force part (feet) and its speed (feet per second).
    Vector3 gForceEye;
    Vector3 gForceEyeSpeed;
    // The touchdown's ring as a turning pointer whose length is the ring's
    // depth, 1 at the largest bump's: bump is the eye's drop (its part along
    // the real axis), bumpQuadrature the part a quarter of a turn on.
    double bump;
    double bumpQuadrature;
    // The look into the turn (pitch, heading, degrees), the roll against the
    // bank (degrees), the load beyond 1 g as it has lasted (g), and the
    // host's heading at the last frame (degrees).
    Vector3 look;
    double levelRoll;
    double sustainedLoad;
    double lastHeading;
    // The last frame's step, its inverse and the springs' decays over it, kept
    // for the next.
    double springStep;
    double perStep;
    double springDecay;
    double bumpTurnCos;  // the ring's turn and decay over the step
    double bumpTurnSin;
    double lookDecay;
    double loadDecay;
    double levelDecay;
    // The attitude's sines and cosines are worked out from these.
    NearbyAngle pitchAngle;
    NearbyAngle headingAngle;
    NearbyAngle bankAngle;

    // What the frame adds to the pilot's eye (feet) and head (pitch, heading,
    // bank in degrees; positive pitch looks down, positive bank tilts left).
    Vector3 eye;
    Vector3 angles;
};

// The body axes' vector v in the world (x east, y up, z north), for the host's
// attitude in degrees: pitch positive nose down, heading clockwise from north,
// bank positive left wing down.
Vector3 BodyToWorld(const Vector3& v, double pitch, double heading, double bank);
Vector3 WorldToBody(const Vector3& v, double pitch, double heading, double bank);

// One frame of step seconds. A frame of no time, or one whose values are not
// numbers, changes nothing but the sample the next frame compares with.
// headHeld: a glide or a camera holds the head, and the look into the turn
// makes way for it.
void AdvanceHeadMotion(HeadMotionState& state, const FlightState& flight, double step, bool headHeld = false);

}  // namespace orbisight
