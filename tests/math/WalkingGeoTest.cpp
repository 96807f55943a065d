// The walking pilot's geography: steps on the tangent plane, the local frame
// of scenery objects, and the host's word encodings of eye positions and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/WalkingGeo.h"

using namespace orbisight;

namespace {

TEST(WalkingGeo, OneHundredMetresNorthMovesTheLatitudeByItsArc)
{
    const WalkGeoPoint from{47.5, -122.25, 131.0};
    const WalkGeoPoint to = OffsetGeoPosition(from, Vector3{0.0, 0.0, 100.0});
    EXPECT_NEAR(to.latitudeDeg - from.latitudeDeg, 0.00089985, 1e-8);
    // The two conversion factors multiply to a hair above 1: degrees to
    // radians and back moves the longitude by a few micrometres.
    EXPECT_NEAR(to.longitudeDeg, from.longitudeDeg, 1e-9);
    EXPECT_EQ(to.altitudeM, 131.0);
}

TEST(WalkingGeo, EastAtSixtyDegreesTakesTwiceTheLongitude)
{
    const WalkGeoPoint to = OffsetGeoPosition(WalkGeoPoint{60.0, 10.0, 0.0}, Vector3{100.0, 0.0, 0.0});
    EXPECT_NEAR(to.longitudeDeg - 10.0, 2.0 * 100.0 / kWalkEarthRadiusM * kRadiansToDegrees, 1e-9);
    EXPECT_NEAR(to.latitudeDeg, 60.0, 1e-6);  // the tangent plane rises a little off the parallel
}

TEST(WalkingGeo, StepsRoundTripThroughTheLocalFrame)
{
    const WalkGeoPoint origin{-33.9, 151.2, 0.0};
    for (const Vector3 offset : {Vector3{30.0, 0.0, -40.0}, Vector3{-2000.0, 0.0, 1500.0}, Vector3{0.5, 0.0, 0.0}}) {
        const WalkGeoPoint at = OffsetGeoPosition(origin, offset);
        const Vector3 back = GeoToLocal(at, origin);
        EXPECT_NEAR(back.x, offset.x, 1e-3);
        EXPECT_NEAR(back.z, offset.z, 1e-3);
        EXPECT_LE(back.y, 1e-9);  // the sphere drops below the tangent plane
    }
}

TEST(WalkingGeo, LocalFrameAxesAndHeight)
{
    const WalkGeoPoint b{47.5, -122.25, 0.0};
    const Vector3 above = GeoToLocal(WalkGeoPoint{47.5, -122.25, 20.0}, b);
    EXPECT_NEAR(above.x, 0.0, 1e-6);
    EXPECT_NEAR(above.y, 20.0, 1e-6);
    EXPECT_NEAR(above.z, 0.0, 1e-3);  // the frame's quarter turn is a hair short of pi/2
    const Vector3 north = GeoToLocal(WalkGeoPoint{47.5001, -122.25, 0.0}, b);
    EXPECT_NEAR(north.z, 0.0001 * kDegreesToRadians * kWalkEarthRadiusM, 1e-3);
    EXPECT_NEAR(north.x, 0.0, 1e-6);
    const Vector3 east = GeoToLocal(WalkGeoPoint{47.5, -122.2499, 0.0}, b);
    EXPECT_GT(east.x, 7.0);
    EXPECT_NEAR(east.z, 0.0, 1e-3);
}

// The frame places points by the differences of their angles from its own;
// it must agree with the construction it stands for: the difference of the
// two earth-centred points, turned by the frame's longitude, by minus its
// latitude and by the quarter turn. Near points (the short series), far ones
// and one across the date line (the library's functions).
TEST(WalkingGeo, PlacingInTheFrameIsTheRotatedDifferenceOfTheTwoPoints)
{
    const WalkGeoPoint b{47.45, -122.31, 0.0};
    const WalkGeoPoint across{-10.0, 179.9995, 5.0};
    struct Case {
        WalkGeoPoint frame, point;
    };
    for (const Case& k : {Case{b, {47.4512, -122.3071, 150.0}}, Case{b, {47.0, -121.0, 0.0}}, Case{b, {-33.9, 151.2, 0.0}},
                          Case{across, {-10.0005, -179.9995, 30.0}}, Case{b, b}}) {
        const double phiA = k.point.latitudeDeg * kDegreesToRadians, lambdaA = k.point.longitudeDeg * kDegreesToRadians;
        const double phiB = k.frame.latitudeDeg * kDegreesToRadians, lambdaB = k.frame.longitudeDeg * kDegreesToRadians;
        Vector3 d = GeoToCartesian(phiA, lambdaA, k.point.altitudeM + kWalkEarthRadiusM) -
                    GeoToCartesian(phiB, lambdaB, k.frame.altitudeM + kWalkEarthRadiusM);
        auto turnY = [](Vector3& v, double r) {
            const double x = v.x, z = v.z;
            v.x = std::cos(r) * x + std::sin(r) * z;
            v.z = -std::sin(r) * x + std::cos(r) * z;
        };
        auto turnX = [](Vector3& v, double r) {
            const double y = v.y, z = v.z;
            v.y = std::cos(r) * y - std::sin(r) * z;
            v.z = std::sin(r) * y + std::cos(r) * z;
        };
        turnY(d, lambdaB);
        turnX(d, -phiB);
        turnX(d, kWalkQuarterTurn);
        const Vector3 placed = GeoToLocal(k.point, k.frame);
        EXPECT_NEAR(placed.x, d.x, 1e-6) << k.point.latitudeDeg;
        EXPECT_NEAR(placed.y, d.y, 1e-6) << k.point.latitudeDeg;
        EXPECT_NEAR(placed.z, d.z, 1e-6) << k.point.latitudeDeg;
    }
}

TEST(WalkingGeo, CartesianPointOfTheSphere)
{
    const double phi = 0.7, lambda = -2.1, r = 6367310.0;
    const Vector3 p = GeoToCartesian(phi, lambda, r);
    EXPECT_NEAR(p.x, r * std::cos(phi) * std::sin(lambda), 1e-6);
    EXPECT_NEAR(p.y, r * std::sin(phi), 1e-6);
    EXPECT_NEAR(p.z, -r * std::cos(phi) * std::cos(lambda), 1e-6);
}

TEST(WalkingGeo, LongitudeWrapsAcrossTheDateLineAndNeverHangs)
{
    const WalkGeoPoint east = OffsetGeoPosition(WalkGeoPoint{10.0, 179.9999, 0.0}, Vector3{100.0, 0.0, 0.0});
    EXPECT_LT(east.longitudeDeg, -179.99);
    const WalkGeoPoint west = OffsetGeoPosition(WalkGeoPoint{10.0, -179.9999, 0.0}, Vector3{-100.0, 0.0, 0.0});
    EXPECT_GT(west.longitudeDeg, 179.99);
    // Far-out and non-finite positions come back at once.
    const WalkGeoPoint huge = OffsetGeoPosition(WalkGeoPoint{10.0, 1e300, 0.0}, Vector3{1.0, 0.0, 0.0});
    EXPECT_LE(std::fabs(huge.longitudeDeg), 180.0);
    const WalkGeoPoint nan =
        OffsetGeoPosition(WalkGeoPoint{std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}, Vector3{1.0, 0.0, 0.0});
    EXPECT_TRUE(std::isnan(nan.latitudeDeg));
}

TEST(WalkingGeo, PositionWords)
{
    struct Case {
        WalkGeoPoint p;
        std::uint32_t words[6];
    };
    const Case cases[] = {
        // 1 degree north is 10001750 / 90 = 111130.5556 of the host's units: integer 111130,
        // fraction .5556 of 4294967295.
        {{1.0, 0.0, 0.0}, {2386092941u, 111130u, 0u, 0u, 0u, 0u}},
        // South and west: the integer word truncates toward zero, the fraction is of the magnitude.
        // -90 degrees is -1073741823.99999 units, a hair short of a quarter of 2^32.
        {{-1.0, -90.0, 0.0},
         {2386092941u, static_cast<std::uint32_t>(-111130), 4294924287u, static_cast<std::uint32_t>(-1073741823), 0u, 0u}},
        // 20.5 m: half of 4294967295, truncated.
        {{0.0, 0.0, 20.5}, {0u, 0u, 0u, 0u, 2147483647u, 20u}},
    };
    for (const Case& c : cases) {
        const GeoPositionWords w = EncodeGeoPosition(c.p);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(w.words[i], c.words[i]) << c.p.latitudeDeg << " word " << i;
    }
}

TEST(WalkingGeo, AngleWordsArePitchBankHeading)
{
    const GeoAngleWords w = EncodeGeoAngles(90.0, 180.0, -90.0);
    EXPECT_EQ(w.words[0], 1073741823u);                              // 1073741823.75 truncated
    EXPECT_EQ(w.words[1], static_cast<std::uint32_t>(-1073741823));  // toward zero, low 32 bits
    EXPECT_EQ(w.words[2], 2147483647u);
    const GeoAngleWords turn = EncodeGeoAngles(360.0, 720.0, 0.0);
    EXPECT_EQ(turn.words[0], 4294967295u);
    EXPECT_EQ(turn.words[2], static_cast<std::uint32_t>(8589934590ull));  // the low 32 bits of two turns
}

}  // namespace
