// The free camera over the simulated host: flown, held above the surface,
// carried along, and its end putting the host's view back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pilot/Eyepoint.h"
#include "pilot/FreeCamera.h"
#include "pilot/MouseControl.h"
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
        PlaceFreeCamera(c.freeCamera, {{kLatitude, kLongitude, kGround + 20.0}, 0.0, 0.0, 0.0});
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
        if (overShed) {
            EXPECT_NEAR(kGround + 3.0 + 1.0, eye.y, 1e-3) << eye.z;
        }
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
        f.c.freeCamera.pose = {{kLatitude + 20.0 / 111120.0, kLongitude, kGround + 20.0}, 180.0, 0.0, 0.0};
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
            EXPECT_NEAR(270.0, f.c.freeCamera.pose.heading, 1e-6) << "still looking at it";
        } else {
            EXPECT_NEAR(0.0, eye.x, 0.01);
            EXPECT_NEAR(20.0, eye.z, 0.3);
            EXPECT_NEAR(kGround + 20.0, eye.y, 0.01);
        }
    }
}

namespace {

double Distance(const Vector3& a, const Vector3& b) { return Length(a - b); }

// The written eye's steps over n frames: the largest and the average.
struct Steps {
    double largest, total;
    int count;
};

Steps Glide(Free& f, int frames, Vector3& eye)
{
    Steps s{0.0, 0.0, 0};
    for (int i = 0; i < frames; ++i) {
        f.Frame();
        if (!FreeCameraOwnsView(f.c.freeCamera)) break;
        const Vector3 next = f.WrittenEye();
        const double d = Distance(eye, next);
        s.largest = std::fmax(s.largest, d);
        s.total += d;
        ++s.count;
        eye = next;
    }
    return s;
}

}  // namespace

// The camera glides in from the eye the user saw to its own place (here one a
// view file kept, 30 m east) and, when it is switched off, out to the eye of
// the view it left, over the transition time, setting off and arriving at
// rest: no frame's step more than twice the average. Its zoom glides alike.
// The view then comes back as it was; with no time to glide, it cuts.
TEST(FreeCamera, GlidesInFromTheSeenEyeAndOutToTheViewItLeft)
{
    Free f;
    f.c.head.transitionSeconds = 0.5;
    const FreeCameraPose seen = f.c.freeCamera.pose;  // 20 m above the ground at the start point
    const WalkGeoPoint east = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{30.0, 0.0, 0.0});
    PlaceFreeCamera(f.c.freeCamera, {{east.latitudeDeg, east.longitudeDeg, kGround + 20.0}, 90.0, 0.0, 0.0});
    StartFreeCameraGlideIn(f.c.freeCamera, seen, 2.0, 0.5);
    Vector3 eye{0.0, kGround + 20.0, 0.0};
    const Steps in = Glide(f, 10, eye);  // 0.5 s
    EXPECT_EQ(10, in.count);
    EXPECT_NEAR(30.0, in.total, 0.05) << "all the way east";
    EXPECT_LE(in.largest, 2.0 * in.total / in.count);
    EXPECT_NEAR(30.0, eye.x, 1e-4) << "at the camera's own place once the glide is over";
    EXPECT_EQ(64, f.scene.Record<std::int16_t>(view_record::kSpotZoom)) << "from the seen zoom 2 to 1";

    f.c.freeCamera.active = 0;
    StartFreeCameraGlideOut(f.c.freeCamera, 0.5);
    const Steps out = Glide(f, 20, eye);
    EXPECT_EQ(9, out.count) << "the tenth frame puts the view back";
    EXPECT_LE(out.largest, 2.0 * out.total / out.count);
    const Vector3 aircraft{0.0, kGround + 100.0, 0.0};
    EXPECT_LT(Distance(eye, aircraft), out.largest) << "the last glided frame a step from the cockpit's eye";
    EXPECT_EQ(f.cockpitRecord, f.RecordBytes());

    // No transition time: in and out at once.
    f.c.freeCamera.active = 1;
    StartFreeCameraGlideIn(f.c.freeCamera, seen, 1.0, 0.0);
    f.Frame();
    EXPECT_NEAR(30.0, f.WrittenEye().x, 1e-4);
    f.c.freeCamera.active = 0;
    StartFreeCameraGlideOut(f.c.freeCamera, 0.0);
    f.Frame();
    EXPECT_EQ(f.cockpitRecord, f.RecordBytes());
}

namespace {

// The axes of a frame at pitch p (positive down), heading h and bank b, in
// the local frame (x east, y up, z north), written out in full.
struct Axes {
    Vector3 right, up, forward;
};

Axes AxesOf(double pitch, double heading, double bank)
{
    const double p = pitch * kDegreesToRadians, h = heading * kDegreesToRadians, b = bank * kDegreesToRadians;
    const double sp = std::sin(p), cp = std::cos(p), sh = std::sin(h), ch = std::cos(h), sb = std::sin(b), cb = std::cos(b);
    return {{ch * cb + sh * sp * sb, cp * sb, ch * sp * sb - sh * cb},
            {-ch * sb + sh * sp * cb, cp * cb, ch * sp * cb + sh * sb},
            {cp * sh, -sp, cp * ch}};
}

// v in the frame of those axes: x right, y up, z forward.
Vector3 InFrame(const Axes& a, const Vector3& v) { return {Dot(v, a.right), Dot(v, a.up), Dot(v, a.forward)}; }

}  // namespace

// Carried along, the camera keeps its place and its look in the aircraft's
// whole frame: whichever way the aircraft pitches, turns and banks, the
// camera's offset and its forward and up axes seen from the aircraft stay.
TEST(FreeCamera, CarriedKeepsItsPlaceAndLookInTheAircraftsFrame)
{
    struct Case { double north, east, up, pitch, heading, bank; };
    const Case cases[] = {
        {0, 0, 0, -10, 0, 0},     // nose up
        {0, 0, 0, 0, 0, 30},      // banked
        {40, 25, 10, -15, 120, -45},
        {-60, 80, -5, 20, 270, 60},
        {5, -5, 0, 5, 350, 170},  // nearly upside down
    };
    for (const Case& k : cases) {
        Free f;
        f.c.freeCamera.carried = 1;
        // The aircraft level and north; the camera 10 m behind it, 3 m above, 2 m right, looking a little aside and down.
        f.Aircraft(kLatitude, kLongitude, kGround + 100.0, 0.0);
        const WalkGeoPoint start = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{2.0, 0.0, -10.0});
        f.c.freeCamera.pose = {{start.latitudeDeg, start.longitudeDeg, kGround + 103.0}, 20.0, 5.0, 0.0};
        f.Frame();
        const Axes camera0 = AxesOf(5.0, 20.0, 0.0);
        const Vector3 offset0{2.0, 3.0, -10.0};

        const WalkGeoPoint moved = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{k.east, 0.0, k.north});
        f.Aircraft(moved.latitudeDeg, moved.longitudeDeg, kGround + 100.0 + k.up, k.heading);
        f.flight.pitch = k.pitch;
        f.flight.bank = k.bank;
        f.Frame();
        const Axes aircraft = AxesOf(k.pitch, k.heading, k.bank);
        const Vector3 eye = f.WrittenEye();
        const Vector3 offset = InFrame(aircraft, Vector3{eye.x - k.east, eye.y - (kGround + 100.0 + k.up), eye.z - k.north});
        const FreeCameraPose& p = f.c.freeCamera.pose;
        const Axes camera = AxesOf(p.pitch, p.heading, p.bank);
        const Vector3 forward = InFrame(aircraft, camera.forward), up = InFrame(aircraft, camera.up);
        const Vector3 forward0 = camera0.forward, up0 = camera0.up;  // the aircraft was level, heading north
        const char* axis[] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            const double* o = &offset.x;
            const double* o0 = &offset0.x;
            EXPECT_NEAR(o0[i], o[i], 0.05) << "place, " << axis[i] << ", case " << k.pitch << "/" << k.heading << "/" << k.bank;
            EXPECT_NEAR((&forward0.x)[i], (&forward.x)[i], 1e-6) << "forward, " << axis[i] << ", case " << k.bank;
            EXPECT_NEAR((&up0.x)[i], (&up.x)[i], 1e-6) << "up, " << axis[i] << ", case " << k.bank;
        }
    }
}

// Carried by a banked aircraft the camera banks with it; left in the world
// it stays where it is and levels over the transition time, eased.
TEST(FreeCamera, LeftInTheWorldABankedCameraLevels)
{
    Free f;
    f.c.head.transitionSeconds = 0.5;
    f.c.freeCamera.carried = 1;
    f.Frame();
    f.flight.bank = 30.0;
    f.Frame();
    ASSERT_NEAR(30.0, f.c.freeCamera.pose.bank, 1e-9);
    const Vector3 eye = f.WrittenEye();
    f.c.freeCamera.carried = 0;
    double last = 30.0, largest = 0.0;
    for (int i = 0; i < 10; ++i) {
        f.Frame();
        const double bank = f.c.freeCamera.pose.bank;
        EXPECT_LT(bank, last) << "frame " << i;
        largest = std::fmax(largest, last - bank);
        last = bank;
    }
    EXPECT_EQ(0.0, last) << "level once the transition time is over";
    EXPECT_LE(largest, 2.0 * 30.0 / 10) << "eased: no step more than twice the average";
    EXPECT_LT(Distance(eye, f.WrittenEye()), 1e-6) << "where it was";
}

// Carried by an aircraft that keeps still, the camera keeps still: nothing
// gathers from frame to frame (an hour at 30 frames a second).
TEST(FreeCamera, CarriedByAStillAircraftItDoesNotDrift)
{
    Free f;
    f.c.freeCamera.carried = 1;
    f.flight.pitch = -8.0;
    f.flight.bank = 25.0;
    f.Aircraft(kLatitude, kLongitude, kGround + 100.0, 250.0);
    f.c.freeCamera.pose.heading = 200.0;
    f.c.freeCamera.pose.pitch = 10.0;
    f.Frames(2);  // the first frame takes its place, the second carries it
    const FreeCameraPose start = f.c.freeCamera.pose;
    for (int i = 0; i < 108000; ++i) f.Frame(1.0 / 30.0);
    const FreeCameraPose& p = f.c.freeCamera.pose;
    EXPECT_NEAR(start.heading, p.heading, 1e-9);
    EXPECT_NEAR(start.pitch, p.pitch, 1e-9);
    EXPECT_NEAR(start.bank, p.bank, 1e-9);
    EXPECT_NEAR(0.0, Distance(GeoToLocal(start.eye, p.eye), Vector3{0.0, 0.0, 0.0}), 1e-6);
}

// Carried along, the mouse still turns the camera: the turn stays, and the
// camera goes on turning with the aircraft from there.
TEST(FreeCamera, CarriedTheMouseStillTurnsIt)
{
    Free f;
    f.c.head.zoom = 1.0;  // looking is 0.15 degrees a pixel at zoom 1
    f.c.freeCamera.carried = 1;
    f.Frames(2);
    ApplyMouseDelta(f.c, kViewKindWalking, 100.0, 0.0);
    f.Frames(2);
    EXPECT_NEAR(15.0, f.c.freeCamera.pose.heading, 1e-9);
    f.flight.heading = 30.0;
    f.Frame();
    EXPECT_NEAR(45.0, f.c.freeCamera.pose.heading, 1e-6);
}

// A frame whose aircraft has no attitude (a host that gives NaN) leaves the
// carried camera where it is, and the next frames carry it on from there.
TEST(FreeCamera, ACarrierWithoutAnAttitudeIsNotFollowed)
{
    Free f;
    f.c.freeCamera.carried = 1;
    f.Frame();
    f.flight.bank = std::nan("");
    f.Frame();
    const Vector3 kept = f.WrittenEye();
    EXPECT_LT(Distance(Vector3{0.0, kGround + 20.0, 0.0}, kept), 1e-6);
    f.flight.bank = 0.0;
    f.Frame();
    EXPECT_LT(Distance(kept, f.WrittenEye()), 1e-6) << "where it was left";
    const WalkGeoPoint moved = OffsetGeoPosition({kLatitude, kLongitude, 0.0}, Vector3{0.0, 0.0, 50.0});
    f.Aircraft(moved.latitudeDeg, moved.longitudeDeg, kGround + 100.0, 0.0);
    f.Frame();
    EXPECT_NEAR(50.0, f.WrittenEye().z, 0.01) << "and carried on";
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
