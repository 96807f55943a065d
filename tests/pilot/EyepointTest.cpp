// The cockpit eyepoint over a simulated host: adopting the host's view, driving
// the record, and noticing when the host changes it behind the module's back.
#include <gtest/gtest.h>

#include "math/Easing.h"

#include <cmath>
#include <vector>

#include "module/ViewOutput.h"
#include "math/EyepointMath.h"
#include "CockpitFixture.h"

using namespace orbisight;
using namespace orbisight::sim;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

void SetRotation(SimScene& scene, const Matrix4& m)
{
    const float rows[3][3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                              {m.m[1][0], m.m[1][1], m.m[1][2]},
                              {m.m[2][0], m.m[2][1], m.m[2][2]}};
    scene.SetViewRotation(rows);
}

}  // namespace

TEST(Eyepoint, FirstFrameAdoptsTheHostEyepointAndWritesTheRecordBackWhole)
{
    Cockpit k;
    k.scene.SetRecord<std::int16_t>(vr::kEyeOffset + 0, 256);
    k.scene.SetRecord<std::int16_t>(vr::kEyeOffset + 2, 128);
    k.scene.SetRecord<std::int16_t>(vr::kEyeOffset + 4, -512);
    k.scene.SetRecord<std::int16_t>(vr::kZoom, 128);
    k.scene.SetRecord<std::int32_t>(vr::kLookDirection, 2);  // looking 90 degrees right
    k.scene.SetRecord<std::int32_t>(vr::kHostOwned, 77);
    SetRotation(k.scene, RotationMatrixY(30 * kDegreesToRadians));

    const int writesBefore = k.host.memory.writes;
    EXPECT_EQ(1, k.Frame());
    EXPECT_EQ(writesBefore + 1, k.host.memory.writes);  // one write, all 340 bytes
    EXPECT_EQ(0, k.host.memory.faults);

    EXPECT_DOUBLE_EQ(1.0, k.c.head.eyePosition.x);
    EXPECT_DOUBLE_EQ(3.5, k.c.head.eyePosition.y);
    EXPECT_DOUBLE_EQ(3.0, k.c.head.eyePosition.z);
    EXPECT_NEAR(0.0, k.c.head.headAngles.x, 1e-5);
    EXPECT_NEAR(120.0, k.c.head.headAngles.y, 1e-5);
    EXPECT_EQ(0.0, k.c.head.headAngles.z);
    EXPECT_EQ(2.0, k.c.head.zoom);
    EXPECT_EQ(k.c.head.eyePosition.z, k.c.head.eyeTarget.z);
    EXPECT_EQ(k.c.head.headAngles.y, k.c.head.headTarget.y);
    EXPECT_EQ(2.0, k.c.head.zoomTarget);
    EXPECT_EQ(kViewKindVirtualCockpit, k.c.viewKind);
    EXPECT_EQ(1, k.c.inCockpit);

    // The look direction is folded into the head, which now drives the rotation.
    EXPECT_EQ(0, k.scene.Record<std::int32_t>(vr::kLookDirection));
    k.ExpectRotation(RotationMatrixY(120 * kDegreesToRadians), "head 120");
    EXPECT_EQ(21845, k.scene.Record<std::int16_t>(vr::kHeadHeading));
    EXPECT_EQ(256, k.Offset(0));
    EXPECT_EQ(128, k.Offset(1));
    EXPECT_EQ(-512, k.Offset(2));
    EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kZoom));
    EXPECT_EQ(77, k.scene.Record<std::int32_t>(vr::kHostOwned));
    EXPECT_EQ(kViewKindVirtualCockpit, k.scene.ViewKind());
}

TEST(Eyepoint, OwnWriteIsNoChangeSoATransitionRunsToItsEnd)
{
    Cockpit k;
    k.Frame();
    const double start = k.c.head.headAngles.y;
    k.c.head.headTarget.y = start + 40.0;
    StartEase(k.c.head.headGlide, 0.25);  // five updates
    for (int i = 0; i < 5; ++i) {
        // Fields the module does not compare may change freely.
        k.scene.SetRecord<std::int32_t>(vr::kHostOwned, 1000 + i);
        k.scene.SetRecord<std::int16_t>(vr::kHeadHeading, static_cast<std::int16_t>(i));
        k.Frame();
        EXPECT_NEAR(start + 40.0 * EaseInOut(0.2 * (i + 1)), k.c.head.headAngles.y, 1e-9) << "frame " << i;
        EXPECT_EQ(1000 + i, k.scene.Record<std::int32_t>(vr::kHostOwned));  // always the host's own value
    }
    EXPECT_EQ(start + 40.0, k.c.head.headTarget.y);
    EXPECT_NEAR(k.c.head.headTarget.y, k.c.head.headAngles.y, 1e-9);
}

TEST(Eyepoint, EachComparedFieldIsAHostChange)
{
    struct Case { const char* name; std::uint32_t offset; int size; bool compared; };
    std::vector<Case> cases = {
        {"offset x", 0x12E, 2, true}, {"offset y", 0x130, 2, true}, {"offset z", 0x132, 2, true},
        {"zoom", 0x2E, 2, true},      {"spot heading", 0x3C, 2, true}, {"spot distance", 0x40, 4, true},
        {"spot height", 0x48, 4, true}, {"spot zoom", 0x34, 2, true}, {"byte 45", 0x45, 1, true},
        {"byte 44", 0x44, 1, true},
        {"look direction", 0x24, 4, false}, {"host owned", 0x28, 4, false}, {"head heading", 0x90, 2, false},
        {"reference z", 0x120, 2, false},   {"fourth float of row 0", 0x5C, -4, false}, {"other", 0x100, 1, false},
    };
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) cases.push_back({"rotation", vr::RotationAt(r, col), -4, true});
    }
    for (const Case& t : cases) {
        Cockpit k;
        k.Frame();
        k.SetSentinelGoal();
        switch (t.size) {
        case 1: k.scene.SetRecord<std::uint8_t>(t.offset, k.scene.Record<std::uint8_t>(t.offset) + 1); break;
        case 2: k.scene.SetRecord<std::int16_t>(t.offset, k.scene.Record<std::int16_t>(t.offset) + 1); break;
        case 4: k.scene.SetRecord<std::int32_t>(t.offset, k.scene.Record<std::int32_t>(t.offset) + 1); break;
        default: k.scene.SetRecord<float>(t.offset, k.scene.Record<float>(t.offset) + 0.25f); break;
        }
        k.Frame();
        EXPECT_EQ(t.compared, k.Resynchronised()) << t.name << " at 0x" << std::hex << t.offset;
    }

    // Exact float equality: a negative zero is the same value.
    Cockpit k;
    k.Frame();
    k.SetSentinelGoal();
    k.scene.SetRecord<float>(vr::RotationAt(0, 1), -0.0f);
    k.Frame();
    EXPECT_FALSE(k.Resynchronised());
}

TEST(Eyepoint, HostZoomChangeIsAdoptedAndCancelsATransition)
{
    Cockpit k;
    k.Frame();
    k.c.head.eyeTarget = {0, 3, 10};
    StartEase(k.c.head.eyeGlide, 0.1);  // half way after one update
    k.c.head.zoomTarget = 3.0;
    StartEase(k.c.head.zoomGlide, 0.1);
    k.Frame();
    EXPECT_DOUBLE_EQ(7.5, k.c.head.eyePosition.z);
    EXPECT_DOUBLE_EQ(2.0, k.c.head.zoom);

    k.scene.SetRecord<std::int16_t>(vr::kZoom, 96);  // the host zooms to 1.5 by itself
    k.Frame();
    EXPECT_EQ(1.5, k.c.head.zoom);
    EXPECT_EQ(1.5, k.c.head.zoomTarget);
    EXPECT_DOUBLE_EQ(7.5, k.c.head.eyePosition.z);  // the eye the record shows
    EXPECT_EQ(k.c.head.eyePosition.z, k.c.head.eyeTarget.z);
    for (int i = 0; i < 10; ++i) k.Frame();
    EXPECT_DOUBLE_EQ(7.5, k.c.head.eyePosition.z);
    EXPECT_EQ(96, k.scene.Record<std::int16_t>(vr::kZoom));
    EXPECT_EQ(640, k.Offset(2));
}

TEST(Eyepoint, WalkingFollowsTheHeadAndStopsAt120Feet)
{
    struct Case { const char* name; std::int32_t HeldCommands::*key; double speed; double heading;
                  Vector3 eye; Vector3 offset; };
    const Case cases[] = {
        // 5 + 130 forward stops at 120: offset 120 x 256 - 5 x 256.
        {"forward", &HeldCommands::PilotForward, 130, 0, {0, 3, 120}, {0, 0, 29440}},
        {"backward", &HeldCommands::PilotBackward, 130, 0, {0, 3, -120}, {0, 0, -32000}},
        {"up", &HeldCommands::PilotUp, 130, 0, {0, 120, 5}, {0, 29952, 0}},
        {"down", &HeldCommands::PilotDown, 2, 0, {0, 1, 5}, {0, -512, 0}},
        {"step right", &HeldCommands::PilotStepRight, 130, 0, {120, 3, 5}, {30720, 0, 0}},
        {"step left", &HeldCommands::PilotStepLeft, 130, 0, {-120, 3, 5}, {-30720, 0, 0}},
        // A speed of 0 is read as 5 feet per second.
        {"default speed", &HeldCommands::PilotForward, 0, 0, {0, 3, 10}, {0, 0, 1280}},
        // Along the head's heading, its pitch ignored.
        {"head right", &HeldCommands::PilotForward, 10, 90, {10, 3, 5}, {2560, 0, 0}},
        {"head left", &HeldCommands::PilotStepRight, 10, -90, {0, 3, 15}, {0, 0, 2560}},
    };
    for (const Case& t : cases) {
        Cockpit k;
        k.Frame();
        k.c.head.headAngles = {30, t.heading, 0};  // looking down does not change the walk
        k.c.walker.walkSpeed = t.speed;
        k.c.held.*t.key = 1;
        k.c.frameStep = 1.0;
        EXPECT_EQ(1, k.Direct()) << t.name;
        EXPECT_NEAR(t.eye.x, k.c.head.eyePosition.x, 1e-9) << t.name;
        EXPECT_NEAR(t.eye.y, k.c.head.eyePosition.y, 1e-9) << t.name;
        EXPECT_NEAR(t.eye.z, k.c.head.eyePosition.z, 1e-9) << t.name;
        EXPECT_EQ(t.offset.x, k.Offset(0)) << t.name;
        EXPECT_EQ(t.offset.y, k.Offset(1)) << t.name;
        EXPECT_EQ(t.offset.z, k.Offset(2)) << t.name;
    }
}

TEST(Eyepoint, HeadKeysTurn35DegreesPerSecondAndHeadingIsWrittenModulo65536)
{
    Cockpit k;
    k.Frame();
    k.c.held.PilotHeadLeft = 1;
    k.c.frameStep = 10.0 / 35.0;
    k.Direct();
    EXPECT_NEAR(-10.0, k.c.head.headAngles.y, 1e-6);
    EXPECT_EQ(-1820, k.scene.Record<std::int16_t>(vr::kHeadHeading));
    EXPECT_EQ(63716, k.scene.Record<std::uint16_t>(vr::kHeadHeading));

    k.c.held.PilotHeadLeft = 0;
    k.c.held.PilotHeadDown = 1;
    k.c.frameStep = 1.0;
    k.Direct();
    EXPECT_NEAR(35.0, k.c.head.headAngles.x, 1e-6);
    EXPECT_EQ(k.c.head.headAngles.x, k.c.head.headTarget.x);
    // Only the head's own heading goes to the head field, not the latency.
    k.c.held.PilotHeadDown = 0;
    k.c.effects.latencyAngles = {0, 15, 0};
    k.Direct();
    EXPECT_EQ(-1820, k.scene.Record<std::int16_t>(vr::kHeadHeading));
}

TEST(Eyepoint, HeldKeyAdvancesOncePerDirectUpdateAndOncePerFrame)
{
    Cockpit k;
    k.host.platform.now = 10000;
    k.Views();
    const double start = k.c.head.headAngles.y;
    k.c.held.PilotHeadRight = 1;

    k.host.platform.now += 100;
    k.Views();  // a frame: 0.1 s at 35 degrees per second
    EXPECT_NEAR(start + 3.5, k.c.head.headAngles.y, 1e-9);
    k.Direct();  // two mouse messages before the next frame, each one frame step more
    k.Direct();
    EXPECT_NEAR(start + 10.5, k.c.head.headAngles.y, 1e-9);
    k.host.platform.now += 100;
    k.Views();
    EXPECT_NEAR(start + 14.0, k.c.head.headAngles.y, 1e-9);
    k.ExpectRotation(RotationMatrixY(k.c.head.headAngles.y * kDegreesToRadians), "after the key");

    // While the key is held the module looks for no host change, and writes
    // only what it changed: the host's own zoom stays in the record.
    k.scene.SetRecord<std::int16_t>(vr::kZoom, 200);
    k.host.platform.now += 100;
    k.Views();
    EXPECT_EQ(1.0, k.c.head.zoom);
    EXPECT_EQ(200, k.scene.Record<std::int16_t>(vr::kZoom));
}

TEST(Eyepoint, TowerEntryLiftsTheEyeAndCounterRotatesByTheAircraftPitch)
{
    Cockpit k;
    k.scene.SetRecord<std::int16_t>(vr::kReference + 2, 0);
    k.scene.SetRecord<std::int16_t>(vr::kReference + 4, 0);
    k.scene.SetRecord<std::int16_t>(vr::kEyeOffset + 4, 512);  // eye (0, 0, 2)
    k.scene.SetAircraft(47.0, -122.0, 1000.0, 10.0, 0.0, 0.0);
    k.Frame();

    k.c.tower.towerMode = 1;
    k.c.tower.enterTowerRequest = 1;
    k.c.tower.towerHeight = 100.0;
    k.Frame();
    EXPECT_EQ(0, k.c.tower.enterTowerRequest);
    EXPECT_DOUBLE_EQ(2.0, k.c.tower.savedEyePosition.z);
    EXPECT_EQ(0, k.Offset(0));
    EXPECT_EQ(25600, k.Offset(1));
    EXPECT_EQ(0, k.Offset(2));
    k.ExpectRotation(RotationMatrixX(-10 * kDegreesToRadians), "counter-rotated");

    // Re-synchronising in the tower takes the counter-rotation out again.
    k.scene.SetRecord<std::int16_t>(vr::kZoom, 128);
    k.Frame();
    EXPECT_NEAR(0.0, AngleDifference(k.c.head.headAngles.x, 0.0), 1e-4);
    k.ExpectRotation(RotationMatrixX(-10 * kDegreesToRadians), "still counter-rotated");

    k.c.tower.towerMode = 0;
    k.c.tower.leaveTowerRequest = 1;
    k.Frame();
    EXPECT_EQ(0, k.c.tower.leaveTowerRequest);
    EXPECT_EQ(0, k.Offset(1));
    EXPECT_EQ(512, k.Offset(2));
}

TEST(Eyepoint, MouseDrivenSpotCamera)
{
    Cockpit k;
    k.scene.SetViewKind(kViewKindSpot);
    k.scene.SetRecord<std::int16_t>(vr::kSpotHeading, 16384);  // 90 degrees
    k.scene.SetRecord<std::int16_t>(vr::kSpotZoom, 128);
    k.scene.SetRecord<std::int32_t>(vr::kSpotDistance, 100 * 256);
    k.scene.SetRecord<std::int32_t>(vr::kSpotHeight, 100 * 256);
    k.c.mouse.useMouseInSpot = 1;
    const std::int16_t offsetZ = k.Offset(2);
    EXPECT_EQ(1, k.Frame());
    EXPECT_EQ(0, k.c.inCockpit);
    EXPECT_EQ(90.0, k.c.spot.spotHeading);
    EXPECT_EQ(2.0, k.c.spot.spotZoom);
    EXPECT_NEAR(-45.0, k.c.spot.spotPitch, 1e-8);  // above the aircraft, looking down at it
    EXPECT_NEAR(100 * std::sqrt(2.0), k.c.spot.spotDistance, 1e-9);
    EXPECT_NEAR(25600, k.scene.Record<std::int32_t>(vr::kSpotDistance), 1);
    EXPECT_NEAR(25600, k.scene.Record<std::int32_t>(vr::kSpotHeight), 1);

    // The host moves the camera: a difference of up to 0.2 m keeps the
    // distance the module has (and writes it back), a larger one is adopted.
    struct Move { std::int32_t field; double kept; double adopted; };
    const Move moves[] = {
        {300 * 256, 123.0, 300.0}, {300 * 256 + 25, 300.0, 300.0}, {300 * 256 + 60, 300.0, 300.234375}};
    for (const Move& move : moves) {
        k.scene.SetRecord<std::int32_t>(vr::kSpotDistance, move.field);
        k.scene.SetRecord<std::int32_t>(vr::kSpotHeight, 0);
        k.c.spot.spotDistance = move.kept;
        k.Frame();
        EXPECT_EQ(move.adopted, k.c.spot.spotDistance) << move.field;
        EXPECT_EQ(0.0, k.c.spot.spotPitch);
        EXPECT_EQ(static_cast<std::int32_t>(move.adopted * 256), k.scene.Record<std::int32_t>(vr::kSpotDistance));
    }

    // Distance 200 level with the aircraft, the shake's heading and height added.
    k.c.spot.spotDistance = 200.0;
    k.c.spot.spotPitch = 0.0;
    k.c.effects.spotShakeStart = {3.0, 1.5, 0};
    k.c.effects.spotShakeDelta = {0, 0, 0};
    k.c.effects.spotShakeTimer = 100.0;
    k.Direct();
    EXPECT_EQ(51200, k.scene.Record<std::int32_t>(vr::kSpotDistance));
    EXPECT_EQ(384, k.scene.Record<std::int32_t>(vr::kSpotHeight));
    EXPECT_EQ(16930, k.scene.Record<std::int16_t>(vr::kSpotHeading));  // 93 degrees
    EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kSpotZoom));
    EXPECT_EQ(offsetZ, k.Offset(2));  // the cockpit fields are left as read
    EXPECT_EQ(1.0f, k.Rotation(0, 0));
    EXPECT_EQ(kViewKindSpot, k.scene.ViewKind());
}

TEST(Eyepoint, SpotViewWithoutMouseFollowsTheHostAndWritesItBackUnchanged)
{
    Cockpit k;
    k.scene.SetViewKind(kViewKindSpot);
    k.Frame();
    for (std::int16_t heading : {1000, 2000}) {
        k.scene.SetRecord<std::int16_t>(vr::kSpotHeading, heading);
        k.scene.SetRecord<std::int32_t>(vr::kSpotDistance, 50 * 256);
        const std::vector<std::uint8_t> before = k.RecordBytes();
        k.c.effects.spotShakeStart = {10.0, 10.0, 0};  // a shake never reaches the host here
        EXPECT_EQ(1, k.Direct());
        EXPECT_EQ(before, k.RecordBytes());
        EXPECT_NEAR(heading / 65536.0 * 360.0, k.c.spot.spotHeading, 1e-12);
        EXPECT_EQ(50.0, k.c.spot.spotDistance);
    }
}

TEST(Eyepoint, HostRecordIsNeverOverwrittenWithARecordOfAnotherKind)
{
    // Before the first frame the copy is empty: a direct update (a mouse move,
    // a preset) or a held key must adopt the host's view, not write zeros.
    for (bool keyHeld : {false, true}) {
        Cockpit k;
        k.scene.SetRecord<std::int16_t>(vr::kEyeOffset + 4, 256);
        k.c.held.PilotHeadRight = keyHeld ? 1 : 0;
        k.c.frameStep = keyHeld ? 0.1 : 0.0;
        EXPECT_EQ(1, keyHeld ? k.Frame(0.1) : k.Direct());
        EXPECT_EQ(kViewKindVirtualCockpit, k.scene.ViewKind()) << keyHeld;
        EXPECT_EQ(64, k.scene.Record<std::int16_t>(vr::kZoom)) << keyHeld;
        EXPECT_EQ(256, k.Offset(2)) << keyHeld;
        EXPECT_EQ(3 * 256, k.scene.Record<std::int16_t>(vr::kReference + 2));
        EXPECT_EQ(1.0, k.c.head.zoom) << keyHeld;
        EXPECT_DOUBLE_EQ(6.0, k.c.head.eyePosition.z) << keyHeld;
    }

    // The host switches from the cockpit to its spot view and a mouse message
    // arrives before the next frame.
    Cockpit k;
    k.Frame();
    k.scene.SetViewKind(kViewKindSpot);
    k.scene.SetRecord<std::int32_t>(vr::kSpotDistance, 30 * 256);
    k.c.mouse.useMouseInSpot = 1;
    k.Direct();
    EXPECT_EQ(kViewKindSpot, k.scene.ViewKind());
    EXPECT_EQ(30 * 256, k.scene.Record<std::int32_t>(vr::kSpotDistance));
    EXPECT_EQ(30.0, k.c.spot.spotDistance);
}

TEST(Eyepoint, ZeroZoomIsNeverWritten)
{
    Cockpit k;
    k.Frame();
    k.c.head.zoom = 0.0;
    k.c.head.zoomTarget = 0.0;
    k.Direct();
    EXPECT_EQ(64, k.scene.Record<std::int16_t>(vr::kZoom));
    k.Frame();  // and the unchanged field is no host change either
    EXPECT_EQ(0.0, k.c.head.zoom);
    k.c.head.zoom = k.c.head.zoomTarget = 2.0;
    k.Direct();
    EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kZoom));
}

TEST(Eyepoint, OtherViewsAreOnlyNoted)
{
    struct Case { std::int32_t kind; std::int32_t inCockpit; };
    for (const Case t : {Case{kViewKindCockpit, 1}, Case{kViewKindOther3d, 0}, Case{kViewKindWalking, 0}}) {
        Cockpit k;
        k.scene.SetViewKind(t.kind);
        const std::vector<std::uint8_t> before = k.RecordBytes();
        EXPECT_EQ(0, k.Frame()) << t.kind;
        EXPECT_EQ(t.kind, k.c.viewKind);
        EXPECT_EQ(t.inCockpit, k.c.inCockpit);
        EXPECT_TRUE(k.host.services.tokensRead.empty()) << t.kind;
        EXPECT_EQ(before, k.RecordBytes());
    }
    Cockpit k;
    k.c.host.viewManager = 0;
    k.c.viewKind = 9;
    EXPECT_EQ(0, k.Frame());
    EXPECT_EQ(9, k.c.viewKind);
}

TEST(Eyepoint, ResynchronisationKeepsTheHeadOnItsOwnBranch)
{
    Cockpit k;
    k.Frame();
    // The head has turned once around and is banked by a preset.
    k.c.head.headAngles = {0, 370, 15};
    k.c.head.headTarget = k.c.head.headAngles;
    k.Direct();
    k.ExpectRotation(MatrixMultiply(RotationMatrixZ(15 * kDegreesToRadians), RotationMatrixY(370 * kDegreesToRadians)),
                     "banked");

    SetRotation(k.scene,
                MatrixMultiply(RotationMatrixX(-5 * kDegreesToRadians), RotationMatrixY(20 * kDegreesToRadians)));
    k.Frame();
    EXPECT_NEAR(-5.0, k.c.head.headAngles.x, 1e-4);  // 355 from the record, taken the short way
    EXPECT_NEAR(380.0, k.c.head.headAngles.y, 1e-4);
    EXPECT_NEAR(0.0, k.c.head.headAngles.z, 1e-9);    // the record carries no bank
    EXPECT_EQ(k.c.head.headAngles.y, k.c.head.headTarget.y);
    EXPECT_EQ(k.c.head.headAngles.y, k.c.head.lastHeadAngles.y);
}

TEST(Eyepoint, AttitudeChangeIsLeftForTheTick)
{
    Cockpit k;
    k.scene.SetAircraft(47.0, -122.0, 1000.0, 2.0, 350.0, -4.0);
    k.Frame();
    EXPECT_EQ(350.0, k.c.effects.attitudeChange.y);  // from the zero attitude at start
    k.scene.SetAircraft(47.0, -122.0, 1000.0, 1.0, 352.5, -3.0);
    k.Frame();
    EXPECT_DOUBLE_EQ(-1.0, k.c.effects.attitudeChange.x);
    EXPECT_DOUBLE_EQ(2.5, k.c.effects.attitudeChange.y);
    EXPECT_DOUBLE_EQ(1.0, k.c.effects.attitudeChange.z);
    EXPECT_EQ(352.5, k.c.effects.lastAircraftAttitude.y);
}

// While a held key drives the view the module does not look for the host's
// changes; the host may change its record meanwhile, also while another view
// is shown. The write-back carries only the fields the module changed, so
// the host's own changes stay, and a NaN the copy once took from the host
// never lands on the rotation the host has repaired since.
TEST(Eyepoint, HostChangesMadeWhileAKeyIsHeldAreNotUndone)
{
    struct Case {
        const char* name;
        std::int32_t kind;
        bool mouseInSpot;
    };
    for (const Case t : {Case{"spot view driven by the mouse", kViewKindSpot, true},
                         Case{"virtual cockpit", kViewKindVirtualCockpit, false}}) {
        Cockpit k;
        k.scene.SetViewKind(t.kind);
        k.c.mouse.useMouseInSpot = t.mouseInSpot ? 1 : 0;
        k.Frame();
        // The host rebuilds its record for a moment: the copy takes its NaN.
        k.scene.SetRecord<float>(vr::RotationAt(0, 0), std::nanf(""));
        k.Frame();
        ASSERT_TRUE(std::isnan(k.Rotation(0, 0)) || t.kind == kViewKindVirtualCockpit) << t.name;

        k.c.held.PilotStepRight = 1;  // held from now on: every update is direct
        k.scene.SetViewKind(7);
        k.Frame();
        k.scene.SetRecord<std::int16_t>(vr::kZoom, 128);
        k.scene.SetRecord<std::int32_t>(vr::kLookDirection, 2);
        k.scene.SetRecord<std::int16_t>(vr::kSpotZoom, 192);
        k.scene.SetRecord<float>(vr::RotationAt(0, 0), 1.0f);
        k.Frame();
        k.scene.SetViewKind(t.kind);
        for (int frame = 0; frame < 3; ++frame) {
            k.Frame();
            EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kZoom)) << t.name << " frame " << frame;
            EXPECT_EQ(2, k.scene.Record<std::int32_t>(vr::kLookDirection)) << t.name;
            EXPECT_EQ(192, k.scene.Record<std::int16_t>(vr::kSpotZoom)) << t.name;
            EXPECT_FALSE(std::isnan(k.Rotation(0, 0))) << t.name;
        }
        // The key comes up: the next frame update adopts what the host set.
        k.c.held.PilotStepRight = 0;
        k.Frame();
        EXPECT_EQ(2.0, k.c.head.zoom) << t.name;
        EXPECT_EQ(3.0, k.c.spot.spotZoom) << t.name;
        EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kZoom)) << t.name;
    }
}
