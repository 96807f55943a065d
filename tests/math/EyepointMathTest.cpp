#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "math/EyepointMath.h"

using namespace orbisight;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Vector3 kZero{0.0, 0.0, 0.0};

// Keeps the compiler from folding a library call on a constant, so that
// expected values come from the same mathematics library as the code's.
double Runtime(double x)
{
    volatile double v = x;
    return v;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The wrap as written out: one step of 360 at a time.
double StepwiseWrap(double a)
{
    while (a < 0.0) a += 360.0;
    while (a > 360.0) a -= 360.0;
    return a;
}

Matrix4 Identity()
{
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

double Radians(double degrees) { return degrees * kDegreesToRadians; }

}  // namespace

TEST(WrapAngle360, PinnedValues)
{
    struct Case { double in; double out; };
    const Case cases[] = {
        {720, 360}, {-30, 330}, {360, 360}, {0, 0}, {-360, 0}, {-720, 0}, {361, 1},
        {1080.5, 0.5}, {-0.25, 359.75}, {64 * 360.0 + 1, 1}, {-64 * 360.0 - 1, 359},
        {1e6, 280}, {-1e6, 80}, {360 * 1e9, 360},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, WrapAngle360(c.in)) << c.in;
    }
    // An angle already in range comes back bit for bit, signed zero included.
    EXPECT_TRUE(SameBits(-0.0, WrapAngle360(-0.0)));
}

TEST(WrapAngle360, MatchesTheStepwiseLoopBitForBit)
{
    std::mt19937_64 random(21);
    std::uniform_real_distribution<double> exponent(-5.0, 7.0);
    std::uniform_real_distribution<double> inRange(0.0, 360.0);
    for (int i = 0; i < 4000; ++i) {
        const double x = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
        EXPECT_TRUE(SameBits(StepwiseWrap(x), WrapAngle360(x))) << x;
        const double a = inRange(random);
        EXPECT_TRUE(SameBits(a, WrapAngle360(a))) << a;
    }
}

TEST(WrapAngle360, EndsOnHugeAndNonFiniteAngles)
{
    for (double x : {1e300, -1e300, std::numeric_limits<double>::max(), 0x1p60, -0x1p60 - 4096.0}) {
        const double w = WrapAngle360(x);
        EXPECT_TRUE(w >= 0.0 && w <= 360.0) << x;
    }
    EXPECT_TRUE(std::isnan(WrapAngle360(kInfinity)));
    EXPECT_TRUE(std::isnan(WrapAngle360(-kInfinity)));
    EXPECT_TRUE(std::isnan(WrapAngle360(kNaN)));
}

TEST(AngleDifference, PinnedValues)
{
    struct Case { double a; double b; double d; };
    const Case cases[] = {
        {10, 350, 20}, {350, 10, -20}, {370, -10, 20}, {10, 370, 0},
        {180, 0, 180}, {0, 180, -180}, {-180, 0, 180}, {540, 0, 180},  // +-180 stays as it is
        {90, 0, 90}, {0, 90, -90}, {181, 0, -179}, {0, 181, 179}, {-725, 725, -10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.d, AngleDifference(c.a, c.b)) << c.a << " " << c.b;
    }
}

TEST(AngleDifference, AlwaysTheShorterWayInRange)
{
    std::mt19937_64 random(22);
    std::uniform_real_distribution<double> angle(-5000.0, 5000.0);
    std::uniform_real_distribution<double> exponent(0.0, 300.0);
    for (int i = 0; i < 20000; ++i) {
        const double a = angle(random);
        const double b = i % 10 ? angle(random) : std::pow(10.0, exponent(random));
        const double d = AngleDifference(a, b);
        EXPECT_TRUE(d >= -180.0 && d <= 180.0) << a << " " << b;
        if (std::fabs(b) < 1e6) {
            EXPECT_NEAR(0.0, std::remainder(d - (a - b), 360.0), 1e-9) << a << " " << b;
        }
    }
    EXPECT_TRUE(std::isnan(AngleDifference(kNaN, 10)));
    EXPECT_TRUE(std::isnan(AngleDifference(10, -kInfinity)));
}

TEST(RotationMatrices, SingleRoundedTrigInTheirPlaces)
{
    const double r = Runtime(0.3);
    const float c = static_cast<float>(std::cos(r));
    const float s = static_cast<float>(std::sin(r));
    struct Case { const char* what; Matrix4 m; Matrix4 expected; };
    const Case cases[] = {
        {"X", RotationMatrixX(r), {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}}},
        {"Y", RotationMatrixY(r), {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}}},
        {"Z", RotationMatrixZ(r), {{{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}},
        {"scale", ScaleMatrix(2.0, 0.1, -3.5), {{{2, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, -3.5f, 0}, {0, 0, 0, 1}}}},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(k.expected.m[i][j], k.m.m[i][j]) << k.what << " [" << i << "][" << j << "]";
            }
        }
    }
}

TEST(RotationMatrices, TurnTheForwardPointTheEyeWay)
{
    const double a = Radians(30);
    // Heading turns +z toward +x, pitch looks down, bank raises the right.
    const Vector3 headed = TransformPoint({0, 0, 1}, RotationMatrixY(a));
    EXPECT_NEAR(0.5, headed.x, 1e-7);
    EXPECT_NEAR(std::sqrt(0.75), headed.z, 1e-7);
    const Vector3 pitched = TransformPoint({0, 0, 1}, RotationMatrixX(a));
    EXPECT_NEAR(-0.5, pitched.y, 1e-7);
    const Vector3 banked = TransformPoint({1, 0, 0}, RotationMatrixZ(a));
    EXPECT_NEAR(0.5, banked.y, 1e-7);
}

TEST(MatrixMultiply, AppliesTheLeftFactorFirst)
{
    const Matrix4 p = RotationMatrixX(Radians(20));
    const Matrix4 h = RotationMatrixY(Radians(70));
    Matrix4 t = Identity();
    t.m[3][0] = 5;
    t.m[3][1] = -2;
    t.m[3][2] = 9;
    const Matrix4 product = MatrixMultiply(MatrixMultiply(p, h), t);
    const Vector3 point{1.5, -4, 2.25};
    const Vector3 stepwise = TransformPoint(TransformPoint(TransformPoint(point, p), h), t);
    const Vector3 once = TransformPoint(point, product);
    EXPECT_NEAR(stepwise.x, once.x, 1e-5);
    EXPECT_NEAR(stepwise.y, once.y, 1e-5);
    EXPECT_NEAR(stepwise.z, once.z, 1e-5);
}

TEST(MatrixMultiply, RoundsEveryPartialSumToSingle)
{
    // 1 + 2^-24 is a tie that single precision rounds back to 1, twice over;
    // a sum carried in any wider precision would end at 1 + 2^-23.
    Matrix4 a = Identity();
    a.m[0][0] = 1;
    a.m[0][1] = 1;
    a.m[0][2] = 1;
    Matrix4 b = Identity();
    b.m[0][0] = 1;
    b.m[1][0] = 0x1p-24f;
    b.m[2][0] = 0x1p-24f;
    EXPECT_EQ(1.0f, MatrixMultiply(a, b).m[0][0]);
}

TEST(TransformPoint, UsesRowThreeAndDoublePrecision)
{
    Matrix4 m = Identity();
    m.m[3][0] = 2.5f;
    m.m[3][1] = -1;
    m.m[3][2] = 4;
    m.m[0][3] = 77;  // column 3 plays no part
    m.m[3][3] = 9;
    const Vector3 p = TransformPoint({1e9 + 0.5, 3, -0.125}, m);
    EXPECT_EQ(1e9 + 3.0, p.x);
    EXPECT_EQ(2.0, p.y);
    EXPECT_EQ(3.875, p.z);
}

TEST(ElevationAndAzimuth, PinnedDirections)
{
    struct Case { Vector3 d; double elevation; double azimuth; };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},
        {{-1, 0, 0}, 0, kHalfPi},         // on the x axis: no special case
        {{1, 0, 0}, 0, 3 * kHalfPi},
        {{0, 0, 1}, 0, kPi},              // y of 0 gives elevation 0 whatever z is
        {{0, 0, -1}, 0, kTwoPi},
        {{0, 1, 0}, kHalfPi, 0},
        {{0, -1, 0}, 3 * kHalfPi, 0},
        {{0, 1, -1}, kPi / 4, kTwoPi},
        {{0, -1, -1}, -kPi / 4, kTwoPi},
    };
    for (const Case& c : cases) {
        // Both take a - b: the same d from two other points.
        const Vector3 b{2.0, -3.0, 0.5};
        EXPECT_NEAR(c.elevation, ElevationAngle(c.d, kZero), 1e-15) << c.d.x << c.d.y << c.d.z;
        EXPECT_NEAR(c.azimuth, AzimuthAngle(c.d, kZero), 1e-15) << c.d.x << c.d.y << c.d.z;
        EXPECT_NEAR(c.azimuth, AzimuthAngle(c.d + b, b), 1e-15) << c.d.x << c.d.y << c.d.z;
    }
    // The neighbours of the x axis agree with it.
    for (double z : {1e-9, -1e-9}) {
        EXPECT_NEAR(kHalfPi, AzimuthAngle({-1, 0, z}, kZero), 1e-8);
        EXPECT_NEAR(3 * kHalfPi, AzimuthAngle({1, 0, z}, kZero), 1e-8);
    }
}

TEST(MatrixToAngles, PinnedMatrices)
{
    const Matrix4 pitched20 = MatrixMultiply(RotationMatrixX(Radians(20)), RotationMatrixY(Radians(30)));
    const Matrix4 banked = MatrixMultiply(RotationMatrixZ(Radians(35)), pitched20);
    const Matrix4 onXAxis = {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    struct Case { const char* what; Matrix4 m; double pitch; double heading; double tolerance; };
    const Case cases[] = {
        {"identity", Identity(), 0, 0, 1e-7},  // 2 pi in degrees is a hair over 360
        {"x axis", onXAxis, 0, 90, 1e-8},
        {"heading 30", RotationMatrixY(Radians(30)), 0, 30, 1e-5},
        {"pitch 20 heading 30", pitched20, 20, 30, 1e-5},
        {"banked", banked, 20, 30, 1e-5},
        {"pitch -20", MatrixMultiply(RotationMatrixX(Radians(-20)), RotationMatrixY(Radians(30))), 340, 30, 1e-5},
        {"heading 200", RotationMatrixY(Radians(200)), 0, 200, 1e-5},
    };
    for (const Case& c : cases) {
        const Vector3 angles = MatrixToAngles(c.m);
        EXPECT_NEAR(c.pitch, angles.x, c.tolerance) << c.what;
        EXPECT_NEAR(c.heading, angles.y, c.tolerance) << c.what;
        EXPECT_EQ(0.0, angles.z) << c.what;
    }
    EXPECT_EQ(0.0, MatrixToAngles(Identity()).x);
    EXPECT_GT(MatrixToAngles(Identity()).y, 0.0);
    // A bank in front of the product changes neither angle, to the bit.
    EXPECT_TRUE(SameBits(MatrixToAngles(pitched20).x, MatrixToAngles(banked).x));
    EXPECT_TRUE(SameBits(MatrixToAngles(pitched20).y, MatrixToAngles(banked).y));
}

TEST(MatrixToAngles, RecoversPitchAndHeadingAllRound)
{
    for (double pitch = -85; pitch <= 85; pitch += 17) {
        for (double heading = 0; heading < 360; heading += 22.5) {
            const Matrix4 m = MatrixMultiply(RotationMatrixX(Radians(pitch)), RotationMatrixY(Radians(heading)));
            const Vector3 angles = MatrixToAngles(m);
            EXPECT_TRUE(angles.x >= 0 && angles.x <= 360 && angles.y >= 0 && angles.y <= 360);
            EXPECT_NEAR(0.0, AngleDifference(angles.x, pitch), 1e-4) << pitch << " " << heading;
            EXPECT_NEAR(0.0, AngleDifference(angles.y, heading), 1e-4) << pitch << " " << heading;
        }
    }
}

TEST(ApproachLinear, StepsAndSnapsOntoTheGoal)
{
    struct Case { double start; double goal; double speed; double step; double expected[3]; };
    const Case cases[] = {
        {0, 1, 1, 0.4, {0.4, 0.8, 1}},                      // 1, not 1.2
        {1, 0, 1, 0.4, {0.6, 0.6 - 0.4, 0}},
        {2, 2, 5, 1, {2, 2, 2}},                            // at the goal: nothing moves
        {-3, -1, 4, 0.25, {-2, -1, -1}},                    // lands exactly, then stays
    };
    for (const Case& c : cases) {
        double value = c.start;
        for (double expected : c.expected) {
            ApproachLinear(value, c.goal, c.speed, c.step);
            EXPECT_EQ(expected, value) << c.start << " -> " << c.goal;
        }
    }
    // Steps planned to add up to the distance end on the goal, not a rounding
    // error short of it (ten steps of 0.1 add up to 0.9999999999999999).
    double value = 0.0;
    double angle = 0.0;
    for (int i = 0; i < 10; ++i) {
        ApproachLinear(value, 1.0, 1.0, 0.1);
        ApproachAngle(angle, 1.0, 1.0, 0.1);
    }
    EXPECT_EQ(1.0, value);
    EXPECT_EQ(1.0, angle);
}

TEST(ApproachAngle, GoesTheShorterWayWithoutWrapping)
{
    struct Case { double start; double goal; double speed; double step; double expected[3]; };
    const Case cases[] = {
        {350, 10, 10, 1, {360, 370, 370}},   // 370 is the goal's direction: it stays
        {10, 350, 10, 1, {0, -10, -10}},
        {0, 5, 10, 1, {5, 5, 5}},            // overshoot snaps onto the goal
        {355, 5, 20, 1, {5, 5, 5}},          // across north it snaps onto the goal's value
        {100, 40, 15, 2, {70, 40, 40}},      // lands exactly on the goal: no snap needed
        {0, 180, 30, 1, {30, 60, 90}},       // a half turn counts as positive
        {720, 0, 10, 1, {720, 720, 720}},    // same direction already
    };
    for (const Case& c : cases) {
        double angle = c.start;
        for (double expected : c.expected) {
            ApproachAngle(angle, c.goal, c.speed, c.step);
            EXPECT_EQ(expected, angle) << c.start << " -> " << c.goal;
        }
    }
    double angle = 1e300;
    ApproachAngle(angle, 10, 1, 1);  // ends, whatever it gives
    angle = kNaN;
    ApproachAngle(angle, 10, 1, 1);
    EXPECT_TRUE(std::isnan(angle));
}
