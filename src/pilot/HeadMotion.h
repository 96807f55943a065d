#pragma once
// The pilot's head felt through the seat: the g-force head movement (the eye
// pressed down, back, forward or aside by the aircraft's accelerations, on a
// spring that lets it settle) and the touchdown bump. Both are worked out from
// the host's velocities and attitude once a frame, as functions of the frame's
// time, so they feel the same at any frame rate.
#include <cstdint>

#include "math/VectorMath.h"

namespace orbisight {

struct FlightState;

// Feet the eye moves per g beyond the 1 g of sitting still, at a rate of 1.
constexpr double kGForceFeetPerG = 0.25;
// The eye never moves more than this from the g-force on any axis (feet).
constexpr double kGForceLimitFeet = 0.5;
// The head nods down as it leans forward and tilts as it leans aside.
constexpr double kGForceDegreesPerFoot = 4.0;
// An acceleration beyond this in one frame is not flown but a jump of the host's
// (a slew, a move to another airport, a variable that jumped): it is ignored.
constexpr double kGForceLimitG = 10.0;
constexpr double kStandardGravity = 9.80665;  // metres per second squared

// The touchdown: a vertical speed of this or more is a clear bump, the
// largest; less gives a bump in proportion (a greaser at 1 foot per second
// barely a tenth of it).
constexpr double kTouchdownHardFeetPerSecond = 10.0;
constexpr double kTouchdownDropFeet = 0.3;    // the largest bump's eye drop
constexpr double kTouchdownNodDegrees = 3.0;  // and its nod down

struct HeadMotionState {
    // Copies of the settings, refreshed every tick: the g-force's strength
    // (GForceRate, 0 while GForceOn is off) and TouchdownOn.
    double gForceRate;
    std::int32_t touchdownOn;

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
    // The touchdown bump, 1 at the largest bump's depth, and its speed per second.
    double bump;
    double bumpSpeed;
    // The last frame's step, its inverse and the springs' decays over it, kept
    // for the next.
    double springStep;
    double perStep;
    double springDecay;
    double bumpDecay;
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
void AdvanceHeadMotion(HeadMotionState& state, const FlightState& flight, double step);

}  // namespace orbisight
