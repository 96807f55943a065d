#include <gtest/gtest.h>

#include <cmath>

#include "cameras/FlyBy.h"
#include "settings/Settings.h"
#include "simhost/SimHost.h"
#include "tests/cameras/CameraFixture.h"

using namespace orbisight;
using orbisight::sim::ScriptedRandom;
using orbisight::test::Flying;
using orbisight::test::Where;

namespace {

struct FlyBy {
    Settings s{};
    // At sea level, so that offsets on the ground sphere measure as placed.
    FlightState f = Flying(0.0, 0.0);
    FlyByState state{};
    ScriptedRandom random;
    GeoPosition camera{};

    FlyBy() { SetDefaultSettings(s); }
    int Frame(std::int32_t inCockpit = 0) { return FlyByCycle(f, s, inCockpit, state, random, camera); }
    Vector3 Camera() const { return Where(camera, f.position); }
};

}  // namespace

TEST(FlyByCamera, PlacedAheadAtTheAngle)
{
    struct Case { const char* what; double speed; int placement; int draw; double ahead; double side; };
    const double d = 120 * 1852.0 / 3600 * 10 * 0.5;  // 308.67 m
    const double a = 15 * kDegreesToRadians;
    const Case cases[] = {
        {"right", 120, 0, 0, d * std::cos(a), d * std::sin(a)},
        {"left", 120, 1, 0, d * std::cos(a), -d * std::sin(a)},
        {"random, a low draw: left", 120, 2, 16384, d * std::cos(a), -d * std::sin(a)},
        {"random, a high draw: right", 120, 2, 16385, d * std::cos(a), d * std::sin(a)},
        {"standing still: the least distance", 0, 0, 0, 15.24 * std::cos(a), 15.24 * std::sin(a)},
    };
    for (const Case& c : cases) {
        FlyBy fly;
        fly.s.FlyByCameraPlacement = c.placement;
        fly.random.values = {c.draw};
        fly.f.speed = c.speed;
        ASSERT_EQ(1, fly.Frame()) << c.what;
        const Vector3 w = fly.Camera();
        EXPECT_NEAR(c.ahead, w.z, 0.01) << c.what;
        EXPECT_NEAR(c.side, w.x, 0.01) << c.what;
        EXPECT_NEAR(0.0, fly.camera.altitudeFeet, 1e-9) << c.what;
        EXPECT_EQ(c.placement == 2 ? 1 : 0, fly.random.draws) << c.what;
    }
    // The worked numbers: 308.67 m, about 298.15 m ahead and 79.89 m aside.
    EXPECT_NEAR(308.67, d, 0.005);
    EXPECT_NEAR(298.15, d * std::cos(a), 0.005);
    EXPECT_NEAR(79.89, d * std::sin(a), 0.005);
}

TEST(FlyByCamera, FollowsTheTrackAndHalfTheClimb)
{
    FlyBy fly;
    fly.f.speed = 120;
    fly.f.heading = 80;
    fly.f.track = 90;     // drifting: the camera goes along the track
    fly.f.pitch = -10;    // nose up, climbing
    fly.s.FlyByAngle = 0;
    fly.s.FlyByRelAltitude = 40;
    fly.Frame();
    const double d = 120 * 1852.0 / 3600 * 10 * 0.5;
    const Vector3 w = fly.Camera();
    EXPECT_NEAR(d * std::cos(10 * kDegreesToRadians), w.x, 0.05);
    EXPECT_NEAR(0.0, w.z, 0.05);
    const double halfClimbFeet = d * std::sin(10 * kDegreesToRadians) * 0.5 * kFeetPerMetre;
    EXPECT_NEAR(halfClimbFeet + 40, fly.camera.altitudeFeet, 1e-6);
    EXPECT_EQ(80.0, fly.state.placementHeadingDegrees);  // the heading, not the track
}

// Nothing of the camera shows from the cockpit, so it is not placed there
// (it once was, in every cockpit frame, only to be placed again in the next);
// the cycle waits at its start and the first outside frame places it.
TEST(FlyByCamera, OneCycleEveryDurationAndNoneInTheCockpit)
{
    FlyBy fly;
    fly.s.FlyByCameraPlacement = 7;  // no known placement: the side is kept
    fly.state.side = -1;
    fly.f.frameInterval = 0.5f;
    int placed = 0;
    for (int frame = 0; frame < 41; ++frame) placed += fly.Frame();  // 20.5 s
    EXPECT_EQ(2, placed);  // at 0 s and after 10.5 s
    EXPECT_EQ(-1, fly.state.side);
    EXPECT_LT(fly.Camera().x, 0.0);

    placed = 0;
    for (int frame = 0; frame < 5; ++frame) placed += fly.Frame(1);
    EXPECT_EQ(0, placed);
    EXPECT_EQ(0.0f, fly.state.countdownSeconds);
    fly.f.position.latitude += 0.001;
    EXPECT_EQ(1, fly.Frame());  // outside again: placed at once, ahead of where the aircraft is now
    EXPECT_NEAR(fly.state.distanceMetres * std::cos(15 * kDegreesToRadians), fly.Camera().z, 0.05);

    // The travelling camera is not moved from the cockpit either.
    fly.s.FlyByTravelling = 1;
    EXPECT_EQ(0, fly.Frame(1));
    EXPECT_EQ(1, fly.Frame());
}

TEST(FlyByCamera, TheTravellingCameraStepsAsideAsTheAircraftComesClose)
{
    FlyBy fly;
    fly.s.FlyByTravelling = 1;
    fly.f.speed = 120;
    fly.f.heading = 90;
    fly.f.track = 90;
    ASSERT_EQ(1, fly.Frame());
    // On the path itself, distance x cos(angle) ahead.
    const GeoPosition point = fly.state.placement;
    const double d = 120 * 1852.0 / 3600 * 10 * 0.5;
    EXPECT_NEAR(d * std::cos(15 * kDegreesToRadians), fly.Camera().x, 0.05);
    EXPECT_NEAR(0.0, fly.Camera().z, 0.05);

    // Still far: it stays on the point, every frame.
    EXPECT_EQ(1, fly.Frame());
    EXPECT_NEAR(0.0, Where(fly.camera, point).x, 1e-6);

    // 5 m short of the point with a 15.24 m least distance: 10.24 m to the
    // right of the placement heading (east: right is south).
    fly.f.position = OffsetToGeo(point, {-5.0, 0.0, 0.0});
    EXPECT_EQ(1, fly.Frame());
    const Vector3 aside = Where(fly.camera, point);
    EXPECT_NEAR(0.0, aside.x, 0.01);
    EXPECT_NEAR(-10.24, aside.z, 0.01);
    EXPECT_EQ(point.altitudeFeet, fly.camera.altitudeFeet);
}
