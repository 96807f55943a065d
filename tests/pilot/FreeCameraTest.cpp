// The free camera over the simulated host: flown, held above the surface,
// carried along, and its end putting the host's view back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pilot/Eyepoint.h"
#include "pilot/FreeCamera.h"
#include "pilot/PilotController.h"
#include "pilot/WalkingPilot.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"

using namespace orbisight;
using namespace orbisight::sim;
namespace si = scenery_image;
namespace wr = orbisight::walker_record;

namespace {

constexpr double kLatitude = 47.5;
constexpr double kLongitude = -122.25;
constexpr double kGround = 131.0;

double Decode(std::uint32_t fraction, std::uint32_t integer)
{
    const double whole = static_cast<std::int32_t>(integer);
    const double part = fraction / 4294967295.0;
    return whole < 0 ? whole - part : whole + part;
}

struct Free {
    SimHost host;
    SimScene scene{host};
    PilotController& c = host.module.pilot;
    FlightState& flight = host.module.flight;
    std::vector<std::uint8_t> cockpitRecord;

    Free()
    {
        ScanHostModules(host.memory, c.host);
        scene.SetRecord<std::int32_t>(wr::kWidth, 800);
        scene.SetRecord<std::int32_t>(wr::kHeight, 600);
        Aircraft(kLatitude, kLongitude, kGround + 100.0, 0.0);
        flight.groundAltitudeFeet = kGround / kMetresPerFoot;
        cockpitRecord = RecordBytes();
        c.freeCamera.active = 1;
        c.freeCamera.speed = 10.0;
        PlaceFreeCamera(c.freeCamera, {{kLatitude, kLongitude, kGround + 20.0}, 0.0, 0.0});
    }
    void Aircraft(double latitude, double longitude, double altitudeM, double heading)
    {
        flight.position = {latitude * kDegreesToRadians, longitude * kDegreesToRadians, altitudeM / kMetresPerFoot};
        flight.heading = heading;
    }
    int Frame(double step = 0.05)
    {
        c.frameStep = step;
        c.updateTime += step;
        const EyepointContext context{host.memory, host.services, host.random, flight};
        return UpdateFreeCameraAt(context, c, FindActiveView(host.memory, c.host));
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::vector<std::uint8_t> RecordBytes()
    {
        std::vector<std::uint8_t> bytes(kViewRecordSize);
        host.memory.Read(SimScene::kViewRecord, bytes.data(), kViewRecordSize);
        return bytes;
    }
    // The eye the record's words give, metres from the start point (x east, y up, z north).
    Vector3 WrittenEye()
    {
        std::uint32_t w[6];
        for (std::uint32_t i = 0; i < 6; ++i) w[i] = scene.Record<std::uint32_t>(wr::kEyePosition + 4 * i);
        const WalkGeoPoint eye{Decode(w[0], w[1]) / kHostLatitudeUnitsPerDegree,
                               Decode(w[2], w[3]) / kWalkUnitsPerDegreeLongitude, Decode(w[4], w[5])};
        Vector3 d = GeoToLocal(WalkGeoPoint{eye.latitudeDeg, eye.longitudeDeg, 0.0}, {kLatitude, kLongitude, 0.0});
        d.y = eye.altitudeM;
        return d;
    }
};

}  // namespace

// Flown with the walker's keys at its own speed: forward along the heading,
// aside, up; shown as the walker's view; its end puts the record back as it
// was, byte for byte.
TEST(FreeCamera, FliesAtItsSpeedAndLeavesTheViewAsItWas)
{
    Free f;
    f.c.freeCamera.pose.heading = 90.0;  // east
    f.c.held.PilotForward = 1;
    f.Frames(20);  // 1 s at 10 m/s
    f.c.held.PilotForward = 0;
    f.c.held.PilotStepLeft = 1;
    f.Frames(10);
    f.c.held.PilotStepLeft = 0;
    f.c.held.PilotUp = 1;
    f.Frames(10);
    f.c.held.PilotUp = 0;
    EXPECT_EQ(kViewKindWalking, f.scene.Record<std::int32_t>(view_record::kKind));
    const Vector3 eye = f.WrittenEye();
    EXPECT_NEAR(10.0, eye.x, 0.01) << "1 s east";
    EXPECT_NEAR(5.0, eye.z, 0.01) << "half a second to the left, north";
    EXPECT_NEAR(kGround + 25.0, eye.y, 0.01) << "half a second up";

    f.c.freeCamera.active = 0;
    f.Frame();
    EXPECT_EQ(f.cockpitRecord, f.RecordBytes());
    EXPECT_FALSE(FreeCameraOwnsView(f.c.freeCamera));
}

// Never lower than a metre above the ground, or above a roof under it.
TEST(FreeCamera, AMetreAboveTheGroundAndTheRoofs)
{
    Free f;
    SimScenery scenery(f.host.memory);
    const WalkGeoPoint centre = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{0.0, 0.0, 30.0});
    si::Shape shed;
    shed.width = 12;
    shed.depth = 12;
    shed.height = 3;
    scenery.Add(si::Placement{static_cast<float>(centre.latitudeDeg), static_cast<float>(centre.longitudeDeg),
                              static_cast<float>(kGround)},
                shed);
    f.c.held.PilotDown = 1;
    f.Frames(60);  // 30 m down from 20 m up
    EXPECT_NEAR(kGround + 1.0, f.WrittenEye().y, 1e-3) << "on the ground";
    f.c.held.PilotDown = 0;
    f.c.held.PilotForward = 1;  // north, over the shed
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        const Vector3 eye = f.WrittenEye();
        const bool overShed = std::fabs(eye.z - 30.0) < 5.9;
        if (overShed) EXPECT_NEAR(kGround + 3.0 + 1.0, eye.y, 1e-3) << eye.z;
        EXPECT_GE(eye.y, kGround + 1.0 - 1e-6) << eye.z;
    }
}

// Carried along, the camera keeps its place in the frame of the aircraft's
// heading; left, it stays where it is in the world.
TEST(FreeCamera, CarriedKeepsItsOffsetLeftStays)
{
    for (const int carried : {1, 0}) {
        Free f;
        f.c.freeCamera.carried = carried;
        // 20 m ahead (north) of the aircraft, 80 m below it, looking at it.
        f.c.freeCamera.pose = {{kLatitude + 20.0 / 111120.0, kLongitude, kGround + 20.0}, 180.0, 0.0};
        f.Frame();
        // The aircraft 500 m east, 50 m higher, turned to heading 90.
        const WalkGeoPoint moved = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{500.0, 0.0, 0.0});
        f.Aircraft(moved.latitudeDeg, moved.longitudeDeg, kGround + 150.0, 90.0);
        f.Frame();
        const Vector3 eye = f.WrittenEye();
        if (carried != 0) {
            EXPECT_NEAR(520.0, eye.x, 0.3) << "20 m ahead of it, east now";
            EXPECT_NEAR(0.0, eye.z, 0.3);
            EXPECT_NEAR(kGround + 70.0, eye.y, 0.01) << "as far below it as before";
            EXPECT_NEAR(270.0, f.c.freeCamera.pose.heading, 1e-9) << "still looking at it";
        } else {
            EXPECT_NEAR(0.0, eye.x, 0.01);
            EXPECT_NEAR(20.0, eye.z, 0.3);
            EXPECT_NEAR(kGround + 20.0, eye.y, 0.01);
        }
    }
}

TEST(FreeCamera, SpeedStepsWithinItsLimits)
{
    struct Case { double speed; int direction; double stepped; };
    const Case cases[] = {
        {10.0, 1, 20.0}, {10.0, -1, 5.0}, {150.0, 1, 200.0}, {200.0, 1, 200.0},
        {0.6, -1, 0.5},  {0.5, -1, 0.5},  {0.0, 1, 1.0},     {std::nan(""), 1, 1.0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.stepped, SteppedFreeCameraSpeed(c.speed, c.direction)) << c.speed;
}

// The axes bound to the free camera fly their share of its speed and of the
// head keys' rates, each on a way no key holds; mouse look keeps the turn and
// pitch to itself while it is on.
TEST(FreeCamera, AxesFlyTheirShareOnTheWaysNoKeyHolds)
{
    struct Case {
        const char* what;
        FreeCameraAxes axes;
        std::int32_t HeldCommands::*held;
        int mouseLook;
        Vector3 eye;  // after a second: metres east, north, up from the start
        double heading, pitch;
    };
    const Case cases[] = {
        {"half forward", {0.5, 0, 0, 0, 0}, nullptr, 0, {5.0, 0.0, 0.0}, 90.0, 0.0},
        {"full left", {0, -1.0, 0, 0, 0}, nullptr, 0, {0.0, 10.0, 0.0}, 90.0, 0.0},
        {"a quarter up", {0, 0, 0.25, 0, 0}, nullptr, 0, {0.0, 0.0, 2.5}, 90.0, 0.0},
        {"half a turn right", {0, 0, 0, 0.5, 0}, nullptr, 0, {0.0, 0.0, 0.0}, 135.0, 0.0},
        {"past full up counts as full", {0, 0, 0, 0, -2.0}, nullptr, 0, {0.0, 0.0, 0.0}, 90.0, -60.0},
        {"the back key wins over forward", {1.0, 0, 0, 0, 0}, &HeldCommands::PilotBackward, 0, {-10.0, 0.0, 0.0}, 90.0,
         0.0},
        {"a key on another way", {1.0, 0, 0, 0, 0}, &HeldCommands::PilotUp, 0, {10.0, 0.0, 10.0}, 90.0, 0.0},
        {"the left key wins the turn", {0, 0, 0, 1.0, 0}, &HeldCommands::PilotHeadLeft, 0, {0.0, 0.0, 0.0}, 0.0, 0.0},
        {"mouse look has the turn", {0, 0, 0, 1.0, 1.0}, nullptr, 1, {0.0, 0.0, 0.0}, 90.0, 0.0},
        {"no number, no move", {std::nan(""), 0, 0, std::nan(""), 0}, nullptr, 0, {0.0, 0.0, 0.0}, 90.0, 0.0},
    };
    for (const Case& k : cases) {
        Free f;
        f.c.freeCamera.pose.heading = 90.0;  // east
        f.c.freeCamera.axes = k.axes;
        if (k.held != nullptr) f.c.held.*k.held = 1;
        f.c.mouse.mouseLook = k.mouseLook;
        f.Frames(20);  // 1 s
        const Vector3 eye = f.WrittenEye();
        EXPECT_NEAR(k.eye.x, eye.x, 0.01) << k.what;
        EXPECT_NEAR(k.eye.y, eye.z, 0.01) << k.what;
        EXPECT_NEAR(kGround + 20.0 + k.eye.z, eye.y, 0.01) << k.what;
        EXPECT_NEAR(k.heading, f.c.freeCamera.pose.heading, 1e-6) << k.what;
        EXPECT_NEAR(k.pitch, f.c.freeCamera.pose.pitch, 1e-6) << k.what;
    }
}
