/*
 * Pins the vector, angle and globe functions in three ways: fixed cases with results worked by
 * hand, seeded random input held to a range or an identity, and round trips through a function and
 * its inverse. The local frame has x to the right or east, y up and z forward or north. Angles are
 * in radians, except for Attitude and WrapDegrees180, which use degrees. The tests share only
 * constants and small helpers, so they can run in any order, and the fixed seeds make a random
 * engine repeat its sequence on every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "math/VectorMath.h"

using namespace orbisight;

namespace {

constexpr Vector3 kZero{0.0, 0.0, 0.0};

// Keeps the compiler from folding a library call on a constant, so that
// expected values come from the same mathematics library as the code's.
double Runtime(double x)
{
    volatile double v = x;
    return v;
}

// The signed difference of two angles in radians brought into (-pi, pi].
double TurnDifference(double a, double b)
{
    // remainder takes off the nearest whole number of turns, so angles just either side of the
    // wrap compare as close: 6.28 against 0 gives about -0.0032.
    return std::remainder(a - b, kTwoPi);
}

// Judges each component by itself, so the distance between the points may reach sqrt(3) times the
// tolerance. A tolerance of 0 asks for equal values.
void ExpectNear(const Vector3& expected, const Vector3& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// GeoPosition holds radians, so this lets a test draw its points in degrees. Altitude stays 0,
// because LocalOffset is given the radii separately.
GeoPosition At(double latitudeDegrees, double longitudeDegrees)
{
    return {latitudeDegrees * kDegreesToRadians, longitudeDegrees * kDegreesToRadians, 0.0};
}

}  // namespace

TEST(Rotations, TurnTheAxesTheWayTheAttitudeAnglesDo)
{
    const double quarter = kHalfPi;
    // The rotations change the vector in place, so the loop turns a copy and leaves the table as
    // it is.
    struct Case { const char* what; void (*rotate)(Vector3&, double); Vector3 in; double angle; Vector3 out; };
    const Case cases[] = {
        // Positive pitch moves the nose down.
        {"pitch nose", RotateX, {0, 0, 1}, quarter, {0, -1, 0}},
        {"pitch up axis", RotateX, {0, 1, 0}, quarter, {0, 0, 1}},
        // Positive heading turns north toward east.
        {"heading nose", RotateY, {0, 0, 1}, quarter, {1, 0, 0}},
        {"heading right", RotateY, {1, 0, 0}, quarter, {0, 0, -1}},
        // Positive bank raises the right wing.
        {"bank right", RotateZ, {1, 0, 0}, quarter, {0, 1, 0}},
        {"bank up axis", RotateZ, {0, 1, 0}, quarter, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 v = c.in;
        c.rotate(v, c.angle);
        // Exact zeros can't be asked for: kHalfPi is a rounded pi / 2, and its cosine is about
        // 6e-17.
        ExpectNear(c.out, v, 1e-15, c.what);
    }

    // A vector along +z shows the sine and cosine alone: at 0.7 it ends near x = 161.05, z =
    // 191.21. Runtime makes the expected side call the library too.
    Vector3 v{0.0, 0.0, 250.0};
    const double h = 0.7;
    RotateY(v, h);
    EXPECT_DOUBLE_EQ(250.0 * std::sin(Runtime(h)), v.x);
    EXPECT_EQ(0.0, v.y);
    EXPECT_DOUBLE_EQ(250.0 * std::cos(Runtime(h)), v.z);
}

TEST(Rotations, LeaveTheirOwnAxisBitForBitAndUndoEachOther)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> component(-1e4, 1e4);
    // Seven radians is more than a whole turn either way, so angles past the wrap are covered as
    // well.
    std::uniform_real_distribution<double> angle(-7.0, 7.0);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 body{component(random), component(random), component(random)};
        const double pitch = angle(random), heading = angle(random), bank = angle(random);

        // Compared exactly: the component along the axis of rotation must come through without
        // even a rounding error.
        Vector3 v = body;
        RotateX(v, pitch);
        EXPECT_EQ(body.x, v.x);
        v = body;
        RotateY(v, heading);
        EXPECT_EQ(body.y, v.y);
        v = body;
        RotateZ(v, bank);
        EXPECT_EQ(body.z, v.z);

        // Body to local frame and back.
        Vector3 local = body;
        // Bank, pitch, heading is the way out, and the way back takes the negated angles in
        // reverse order. Rotations about different axes don't commute, so any other order would
        // miss the starting vector.
        RotateZ(local, bank);
        RotateX(local, pitch);
        RotateY(local, heading);
        EXPECT_NEAR(Length(body), Length(local), 1e-9);
        RotateY(local, -heading);
        RotateX(local, -pitch);
        RotateZ(local, -bank);
        ExpectNear(body, local, 1e-9, "round trip");
    }
}

// The attitude read back from a frame's forward and up axes is the one that
// turned them, for attitudes all round (pitch short of straight up or down),
// and the frame's turn and its undoing are each other's inverse.
TEST(Attitude, ReadBackFromTheAxesItTurned)
{
    // Headings such as 270 and -170 may come back a whole turn away, which is why heading and bank
    // are compared through WrapDegrees180. Pitch stays within 90 degrees and is compared directly.
    const Attitude cases[] = {
        {0, 0, 0}, {-10, 0, 0}, {0, 30, 0}, {0, 0, 45}, {20, 270, 60}, {-15, 120, -45},
        {5, -170, 170}, {85, 10, -100}, {-89, 179, 0},
    };
    for (const Attitude& a : cases) {
        // The forward axis settles pitch and heading but is unmoved by bank, so the up axis is
        // needed to recover the third angle.
        Vector3 forward{0, 0, 1}, up{0, 1, 0};
        FrameToLocal(a, forward);
        FrameToLocal(a, up);
        const Attitude back = AttitudeOfAxes(forward, up);
        EXPECT_NEAR(a.pitch, back.pitch, 1e-9) << a.pitch << " " << a.heading << " " << a.bank;
        // atan2's whole turn is 360 + 1e-8 of the module's degrees.
        EXPECT_NEAR(0.0, WrapDegrees180(a.heading - back.heading), 2e-8) << a.heading;
        EXPECT_NEAR(0.0, WrapDegrees180(a.bank - back.bank), 1e-9) << a.bank;

        // Three different sizes and one negative sign, so that swapped axes or a lost sign would
        // show.
        Vector3 v{3.0, -4.0, 12.0};
        FrameToLocal(a, v);
        LocalToFrame(a, v);
        ExpectNear(Vector3{3.0, -4.0, 12.0}, v, 1e-12, "there and back");
    }
}

// An attitude as a flight moves it: small steps, past a whole turn, a jump to
// another airport, an angle that is not a number and the one after it.
TEST(SineCosineNear, FollowsTheLibraryOverAFlightWithoutDrifting)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-0.02, 0.02);
    std::vector<double> angles;
    double a = 0.3;
    // Each angle is the last one plus a small step, so an error carried from call to call would
    // have 100000 chances to grow.
    for (int i = 0; i < 100000; ++i) angles.push_back(a += step(random));
    // The order matters: 0.5 right after the NaN shows that the anchor recovers, and the second
    // 0.5 asks for an angle that has not moved.
    angles.insert(angles.end(), {6.28, 6.2831853, 0.0001, -3.0, 1e6, std::nan(""), 0.5, 0.5, -0.0});
    // One anchor serves the whole list, carrying state from call to call. It starts zeroed, so the
    // first angle, near 0.3, has to work without an earlier call.
    NearbyAngle anchor{};
    for (double x : angles) {
        const SineCosine got = SineCosineNear(anchor, x);
        if (std::isnan(x)) {
            EXPECT_TRUE(std::isnan(got.sin) && std::isnan(got.cos));
            continue;
        }
        // Doubles at 1 are 2.2e-16 apart, so the bound is under two such spacings. ASSERT ends the
        // test at the first miss instead of reporting thousands.
        ASSERT_NEAR(got.sin, std::sin(x), 4e-16) << x;
        ASSERT_NEAR(got.cos, std::cos(x), 4e-16) << x;
    }
}

TEST(DotAndLength, OfPlainVectors)
{
    // 4 + 10 + 18 is 32 and the root of 9 + 16 is 5, all exact in doubles, so no tolerance is
    // needed.
    EXPECT_EQ(32.0, Dot({1, 2, 3}, {4, 5, 6}));
    EXPECT_EQ(5.0, Length({3, 0, -4}));
    EXPECT_EQ(0.0, Length(kZero));
}

TEST(Normalise, PinnedCases)
{
    struct Case { Vector3 in; Vector3 out; };
    // A zero vector has no direction, and dividing by its length would give NaN; the expected
    // answer is +z, whatever the signs of the zeros. The vector (0, -4, 3) has length 5, hence
    // -0.8 and 0.6.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{-0.0, 0, -0.0}, {0, 0, 1}},
        {{0, 0, 3}, {0, 0, 1}},
        {{0, -4, 3}, {0, -0.8, 0.6}},
        {{0, 0, -2}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        Vector3 v = c.in;
        Normalise(v);
        EXPECT_EQ(c.out.x, v.x);
        EXPECT_EQ(c.out.y, v.y);
        EXPECT_EQ(c.out.z, v.z);
    }
}

TEST(Normalise, GivesUnitLengthAndKeepsTheDirection)
{
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    // Squares of these components run from about 1e-200 to 1e200 in scale, still inside the range
    // of a double.
    std::uniform_real_distribution<double> exponent(-100.0, 100.0);
    for (int i = 0; i < 5000; ++i) {
        const double scale = std::pow(10.0, exponent(random));
        const Vector3 in{component(random) * scale, component(random) * scale, component(random) * scale};
        Vector3 v = in;
        Normalise(v);
        EXPECT_NEAR(1.0, Length(v), 1e-15);
        // The dot product with a unit vector equals the full length only when both point the same
        // way; a reversed result would give minus the length. The tolerance scales with the input,
        // which spans 200 powers of ten.
        EXPECT_NEAR(Length(in), Dot(in, v), Length(in) * 1e-15);
    }
}

TEST(Bearing, PinnedDirections)
{
    // The bearing counts from +z toward +x in [0, 2 pi). For an x of -1e-300, adding 2 pi to the
    // tiny negative angle would round to 2 pi itself, outside the range, so 0 is expected.
    struct Case { Vector3 from; Vector3 to; double bearing; };
    const Case cases[] = {
        {kZero, {0, 0, 1}, 0.0},
        {kZero, {1, 0, 0}, kHalfPi},
        {kZero, {0, 0, -1}, kPi},
        {kZero, {-0.0, 0, -1}, kPi},
        {kZero, {-1, 0, 0}, 3 * kHalfPi},
        {kZero, {0, 5, 0}, 0.0},           // straight up: no horizontal part
        {kZero, {-0.0, 0, -0.0}, 0.0},
        {kZero, {-1e-300, 0, 1}, 0.0},     // a hair left of +z is not a full turn
        {{1, 1, 1}, {2, 7, 1}, kHalfPi},   // from is subtracted first
    };
    for (const Case& c : cases) {
        const double b = Bearing(c.from, c.to);
        EXPECT_NEAR(c.bearing, b, 1e-15) << c.to.x << " " << c.to.z;
        // The tolerance above would let through -0.0 or a tiny negative angle; the sign bit does
        // not.
        EXPECT_FALSE(std::signbit(b));
    }
    // No special case on the x axis: its neighbours agree with it.
    EXPECT_NEAR(3 * kHalfPi, Bearing(kZero, {-1, 0, 1e-12}), 1e-11);
    EXPECT_NEAR(3 * kHalfPi, Bearing(kZero, {-1, 0, -1e-12}), 1e-11);
    EXPECT_NEAR(kHalfPi, Bearing(kZero, {1, 0, -1e-12}), 1e-11);
}

TEST(PitchAngle, PinnedDirections)
{
    // The expected values are those of atan2(-y, z), with -pi replaced by pi. For y = 1e-300, z =
    // -1 the plain atan2 gives -pi, the end that the range leaves out.
    struct Case { Vector3 to; double pitch; };
    const Case cases[] = {
        {{0, -1, 1}, kPi / 4},   // below and ahead: looking down
        {{0, 1, 1}, -kPi / 4},
        {{0, 0, 1}, 0.0},
        {{0, 0, -1}, kPi},       // straight behind is pi, never -pi
        {{0, 1e-300, -1}, kPi},
        {{0, -1, 0}, kHalfPi},
        {{0, 1, 0}, -kHalfPi},
        {{9, -1, 1}, kPi / 4},   // x plays no part
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.pitch, PitchAngle(kZero, c.to), 1e-15) << c.to.y << " " << c.to.z;
    }
    // From height 2 to height 1 is one down and one ahead, so pi / 4: the start point has to be
    // subtracted.
    EXPECT_NEAR(kPi / 4, PitchAngle({0, 2, 0}, {0, 1, 1}), 1e-15);
}

TEST(AngleRanges, BearingAndPitchStayInTheirRanges)
{
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> component(-1.0, 1.0);
    // Four of the six values plant a special component; 4 and 5 leave the vector as drawn.
    std::uniform_int_distribution<int> zeroed(0, 5);
    for (int i = 0; i < 20000; ++i) {
        Vector3 d{component(random), component(random), component(random)};
        // Plenty of exact and signed zeros and vanishing components.
        switch (zeroed(random)) {
        case 0: d.x = 0.0; break;
        case 1: d.z = -0.0; break;
        case 2: d.x = -1e-300; break;
        case 3: d.y = 0.0; break;
        default: break;
        }
        const double b = Bearing(kZero, d);
        EXPECT_TRUE(b >= 0.0 && b < kTwoPi) << b;
        // atan2 answers between -pi and pi and the bearing between 0 and 2 pi, so west is -pi / 2
        // in one and 3 pi / 2 in the other. They can only be compared modulo a turn.
        EXPECT_NEAR(0.0, TurnDifference(std::atan2(d.x, d.z), b), 1e-15);
        const double p = PitchAngle(kZero, d);
        EXPECT_TRUE(p > -kPi && p <= kPi) << p;
    }
}

TEST(EarthCentredPoint, LiesOnItsSphereWhereTheFrameSays)
{
    const double r = kEarthRadius + 1000.0 * kMetresPerFoot;
    // Latitude 0, longitude 0 lies on -z, with the north pole on +y and 90 degrees east on +x.
    // Sine and cosine of 0 are exact, hence the tolerance of 0 here alone.
    ExpectNear({0, 0, -r}, EarthCentredPoint(At(0, 0), r), 0.0, "origin");
    ExpectNear({0, r, 0}, EarthCentredPoint({kHalfPi, 0, 0}, r), 1e-6, "north pole");
    ExpectNear({r, 0, 0}, EarthCentredPoint({0, kHalfPi, 0}, r), 1e-6, "east");
    const double phi = 0.6, lambda = -2.1;
    ExpectNear({r * std::cos(phi) * std::sin(lambda), r * std::sin(phi), -r * std::cos(phi) * std::cos(lambda)},
               EarthCentredPoint({phi, lambda, 0}, r), 1e-6, "general");
    EXPECT_EQ(kEarthRadius + 1000.0 * kMetresPerFoot, RadiusMetres({0.3, 0.2, 1000.0}));
}

TEST(LocalOffset, PinnedTargets)
{
    const double r = kEarthRadius;
    const double lat = 45.0 * kDegreesToRadians;
    const GeoPosition origin{lat, 0.3, 0};

    // A latitude step of 1000 / r is an arc of 1000 m. The sphere falls away by about 1000^2 / 2r,
    // or 0.0785 m, so the target lies slightly below the horizontal.
    const Vector3 north = LocalOffset({lat + 1000.0 / r, 0.3, 0}, r, origin, r);
    EXPECT_NEAR(0.0, north.x, 1e-6);
    EXPECT_NEAR(1000.0, north.z, 1e-4);
    EXPECT_LT(north.y, 0.0);
    EXPECT_NEAR(-0.0785, north.y, 1e-3);

    // Same latitude and longitude with a radius 120 m larger: the height comes from the radius
    // arguments.
    const Vector3 above = LocalOffset({lat, 0.3, 0}, r + 120.0, origin, r);
    ExpectNear({0.0, 120.0, 0.0}, above, 1e-6, "above");

    // 1 km east along the 45th parallel: the chord leans north and below the
    // local horizontal.
    const Vector3 east = LocalOffset({lat, 0.3 + 1000.0 / (r * std::cos(lat)), 0}, r, origin, r);
    EXPECT_NEAR(1000.0, east.x, 1e-4);
    EXPECT_NEAR(-0.0785, east.y, 1e-4);
    EXPECT_NEAR(0.0785, east.z, 1e-4);

    // Dividing by the cosine of the latitude turns metres along the parallel into longitude, as
    // the parallel's circle is smaller than the equator.
    const Vector3 west = LocalOffset({-lat, -0.3 - 1000.0 / (r * std::cos(lat)), 0}, r, {-lat, -0.3, 0}, r);
    EXPECT_NEAR(-1000.0, west.x, 1e-4);
    EXPECT_NEAR(-0.0785, west.z, 1e-4);  // toward the pole, here the south one
}

TEST(OffsetToGeo, ZeroOffsetGivesTheOriginModuloATurn)
{
    const GeoPosition origins[] = {
        {0.0, 0.0, 0.0}, {0.7, 0.3, 5000.0}, {-0.7, -0.3, 0.0}, {1.4, 3.1, 0.0}, {-1.2, -3.1, 0.0}, {0.2, 6.0, 0.0},
    };
    for (const GeoPosition& o : origins) {
        // The up part must not matter, even a million metres down, and the result has altitude 0
        // even for the origin at 5000 feet.
        for (double up : {0.0, 350.0, -1e6}) {
            const GeoPosition g = OffsetToGeo(o, {0.0, up, 0.0});
            EXPECT_NEAR(o.latitude, g.latitude, 1e-14);
            // The result lies in (-2 pi, 0], so an origin at 0.3 comes back as about -5.98, the
            // same meridian.
            EXPECT_NEAR(0.0, TurnDifference(o.longitude, g.longitude), 1e-14);
            EXPECT_TRUE(g.longitude > -kTwoPi && g.longitude <= 0.0) << g.longitude;
            EXPECT_EQ(0.0, g.altitudeFeet);
        }
    }
}

TEST(OffsetToGeo, IsUndoneByLocalOffsetToAMillimetre)
{
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> latitude(-85.0, 85.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::uniform_real_distribution<double> metres(-2500.0, 2500.0);
    for (int i = 0; i < 5000; ++i) {
        const GeoPosition o = At(latitude(random), longitude(random));
        const Vector3 offset{metres(random), 12.0, metres(random)};
        const GeoPosition g = OffsetToGeo(o, offset);
        EXPECT_TRUE(g.longitude > -kTwoPi && g.longitude <= 0.0) << g.longitude;
        EXPECT_TRUE(g.latitude >= -kHalfPi && g.latitude <= kHalfPi) << g.latitude;
        // Both points are put on the sphere itself, so the 12 m of height does not return; only x
        // and z can be compared with the offset.
        const Vector3 back = LocalOffset(g, kEarthRadius, o, kEarthRadius);
        EXPECT_NEAR(offset.x, back.x, 1e-3);
        EXPECT_NEAR(offset.z, back.z, 1e-3);
        // The sphere drops below the tangent plane by about d^2 / 2R.
        const double d2 = offset.x * offset.x + offset.z * offset.z;
        EXPECT_NEAR(-d2 / (2.0 * kEarthRadius), back.y, 1e-3);
    }
}

TEST(GreatCircleDistance, PinnedDistances)
{
    // One arc minute of a great circle is 1852 m here. The altitude of 9e9 in the first check
    // shows that height plays no part.
    const double minute = kDegreesToRadians / 60.0;
    EXPECT_NEAR(1852.0, GreatCircleDistance({0.5, 0.2, 0.0}, {0.5 + minute, 0.2, 9e9}), 1e-6);
    EXPECT_NEAR(1852.0, GreatCircleDistance({0.0, -0.2, 0.0}, {0.0, -0.2 + minute, 0.0}), 1e-6);
    EXPECT_NEAR(60 * 1852.0, GreatCircleDistance({0.0, 0.0, 0.0}, {0.0, kDegreesToRadians, 0.0}), 1e-6);
    // A quarter of the way round on the nautical-mile sphere, and symmetric.
    EXPECT_NEAR(kHalfPi * kRadiansToDegrees * 60 * 1852.0, GreatCircleDistance({0.0, 0.0, 0.0}, {0.0, kHalfPi, 0.0}), 1e-6);
    EXPECT_EQ(GreatCircleDistance({0.3, 1.0, 0.0}, {0.31, 1.2, 0.0}), GreatCircleDistance({0.31, 1.2, 0.0}, {0.3, 1.0, 0.0}));
}

TEST(GreatCircleDistance, StaysRightForPointsCentimetresApart)
{
    // At 0.05 m the angle is about 8e-9, and its cosine differs from 1 by only 3e-17, which rounds
    // away. A distance taken from an arccosine would therefore fail these checks.
    const double metre = 1.0 / (kRadiansToDegrees * 60.0 * kMetresPerArcMinute);  // radians per metre
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> latitude(-1.5, 1.5);
    std::uniform_real_distribution<double> longitude(-3.1, 3.1);
    for (int i = 0; i < 5000; ++i) {
        const GeoPosition p{latitude(random), longitude(random), 0.0};
        EXPECT_EQ(0.0, GreatCircleDistance(p, p));
        EXPECT_NEAR(0.05, GreatCircleDistance(p, {p.latitude + 0.05 * metre, p.longitude, 0.0}), 1e-6);
        EXPECT_NEAR(5.0, GreatCircleDistance(p, {p.latitude - 5.0 * metre, p.longitude, 0.0}), 1e-6);
    }
}

TEST(WrapDegrees180, PinnedValues)
{
    struct Case { double in; double out; };
    // The range is (-180, 180], so -180 becomes 180. For 1e6 the nearest whole turns are 2778, or
    // 1000080, which leaves -80.
    const Case cases[] = {
        {360, 0}, {190, -170}, {-10, -10}, {180, 180}, {-180, 180}, {0, 0}, {540, 180},
        {720, 0}, {-190, 170}, {180.5, -179.5}, {1e6, -80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, WrapDegrees180(c.in)) << c.in;
    }
}

TEST(WrapDegrees180, StaysInRangeAndEndsOnAnyInput)
{
    std::mt19937_64 random(16);
    // At 1e300 neighbouring doubles are much more than 360 apart, so a loop taking off one turn at
    // a time would never end.
    std::uniform_real_distribution<double> exponent(-3.0, 300.0);
    for (int i = 0; i < 5000; ++i) {
        const double x = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, exponent(random));
        const double w = WrapDegrees180(x);
        EXPECT_TRUE(w > -180.0 && w <= 180.0) << x;
        // Near 1e12 doubles are about 1.2e-4 apart, which fits the tolerance of 1e-3; for larger
        // input only the range is checked.
        if (std::fabs(x) < 1e12) {
            EXPECT_NEAR(0.0, std::remainder(w - x, 360.0), 1e-3) << x;
        }
    }
    EXPECT_TRUE(std::isnan(WrapDegrees180(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(WrapDegrees180(std::numeric_limits<double>::quiet_NaN())));
}

TEST(RayPlaneDistance, HitsParallelAndBehind)
{
    const Plane ground = PlaneFromPointNormal(kZero, {0, 1, 0});
    EXPECT_EQ(0.0, ground.d);
    // d is minus the dot product of normal and point: (3, 5, -2) with (0, 1, 0) gives -5.
    const Plane raised = PlaneFromPointNormal({3, 5, -2}, {0, 1, 0});
    EXPECT_EQ(-5.0, raised.d);
    EXPECT_EQ(1.0, raised.normal.y);

    // t counts lengths of the direction vector, which need not be a unit vector: falling 10 at 0.5
    // per step takes 20. A negative t is returned as it is.
    struct Case { const Plane* plane; Vector3 origin; Vector3 direction; double t; };
    const Case cases[] = {
        {&ground, {0, 10, 0}, {0, -1, 0}, 10.0},
        {&ground, {4, 10, 4}, {0, -0.5, 7}, 20.0},
        {&ground, {0, 10, 0}, {0, 1, 0}, -10.0},        // the plane lies behind the ray
        {&raised, {0, 0, 0}, {0, 2, 0}, 2.5},
        {&ground, {0, 10, 0}, {1, 0, 1}, kNoIntersection},   // parallel
        {&ground, {0, 10, 0}, {0, 9e-11, 1}, kNoIntersection},
        {&ground, {0, 10, 0}, {0, -9e-11, 1}, kNoIntersection},
        {&ground, {0, 0, 0}, {0, 0, 0}, kNoIntersection},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t, RayPlaneDistance(*c.plane, c.origin, c.direction)) << c.direction.y;
    }
    EXPECT_EQ(1e10, kNoIntersection);
    // With 9e-11 above counted as parallel, this slope is just steep enough to hit. The distance,
    // about 9.1e10, is larger than kNoIntersection, so that value is no upper limit on real hits.
    EXPECT_NEAR(-10.0 / -1.1e-10, RayPlaneDistance(ground, {0, 10, 0}, {0, -1.1e-10, 1}), 1.0);
}
