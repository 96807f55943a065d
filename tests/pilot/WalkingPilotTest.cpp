// The walking pilot over the simulated host: stepping out and back in, the
// keys, the fall and the step up, and every host field it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pilot/Eyepoint.h"
#include "math/EyepointMath.h"
#include "host/ViewRecord.h"
#include "pilot/WalkingPilot.h"
#include "simhost/SimScenery.h"

using namespace orbisight;
using namespace orbisight::sim;
namespace si = scenery_image;
namespace wr = orbisight::walker_record;

namespace {

// Single-precision exact, so that scenery placed here lies exactly here.
constexpr double kLatitude = 47.5;
constexpr double kLongitude = -122.25;
constexpr double kGround = 131.0;

// Undoes one fraction and integer pair of EncodeGeoPosition. The integer word is truncated toward
// zero and the fraction belongs to the magnitude, so below zero the fraction is subtracted:
// integer -111130 with fraction 2250542075 gives about -111130.524. The sign comes from the
// integer word alone, so a negative value must be -1 or less to decode correctly.
double Decode(std::uint32_t fraction, std::uint32_t integer)
{
    const double whole = static_cast<std::int32_t>(integer);
    const double part = fraction / 4294967295.0;
    return whole < 0 ? whole - part : whole + part;
}

struct Walker {
    static constexpr HostAddress kBlock = 0x52000000;

    SimHost host;
    SimScene scene{host};
    PilotController& c = host.module.pilot;
    std::vector<std::uint8_t> cockpitRecord;

    Walker()
    {
        ScanHostModules(host.memory, c.host);
        host.memory.Map(kBlock, 0x200);
        scene.SetRecord<std::uint32_t>(wr::kPositionBlock, kBlock);
        scene.SetRecord<std::int32_t>(wr::kWidth, 800);
        scene.SetRecord<std::int32_t>(wr::kHeight, 600);
        scene.SetRecord<std::int32_t>(view_record::kHostOwned, 41);
        SetAircraft(kLatitude, kLongitude, 0.0, kGround);
        cockpitRecord = RecordBytes();
        c.walker.walkingActive = 1;
        c.walker.walkSpeed = 5.0;
    }
    void SetAircraft(double latitude, double longitude, double heading, double ground)
    {
        auto& v = host.services.values;
        v[0x47] = latitude * kHostLatitudeUnitsPerDegree;
        v[0x48] = longitude / 360.0 * 281474976710656.0;
        v[0x56] = heading;
        v[0x02] = ground * 256.0;
    }
    int Frame(double step = 0.05)
    {
        c.frameStep = step;
        c.updateTime += step;
        const EyepointContext context{host.memory, host.services, host.random, host.module.flight};
        return UpdateWalkingPilot(context, c);
    }
    void Frames(int n, double step = 0.05)
    {
        for (int i = 0; i < n; ++i) Frame(step);
    }
    std::vector<std::uint8_t> RecordBytes()
    {
        std::vector<std::uint8_t> bytes(kViewRecordSize);
        host.memory.Read(SimScene::kViewRecord, bytes.data(), kViewRecordSize);
        return bytes;
    }
    // The pilot's feet in metres from the aircraft: x east, z north.
    Vector3 FromAircraft()
    {
        return GeoToLocal(WalkGeoPoint{c.walker.walkPosition.latitudeDeg, c.walker.walkPosition.longitudeDeg, 0.0},
                          WalkGeoPoint{kLatitude, kLongitude, 0.0});
    }
    // The eye as the record's +0xBC words give it.
    WalkGeoPoint WrittenEye()
    {
        std::uint32_t w[6];
        for (std::uint32_t i = 0; i < 6; ++i) w[i] = scene.Record<std::uint32_t>(wr::kEyePosition + 4 * i);
        return WalkGeoPoint{Decode(w[0], w[1]) / kHostLatitudeUnitsPerDegree,
                            Decode(w[2], w[3]) / kWalkUnitsPerDegreeLongitude, Decode(w[4], w[5])};
    }
    double EyeAboveFeet() { return WrittenEye().altitudeM - c.walker.walkPosition.altitudeM; }
};

TEST(WalkingPilot, StepsOutTenMetresLeftAndAheadOfTheAircraft)
{
    struct Case {
        double heading;
        Vector3 expected;  // east, -, north
    };
    for (const Case& k : {Case{0.0, {-10.0, 0.0, 10.0}}, Case{90.0, {10.0, 0.0, 10.0}}, Case{180.0, {10.0, 0.0, -10.0}}}) {
        Walker w;
        w.SetAircraft(kLatitude, kLongitude, k.heading, kGround);
        w.host.services.tokensRead.clear();
        ASSERT_EQ(w.Frame(), 1);
        const Vector3 d = w.FromAircraft();
        EXPECT_NEAR(d.x, k.expected.x, 1e-3) << k.heading;
        EXPECT_NEAR(d.z, k.expected.z, 1e-3) << k.heading;
        EXPECT_EQ(w.c.walker.walkPosition.altitudeM, kGround);
        EXPECT_EQ(w.c.walker.walkBodyAngles.y, k.heading);
        EXPECT_EQ(w.c.walker.walkZoom, 1.0);
        EXPECT_EQ(w.host.services.tokensRead, (std::vector<std::uint32_t>{0x47, 0x48, 0x56, 0x02}));
        EXPECT_EQ(w.scene.ViewKind(), kViewKindWalking);
        EXPECT_EQ(std::memcmp(w.c.walker.savedViewRecord, w.cockpitRecord.data(), kViewRecordSize), 0);
        // The host is read once, at stepping out.
        w.host.services.tokensRead.clear();
        w.Frames(3);
        EXPECT_TRUE(w.host.services.tokensRead.empty());
    }
}

// Where the walker steps out, in the absolute degrees it works in and hands
// the host (the record's position block) and that scenery is placed in, from
// the aircraft's own degrees. The walker turns the host's latitude variable
// into degrees: a scale that differs from the host's by a part in a million
// puts it metres from the door, more the farther from the equator. (The eye
// words go back in the host's units with the same scale, so they alone cannot
// show it.)
TEST(WalkingPilot, StepsOutBesideTheDoorAtAnyLatitude)
{
    for (const double latitude : {0.0, 47.0, 70.0}) {
        Walker w;
        w.SetAircraft(latitude, kLongitude, 0.0, kGround);
        ASSERT_EQ(w.Frame(), 1);
        HostMemory& m = w.host.memory;
        const WalkGeoPoint block{m.Get<double>(Walker::kBlock + wr::kBlockLatitude),
                                 m.Get<double>(Walker::kBlock + wr::kBlockLongitude), 0.0};
        const Vector3 d = GeoToLocal(block, WalkGeoPoint{latitude, kLongitude, 0.0});
        EXPECT_NEAR(d.x, -10.0, 0.5) << latitude << ": 10 m to the left (west)";
        EXPECT_NEAR(d.z, 10.0, 0.5) << latitude << ": and 10 m ahead (north)";
        EXPECT_NEAR(w.WrittenEye().latitudeDeg, block.latitudeDeg, 1e-9) << latitude << ": the eye words agree";
    }
}

// A rotation that was not finite when the pilot stepped out (the host was
// rebuilding its record) is not put back over the one the host has now; the
// rest of the saved record is.
TEST(WalkingPilot, StepsBackInWithoutTheSavedRotationWhenItWasNotFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {nan, inf, -inf}) {
        Walker w;
        w.scene.SetRecord<float>(view_record::RotationAt(1, 2), bad);
        w.scene.SetRecord<std::int16_t>(view_record::kZoom, 96);
        w.Frames(5);
        ASSERT_EQ(w.scene.ViewKind(), kViewKindWalking);
        const float repaired[3][3] = {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
        w.scene.SetViewRotation(repaired);
        w.c.walker.walkingActive = 0;
        ASSERT_EQ(w.Frame(), 1);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(w.scene.Record<float>(view_record::RotationAt(row, column)), repaired[row][column])
                    << bad << " " << row << column;
            }
        }
        EXPECT_EQ(w.scene.ViewKind(), kViewKindVirtualCockpit);
        EXPECT_EQ(w.scene.Record<std::int16_t>(view_record::kZoom), 96);
        EXPECT_EQ(w.c.walker.walkingStarted, 0);
    }
}

TEST(WalkingPilot, StepsBackInToTheRecordExactlyAsSaved)
{
    Walker w;
    w.c.held.PilotForward = 1;
    w.Frames(10);
    ASSERT_EQ(w.scene.ViewKind(), kViewKindWalking);
    w.scene.SetRecord<std::int32_t>(view_record::kHostOwned, 99);  // the host's own, moving on
    w.c.walker.walkingActive = 0;
    ASSERT_EQ(w.Frame(), 1);
    std::vector<std::uint8_t> expected = w.cockpitRecord;
    const std::int32_t hostOwned = 99;
    std::memcpy(expected.data() + view_record::kHostOwned, &hostOwned, 4);
    EXPECT_EQ(w.RecordBytes(), expected);
    EXPECT_EQ(w.c.walker.walkingStarted, 0);
    // Nothing more is written while the mode is off.
    const int writes = w.host.memory.writes;
    w.Frames(3);
    EXPECT_EQ(w.host.memory.writes, writes);
}

// The block behind the record's +0x118 is the host's: it may move it (or take
// it away) while the pilot walks. The walker writes the block the host's
// record points to now, never the one it pointed to at step-out, and leaves
// the host's pointer as the host set it, walking and stepping back in.
TEST(WalkingPilot, WritesTheBlockTheHostPointsToNow)
{
    constexpr HostAddress kMoved = 0x53000000;
    constexpr HostAddress kSmall = 0x54000000;  // too small for the walker's fields: not written
    struct Case { const char* name; HostAddress pointer; bool written; };
    const Case cases[] = {
        {"moved", kMoved, true},
        {"taken away", 0, false},
        {"too small", kSmall, false},
        {"unmapped", 0x55000000, false},
    };
    for (const Case& t : cases) {
        Walker w;
        w.host.memory.Map(kMoved, 0x200);
        w.host.memory.Map(kSmall, wr::kBlockSpan - 8);
        w.c.held.PilotForward = 1;
        w.Frames(5);
        ASSERT_EQ(w.scene.ViewKind(), kViewKindWalking) << t.name;
        const double oldLatitude = w.host.memory.Get<double>(Walker::kBlock + wr::kBlockLatitude);
        ASSERT_NE(0.0, oldLatitude) << t.name;
        w.scene.SetRecord<std::uint32_t>(wr::kPositionBlock, t.pointer);
        const int faults = w.host.memory.faults;
        w.Frames(5);
        EXPECT_EQ(t.pointer, w.scene.Record<std::uint32_t>(wr::kPositionBlock)) << t.name << ": the host's pointer";
        EXPECT_EQ(oldLatitude, w.host.memory.Get<double>(Walker::kBlock + wr::kBlockLatitude))
            << t.name << ": the old block is the host's to reuse";
        EXPECT_EQ(faults, w.host.memory.faults) << t.name;
        if (t.written) {
            EXPECT_EQ(w.c.walker.walkPosition.latitudeDeg, w.host.memory.Get<double>(t.pointer + wr::kBlockLatitude))
                << t.name;
            EXPECT_NE(0, w.host.memory.Get<std::int32_t>(t.pointer + wr::kBlockTileYWord)) << t.name;
        }
        for (std::uint32_t at = 0; at < wr::kBlockSpan - 8; at += 8) {
            EXPECT_EQ(0.0, w.host.memory.Get<double>(kSmall + at)) << t.name << " +" << at;
        }
        w.c.walker.walkingActive = 0;
        w.Frame();
        EXPECT_EQ(t.pointer, w.scene.Record<std::uint32_t>(wr::kPositionBlock)) << t.name << ": stepped back in";
    }
}

TEST(WalkingPilot, WalksItsSpeedPerSecondWhateverTheFrameRate)
{
    for (int fps : {20, 60}) {
        Walker w;
        w.SetAircraft(kLatitude, kLongitude, 30.0, kGround);
        w.Frame(1.0 / fps);
        const Vector3 start = w.FromAircraft();
        w.c.held.PilotForward = 1;
        w.Frames(fps, 1.0 / fps);
        const Vector3 d = w.FromAircraft() - start;
        EXPECT_NEAR(d.x, 5.0 * std::sin(30.0 * kDegreesToRadians), 1e-3) << fps;
        EXPECT_NEAR(d.z, 5.0 * std::cos(30.0 * kDegreesToRadians), 1e-3) << fps;
        w.c.held.PilotForward = 0;
        w.c.held.PilotStepLeft = 1;
        const Vector3 before = w.FromAircraft();
        w.Frames(fps, 1.0 / fps);
        const Vector3 side = w.FromAircraft() - before;
        EXPECT_NEAR(side.x, -5.0 * std::cos(30.0 * kDegreesToRadians), 1e-3) << fps;
        EXPECT_NEAR(side.z, 5.0 * std::sin(30.0 * kDegreesToRadians), 1e-3) << fps;
    }
}

TEST(WalkingPilot, ASpeedOfZeroIsFive)
{
    Walker w;
    w.c.walker.walkSpeed = 0.0;
    w.Frame(0.1);
    w.c.held.PilotBackward = 1;
    const Vector3 start = w.FromAircraft();
    w.Frames(10, 0.1);
    EXPECT_NEAR((w.FromAircraft() - start).z, -5.0, 1e-3);
    EXPECT_EQ(w.c.walker.walkSpeed, 5.0);
}

TEST(WalkingPilot, TheEyeBobsThreeCentimetresWhileWalking)
{
    Walker w;
    w.Frame();
    w.c.held.PilotForward = 1;
    double highest = 0, lowest = 0;
    for (int i = 0; i < 40; ++i) {
        w.Frame();
        const double bob = std::sin(w.c.updateTime * 600.0 * kDegreesToRadians) * 0.03;
        EXPECT_NEAR(w.EyeAboveFeet(), 1.7 + bob, 1e-6);
        highest = std::fmax(highest, bob);
        lowest = std::fmin(lowest, bob);
    }
    EXPECT_GT(highest, 0.029);
    EXPECT_LT(lowest, -0.029);
    // Standing still, the bob is multiplied by twice the frame step each frame.
    w.c.held.PilotForward = 0;
    const double last = w.c.walker.walkBob;
    w.Frame(0.05);
    EXPECT_DOUBLE_EQ(w.c.walker.walkBob, last * 0.1);
}

TEST(WalkingPilot, EyeHeightCrouchAndTheLowestEye)
{
    Walker w;
    w.Frame();
    EXPECT_NEAR(w.EyeAboveFeet(), 1.7, 1e-6);
    w.c.held.PilotDown = 1;
    w.Frame(0.05);
    // Below 1.7 for the rest of this frame, back to 1.7 at the start of the next.
    EXPECT_NEAR(w.c.walker.walkEyeHeight, 1.45, 1e-12);
    EXPECT_NEAR(w.EyeAboveFeet(), 1.45, 1e-6);
    w.Frame(0.05);
    EXPECT_NEAR(w.c.walker.walkEyeHeight, 1.45, 1e-12);
    w.c.held.PilotDown = 0;
    w.c.held.PilotUp = 1;
    w.Frames(4, 0.05);
    EXPECT_NEAR(w.c.walker.walkEyeHeight, 2.7, 1e-12);
    w.c.held.PilotUp = 0;
    w.c.held.PilotCrouch = 1;
    w.Frame();
    EXPECT_NEAR(w.EyeAboveFeet(), 0.75, 1e-6);
}

TEST(WalkingPilot, HeadAndTiltKeysAndTheirLimits)
{
    struct Case {
        std::int32_t HeldCommands::*key;
        double WalkerState::*field;  // nullptr: the heading
        double start, expected;
    };
    const Case cases[] = {
        // Held for 2 s at 0.1 s a frame.
        {&HeldCommands::PilotHeadUp, &WalkerState::walkHeadPitch, 0, -60},
        {&HeldCommands::PilotHeadDown, &WalkerState::walkHeadPitch, 0, 60},
        {&HeldCommands::PilotTiltRight, &WalkerState::walkTilt, 0, -60},
        {&HeldCommands::PilotTiltLeft, &WalkerState::walkTilt, 0, 60},
        {&HeldCommands::PilotHeadRight, nullptr, 10, 190},  // 90 degrees a second, no limit
        {&HeldCommands::PilotHeadLeft, nullptr, 10, -170},
        // A limit is applied only by the key pushing toward it: from beyond
        // the other limit the head moves back at its rate.
        {&HeldCommands::PilotHeadUp, &WalkerState::walkHeadPitch, 80, 80 - 120},
        {&HeldCommands::PilotHeadDown, &WalkerState::walkHeadPitch, -80, -80 + 120},
        {&HeldCommands::PilotTiltRight, &WalkerState::walkTilt, 100, 100 - 120},
        {&HeldCommands::PilotTiltLeft, &WalkerState::walkTilt, -100, -100 + 120},
    };
    for (const Case& k : cases) {
        Walker w;
        w.Frame(0.1);
        if (k.field != nullptr) {
            w.c.walker.*k.field = k.start;
        } else {
            w.c.walker.walkBodyAngles.y = k.start;
        }
        w.c.held.*k.key = 1;
        w.Frames(20, 0.1);
        const double value = k.field != nullptr ? w.c.walker.*k.field : w.c.walker.walkBodyAngles.y;
        EXPECT_NEAR(value, k.expected, 1e-9) << "start " << k.start;
    }
}

TEST(WalkingPilot, WritesTheEyeTheViewAndTheHostsGlobalEye)
{
    Walker w;
    w.Frame();
    w.c.walker.walkHeadPitch = 30.0;
    w.c.walker.walkBodyAngles.y = 45.0;
    w.c.walker.walkTilt = -15.0;
    w.c.walker.walkZoom = 2.0;
    w.scene.SetRecord<std::int32_t>(view_record::kLookDirection, 3);
    w.Frame();

    const WalkGeoPoint eye{w.c.walker.walkPosition.latitudeDeg, w.c.walker.walkPosition.longitudeDeg, kGround + 1.7};
    const GeoPositionWords words = EncodeGeoPosition(eye);
    for (std::uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(w.scene.Record<std::uint32_t>(wr::kEyePosition + 4 * i), words.words[i]) << i;
        EXPECT_EQ(w.scene.Record<std::uint32_t>(wr::kEyePositionCopy + 4 * i), words.words[i]) << i;
        EXPECT_EQ(w.host.memory.Get<std::uint32_t>(w.c.host.globalEyePosition + 4 * i), words.words[i]) << i;
    }
    const GeoAngleWords angles = EncodeGeoAngles(0.0, 45.0, 0.0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.host.memory.Get<std::uint32_t>(w.c.host.globalEyeOrientation + 4 * i), angles.words[i]);
    }
    EXPECT_EQ(w.scene.Record<std::int32_t>(wr::kHeadPitch), 5461);  // 30 / 360 x 65535, truncated
    EXPECT_EQ(w.scene.Record<std::int32_t>(wr::kHeading), 8191);
    EXPECT_EQ(w.scene.Record<std::int32_t>(wr::kTilt), -2730);
    EXPECT_EQ(w.scene.Record<std::int16_t>(view_record::kSpotZoom), 128);
    EXPECT_EQ(w.scene.Record<std::int32_t>(view_record::kLookDirection), 0);
    EXPECT_EQ(w.scene.Record<std::int32_t>(view_record::kHostOwned), 41);

    const double k = kDegreesToRadians;
    const Matrix4 f = MatrixMultiply(MatrixMultiply(RotationMatrixY(45 * k), RotationMatrixX(30 * k)),
                                     RotationMatrixZ(-15 * k));
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(w.scene.Record<float>(view_record::RotationAt(r, col)), f.m[r][col]) << r << col;
        }
    }
    const Matrix4 p = MatrixMultiply(MatrixMultiply(RotationMatrixY(-(45 * k)), RotationMatrixX(-(30 * k))),
                                     ScaleMatrix(1.0, 800.0 / 600.0, 0.25));
    Matrix4 written{};
    w.host.memory.Read(w.c.host.g3dProjection, &written, sizeof written);
    EXPECT_EQ(std::memcmp(&written, &p, sizeof p), 0);

    SimMemory& m = w.host.memory;
    EXPECT_EQ(m.Get<double>(Walker::kBlock + wr::kBlockLatitude), eye.latitudeDeg);
    EXPECT_EQ(m.Get<double>(Walker::kBlock + wr::kBlockLongitude), eye.longitudeDeg);
    EXPECT_DOUBLE_EQ(m.Get<double>(Walker::kBlock + wr::kBlockAltitude), eye.altitudeM / 1000.0);
    const double tileX = (eye.longitudeDeg + 180.0) / 360.0 * 0.75;
    const double tileY = (1.0 - (eye.latitudeDeg + 90.0) / 180.0) * 0.5;
    EXPECT_EQ(m.Get<double>(Walker::kBlock + wr::kBlockTileX), tileX);
    EXPECT_EQ(m.Get<double>(Walker::kBlock + wr::kBlockTileY), tileY);
    EXPECT_EQ(m.Get<std::int32_t>(Walker::kBlock + wr::kBlockTileXWord), static_cast<std::int32_t>(tileX * 1073741824.0));
    EXPECT_EQ(m.Get<std::int32_t>(Walker::kBlock + wr::kBlockTileYWord), static_cast<std::int32_t>(tileY * 1073741824.0));
    EXPECT_EQ(m.faults, 0);
}

TEST(WalkingPilot, WritesSkippedWhereTheHostHasNoPlace)
{
    Walker w;
    w.scene.SetRecord<std::uint32_t>(wr::kPositionBlock, 0);
    w.scene.SetRecord<std::int32_t>(wr::kHeight, 0);  // no projection from a view of no height
    w.c.host.globalEyePosition = 0;
    w.c.host.globalEyeOrientation = 0x5F000000;  // not mapped
    Matrix4 before{};
    w.host.memory.Read(w.c.host.g3dProjection, &before, sizeof before);
    w.Frame();
    Matrix4 after{};
    w.host.memory.Read(w.c.host.g3dProjection, &after, sizeof after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(w.scene.ViewKind(), kViewKindWalking);
    // The unmapped address must be recognised without an access that counts as a fault, and the
    // other writes still go ahead.
    EXPECT_EQ(w.host.memory.faults, 0);
}

TEST(WalkingPilot, WithoutAnActiveViewNothingHappens)
{
    Walker w;
    w.scene.SetViewKind(7);
    w.c.walker.walkEyeHeight = 0.0;
    EXPECT_EQ(w.Frame(), 0);
    EXPECT_EQ(w.c.walker.walkingStarted, 0);
    EXPECT_EQ(w.c.walker.walkEyeHeight, 0.0);
    w.scene.SetViewKind(kViewKindVirtualCockpit);
    w.c.walker.walkingActive = 0;
    EXPECT_EQ(w.Frame(), 1);
    EXPECT_EQ(w.c.walker.walkEyeHeight, 1.7);  // also while the mode is off
}

TEST(WalkingPilot, ARecalledPresetKeepsItsPlace)
{
    Walker w;
    w.c.walker.walkingPresetPending = 1;
    w.c.walker.walkPosition = WalkGeoPoint{kLatitude + 0.001, kLongitude, 140.0};
    w.c.walker.walkBodyAngles = Vector3{0.0, 200.0, 0.0};
    w.c.walker.walkZoom = 1.5;
    w.Frame();
    EXPECT_EQ(w.c.walker.walkingPresetPending, 0);
    EXPECT_EQ(w.c.walker.walkPosition.latitudeDeg, kLatitude + 0.001);
    EXPECT_EQ(w.c.walker.walkBodyAngles.y, 200.0);
    EXPECT_EQ(w.c.walker.walkZoom, 1.5);
    // Above the ground read at stepping out, so it falls.
    EXPECT_NEAR(w.c.walker.walkPosition.altitudeM, 139.5, 1e-9);
}

TEST(WalkingPilot, StepsOntoARoofAtOnceAndFallsOffItsEdgeAtTenMetresASecond)
{
    Walker w;
    SimScenery scenery(w.host.memory);
    w.SetAircraft(kLatitude, kLongitude, 0.0, kGround);
    w.Frame();
    // A roof 20 m up whose southern edge is 5 m north of the pilot.
    const WalkGeoPoint start = w.c.walker.walkPosition;
    const WalkGeoPoint centre = OffsetGeoPosition(start, Vector3{0.0, 0.0, 15.0});
    si::Shape roof;
    roof.width = 20;
    roof.depth = 20;
    roof.height = 20;
    scenery.Add(si::Placement{static_cast<float>(centre.latitudeDeg), static_cast<float>(centre.longitudeDeg),
                              static_cast<float>(kGround)},
                roof);
    w.c.held.PilotForward = 1;
    int frame = 0;
    while (w.c.walker.walkPosition.altitudeM < kGround + 10.0 && frame < 100) {
        w.Frame();
        ++frame;
    }
    // Onto the roof in one frame, about 1 s (5 m) after starting.
    EXPECT_NEAR(w.c.walker.walkPosition.altitudeM, kGround + 20.0, 1e-3);
    EXPECT_NEAR(frame, 20, 2);
    EXPECT_NEAR(w.EyeAboveFeet(), 1.7 + w.c.walker.walkBob, 1e-6);
    // Across it (20 m, 4 s), then off the northern edge.
    frame = 0;
    while (w.c.walker.walkPosition.altitudeM > kGround + 19.99 && frame < 200) {
        w.Frame();
        ++frame;
    }
    EXPECT_NEAR(frame, 80, 2);
    // The roof's plane is tangent at its placement: 10 m off it, the probe's
    // frame sees it 8 micrometres lower.
    EXPECT_NEAR(w.c.walker.walkPosition.altitudeM, kGround + 19.5, 1e-4);
    w.c.held.PilotForward = 0;
    int falling = 1;
    while (w.c.walker.walkPosition.altitudeM > kGround && falling < 100) {
        const double before = w.c.walker.walkPosition.altitudeM;
        w.Frame();
        EXPECT_NEAR(before - w.c.walker.walkPosition.altitudeM, 0.5, 1e-4);
        ++falling;
    }
    EXPECT_EQ(falling, 40);  // 20 m at 10 m/s: 2 s of 0.05 s frames
    EXPECT_EQ(w.c.walker.walkPosition.altitudeM, kGround);
}

TEST(WalkingPilot, NonFiniteHostValuesNeverReachTheHost)
{
    Walker w;
    w.host.services.values[0x47] = std::numeric_limits<double>::quiet_NaN();
    const int writes = w.host.memory.writes;
    EXPECT_EQ(w.Frame(), 1);
    EXPECT_EQ(w.c.walker.walkingStarted, 0);  // stepping out waits for values that place the pilot
    EXPECT_EQ(w.host.memory.writes, writes);
    w.SetAircraft(kLatitude, kLongitude, 0.0, kGround);
    w.Frame();
    ASSERT_EQ(w.c.walker.walkingStarted, 1);

    // An infinite speed (a setting of 1e309): the pilot stays where it was.
    const WalkGeoPoint good = w.c.walker.walkPosition;
    const std::vector<std::uint8_t> record = w.RecordBytes();
    w.c.walker.walkSpeed = std::numeric_limits<double>::infinity();
    w.c.held.PilotForward = 1;
    w.c.held.PilotUp = 1;
    w.Frames(3);
    EXPECT_EQ(w.c.walker.walkPosition.latitudeDeg, good.latitudeDeg);
    EXPECT_EQ(w.c.walker.walkPosition.longitudeDeg, good.longitudeDeg);
    EXPECT_TRUE(std::isfinite(w.c.walker.walkEyeHeight));
    std::vector<std::uint8_t> now = w.RecordBytes();
    EXPECT_EQ(std::memcmp(now.data() + wr::kEyePosition, record.data() + wr::kEyePosition, 24), 0);

    // A NaN left in the state by anything else is not written either.
    w.c.walker.walkSpeed = 5;
    w.c.walker.walkBodyAngles.y = std::numeric_limits<double>::quiet_NaN();
    const int before = w.host.memory.writes;
    w.Frame();
    EXPECT_EQ(w.host.memory.writes, before);
}

}  // namespace
