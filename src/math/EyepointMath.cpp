/*
 * Builds and combines the matrices of a view, reads pitch and heading back out of one, and moves
 * numbers and angles toward a goal at a given speed. Matrix cells are single precision, while
 * points pass through them in double. MatrixToAngles sends two points through a matrix and
 * measures the line between them. The approach functions keep no state: the caller holds the value
 * and passes it in again for the next step, and AngleDifference decides which way an angle turns.
 */
#include "math/EyepointMath.h"

#include <cmath>

namespace orbisight {

namespace {

// A move that ends within this share of itself short of the goal lands on it:
// steps planned to add up to a distance (a glide of a set time) would
// otherwise end a rounding error short and take one more update for the rest.
constexpr double kArrivalSlack = 1e-9;

Matrix4 IdentityMatrix()
{
    return {{{1.0f, 0.0f, 0.0f, 0.0f},
             {0.0f, 1.0f, 0.0f, 0.0f},
             {0.0f, 0.0f, 1.0f, 0.0f},
             {0.0f, 0.0f, 0.0f, 1.0f}}};
}

}  // namespace

double AngleDifference(double a, double b)
{
    // Bringing each angle into range by subtracting first and adding after
    // gives the same value as WrapAngle360's add-then-subtract: only one of the
    // two loops ever runs for a given input.
    a = WrapAngle360(a);
    b = WrapAngle360(b);
    // Both angles are in [0, 360] here, so one turn at most corrects d: 350 against 10 gives 340,
    // then -20. The sums round to about 1e-13 degrees, so angles closer than that can come out as
    // 0.
    double d = (a + 720.0) - (b + 720.0);
    while (d < -180.0) {
        d += 360.0;
    }
    while (d > 180.0) {
        d -= 360.0;
    }
    return d;
}

Matrix4 RotationMatrixX(double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    Matrix4 m = IdentityMatrix();
    // The minus sign sits below the diagonal because points are rows: (0, 0, 1) becomes (0, -s,
    // c), so a positive angle looks down.
    m.m[1][1] = c;
    m.m[1][2] = s;
    m.m[2][1] = -s;
    m.m[2][2] = c;
    return m;
}

Matrix4 RotationMatrixY(double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = c;
    m.m[0][2] = -s;
    m.m[2][0] = s;
    m.m[2][2] = c;
    return m;
}

Matrix4 RotationMatrixZ(double r)
{
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    return m;
}

Matrix4 ScaleMatrix(double sx, double sy, double sz)
{
    Matrix4 m = IdentityMatrix();
    m.m[0][0] = static_cast<float>(sx);
    m.m[1][1] = static_cast<float>(sy);
    m.m[2][2] = static_cast<float>(sz);
    return m;
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            out.m[i][j] = sum;
        }
    }
    return out;
}

Vector3 TransformPoint(const Vector3& p, const Matrix4& m)
{
    Vector3 out;
    out.x = double(m.m[0][0]) * p.x + double(m.m[1][0]) * p.y + double(m.m[2][0]) * p.z + double(m.m[3][0]);
    out.y = double(m.m[0][1]) * p.x + double(m.m[1][1]) * p.y + double(m.m[2][1]) * p.z + double(m.m[3][1]);
    out.z = double(m.m[0][2]) * p.x + double(m.m[1][2]) * p.y + double(m.m[2][2]) * p.z + double(m.m[3][2]);
    return out;
}

double ElevationAngle(const Vector3& a, const Vector3& b)
{
    // MatrixToAngles passes the nearer point as a, so d points backward along the view. Looking 30
    // degrees down gives d = (0, 0.5, -0.87), whose atan2 is -60 degrees, and the quarter turn
    // makes it 30.
    const Vector3 d = a - b;
    if (d.y == 0.0) {
        return 0.0;
    }
    return std::atan2(d.z, d.y) + kHalfPi;
}

double AzimuthAngle(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    if (d.z == 0.0 && d.x == 0.0) {
        return 0.0;
    }
    return std::atan2(d.x, d.z) + kPi;
}

Vector3 MatrixToAngles(const Matrix4& m)
{
    Vector3 a = TransformPoint({0.0, 0.0, 1.0}, m);
    Vector3 b = TransformPoint({0.0, 0.0, 2.0}, m);
    // The translation drops out, as both points carry it. A view straight up or down with no x or
    // z part gets heading 0.
    const double heading = WrapAngle360(AzimuthAngle(a, b) * kRadiansToDegrees);
    // With the heading taken off, the line lies in the y-z plane, the only one ElevationAngle
    // looks at; pitch read before this would be wrong for any view turned sideways.
    RotateY(a, heading * -kDegreesToRadians);
    RotateY(b, heading * -kDegreesToRadians);
    const double pitch = WrapAngle360(ElevationAngle(a, b) * kRadiansToDegrees);
    return {pitch, heading, 0.0};
}

void ApproachLinear(double& value, double goal, double speed, double step)
{
    if (value == goal) {
        return;
    }
    const double direction = goal - value > 0.0 ? 1.0 : -1.0;
    const double move = speed * step;
    value += direction * move;
    // Positive while still short of the goal, whichever way the value moves. From 0 toward 10 in
    // moves of 4 the value goes 4, 8, 12; left is then -2, and it lands on 10.
    const double left = (goal - value) * direction;
    if (left < 0.0 || left <= move * kArrivalSlack) {
        value = goal;
    }
}

void ApproachLinear(Vector3& value, const Vector3& goal, const Vector3& speed, double step)
{
    ApproachLinear(value.x, goal.x, speed.x, step);
    ApproachLinear(value.y, goal.y, speed.y, step);
    ApproachLinear(value.z, goal.z, speed.z, step);
}

void ApproachAngle(double& angle, double goal, double speed, double step)
{
    if (angle == goal) {
        return;
    }
    // Zero also for angles whole turns apart, so 370 with a goal of 10 stays 370.
    const double before = AngleDifference(goal, angle);
    if (before == 0.0) {
        return;
    }
    const double move = speed * step;
    if (before > 0.0) {
        angle += move;
    } else {
        angle -= move;
    }
    const double after = AngleDifference(goal, angle);
    // Landing exactly on the goal's direction keeps the angle's own branch.
    const bool passed = (before > 0.0 && after < 0.0) || (before < 0.0 && after > 0.0);
    const double slack = move * kArrivalSlack;
    // An after of 0 can mean a last rounding error or a whole turn between the two; only the first
    // may be set to the goal, or the angle would jump by 360.
    const bool shortByRounding =
        std::fabs(after) <= slack && (after != 0.0 || std::fabs(goal - angle) <= slack);
    // Passing the goal takes over its branch too: 350 moved by 30 toward 10 reaches 380, after is
    // -10, and the angle becomes 10, not 370.
    if (passed || shortByRounding) {
        angle = goal;
    }
}

}  // namespace orbisight
