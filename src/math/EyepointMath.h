#pragma once
// Angle, vector and matrix operations of the internal view and the walking
// pilot. Their conventions, relied on by every caller:
//   - the eye's frame is left-handed with y up: x right, z forward; a positive
//     heading turns from +z toward +x, a positive pitch looks down, bank is
//     about z;
//   - a point is a row vector multiplied on the left of a 4x4 single-precision
//     matrix, p' = p x M, so the translation sits in row 3, and A x B applies A
//     first, then B;
//   - angles are kept in degrees; radians appear only around cos, sin, atan2.
// Dot, Length, WrapAngle360 and the rotations come from the vector mathematics
// of the cameras (one formula each); RotateX/Y are their names here.
#include "math/Clamp.h"
#include "math/VectorMath.h"

namespace orbisight {

// The eye stays inside a box of this half-width on each axis (feet from the
// eyepoint origin).
constexpr double kEyeLimitFeet = 120.0;
inline double ClampEyeAxis(double feet)
{
    return ClampKeepingNaN(feet, -kEyeLimitFeet, kEyeLimitFeet);
}

// The host's projection: at zoom z the view's half width spans this over z
// at a depth of 1 (zoom 1 is 53.1 degrees wide). The walking pilot's
// projection says so to the host, and the mouse pick casts its rays by it.
constexpr double kHalfWidthAtUnitDepth = 0.5;

// 16 floats, row-major: m[row][column].
struct Matrix4 {
    float m[4][4];
};
static_assert(sizeof(Matrix4) == 64);

// Signed a - b in degrees along the shorter way, in [-180, 180]; exactly +-180
// stays as it is.
double AngleDifference(double a, double b);

// Rotations by r radians with cos and sin rounded to single precision.
Matrix4 RotationMatrixX(double r);
Matrix4 RotationMatrixY(double r);
Matrix4 RotationMatrixZ(double r);
// The diagonal (sx, sy, sz, 1).
Matrix4 ScaleMatrix(double sx, double sy, double sz);
// A x B, each partial sum rounded to single precision.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
// p x M in double precision; column 3 is not used.
Vector3 TransformPoint(const Vector3& p, const Matrix4& m);

// Of d = a - b: 0 when d.y is 0, else atan2(d.z, d.y) + pi/2, in [-pi/2, 3pi/2].
double ElevationAngle(const Vector3& a, const Vector3& b);
// Of d = a - b: 0 when d.x and d.z are both 0, else atan2(d.x, d.z) + pi, in
// [0, 2pi]; continuous across the x axis.
double AzimuthAngle(const Vector3& a, const Vector3& b);
// Pitch and heading of a view matrix in degrees, each in [0, 360], as
// (pitch, heading, bank); the roll is not extracted, bank is always 0.
Vector3 MatrixToAngles(const Matrix4& m);

// Moves value toward goal by speed x step, stopping on the goal; a step that
// falls short of it by no more than a rounding error ends on it too.
void ApproachLinear(double& value, double goal, double speed, double step);
// The same for each axis of a vector, with a speed per axis.
void ApproachLinear(Vector3& value, const Vector3& goal, const Vector3& speed, double step);
// Moves an angle (degrees) toward goal the shorter way by speed x step,
// stopping on the goal (and ending on it from within a rounding error). The
// angle is not wrapped and may leave [0, 360].
void ApproachAngle(double& angle, double goal, double speed, double step);

}  // namespace orbisight
