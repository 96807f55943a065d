// Cockpit view presets over the simulated cockpit: what a store keeps, what a
// recall sets, and the glide every component finishes together.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "input/Bindings.h"
#include "module/Commands.h"
#include "pilot/ViewPresets.h"
#include "CockpitFixture.h"

using namespace orbisight;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

int Command(Module& m, const char* name)
{
    KeyBinding b{};
    std::snprintf(b.command, sizeof b.command, "%s", name);
    return DispatchCommand(m, b);
}

// The cockpit after its first frame, with the internal view on and the glide
// on (as the defaults have them).
struct Presets : Cockpit {
    explicit Presets(double step = 0.05)
    {
        m.settings.InternalViewActive = 1;
        m.settings.SmoothView = 1;
        m.settings.TransitionTime = 0.5;
        Frame(step);
    }
    void Put(int slot, Vector3 eye, Vector3 angles, double zoom, std::int32_t kind = kPresetCockpit)
    {
        m.presets.slots[slot] = ViewPreset{kind, eye, angles, zoom};
    }
    // The eyepoint's state as it would be written: eye, head and zoom.
    struct State {
        Vector3 eye, head;
        double zoom;
    };
    State Now() const { return {c.head.eyePosition, c.head.headAngles, c.head.zoom}; }
};

bool OnGoal(const PilotController& c)
{
    return c.head.eyePosition.x == c.head.eyeTarget.x && c.head.eyePosition.y == c.head.eyeTarget.y && c.head.eyePosition.z == c.head.eyeTarget.z &&
           AngleDifference(c.head.headAngles.x, c.head.headTarget.x) == 0.0 &&
           AngleDifference(c.head.headAngles.y, c.head.headTarget.y) == 0.0 &&
           AngleDifference(c.head.headAngles.z, c.head.headTarget.z) == 0.0 && c.head.zoom == c.head.zoomTarget;
}

}  // namespace

// At any frame rate the view takes the same eased path, every component the
// same share of its way at the same time, and lands on the goals on the
// update that reaches the transition time.
TEST(ViewPresets, TheGlideFollowsOnePathAtAnyFrameRateAndEveryComponentArrivesTogether)
{
    for (const double fps : {15.0, 30.0, 60.0, 144.0}) {
        const double step = 1.0 / fps;
        Presets k(step);
        const Presets::State from = k.Now();  // eye (0, 3, 5), head 0, zoom 1
        // Heading 300 is 60 degrees to the left the shorter way.
        k.Put(2, {2.0, 4.0, 1.0}, {20.0, 300.0, 5.0}, 2.0);
        const double headGoal[3] = {20.0, -60.0, 5.0};

        ASSERT_EQ(1, Command(k.m, "CockpitView2"));
        EXPECT_EQ(from.eye.x, k.c.head.eyePosition.x) << fps << ": the recall's own update takes no time";
        int n = 1;
        for (; n * step < 0.5 - 1e-9; ++n) {
            k.Frame(step);
            const double done = EaseInOut(n * step / 0.5);
            EXPECT_NEAR(from.eye.x + done * 2.0, k.c.head.eyePosition.x, 1e-9) << fps << " fps, update " << n;
            EXPECT_NEAR(from.eye.y + done * 1.0, k.c.head.eyePosition.y, 1e-9) << fps << " fps, update " << n;
            EXPECT_NEAR(from.eye.z - done * 4.0, k.c.head.eyePosition.z, 1e-9) << fps << " fps, update " << n;
            const double head[3] = {k.c.head.headAngles.x, k.c.head.headAngles.y, k.c.head.headAngles.z};
            const double start[3] = {from.head.x, from.head.y, from.head.z};
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(0.0, AngleDifference(head[a], start[a] + done * (headGoal[a] - start[a])), 1e-9)
                    << fps << " fps, angle " << a;
            }
            EXPECT_NEAR(from.zoom + done, k.c.head.zoom, 1e-9) << fps << " fps, update " << n;
            EXPECT_FALSE(OnGoal(k.c)) << fps << " fps, update " << n;
        }
        k.Frame(step);
        EXPECT_TRUE(OnGoal(k.c)) << fps << " fps: not there after 0.5 s";
        EXPECT_EQ(2.0 * 256 - 0, k.Offset(0)) << fps;
        EXPECT_EQ(4.0 * 256 - 3 * 256, k.Offset(1)) << fps;
        EXPECT_EQ(1.0 * 256 - 5 * 256, k.Offset(2)) << fps;
        EXPECT_EQ(128, k.scene.Record<std::int16_t>(vr::kZoom)) << fps;
        // Nothing moves after the end, and the host's record is left as written.
        const auto written = k.RecordBytes();
        k.Frame(step);
        EXPECT_EQ(written, k.RecordBytes()) << fps;
    }
}

// The transition time sets the glide's length; 0 cuts as SmoothView off does.
TEST(ViewPresets, TheTransitionTimeIsTheGlidesLength)
{
    for (const double seconds : {0.0, 0.25, 2.0}) {
        Presets k(0.05);
        k.m.settings.TransitionTime = seconds;
        k.Put(1, {4.0, 3.0, 5.0}, {0.0, 40.0, 0.0}, 1.0);
        ASSERT_EQ(1, Command(k.m, "CockpitView1"));
        int updates = 0;
        while (!OnGoal(k.c) && updates < 100) {
            k.Frame(0.05);
            ++updates;
        }
        EXPECT_EQ(static_cast<int>(std::lround(seconds / 0.05)), updates) << seconds << " s";
    }
}

TEST(ViewPresets, HeadingTurnsTheShorterWayThroughNorth)
{
    Presets k;
    k.c.head.headAngles.y = k.c.head.headTarget.y = 10.0;
    k.Frame();
    k.Put(0, {0.0, 3.0, 6.0}, {0.0, 350.0, 0.0}, 1.0);
    ASSERT_EQ(1, Command(k.m, "CockpitView0"));
    double previous = k.c.head.headAngles.y;
    for (int i = 1; i <= 10; ++i) {
        k.Frame();
        EXPECT_LT(AngleDifference(k.c.head.headAngles.y, previous), 0.0) << "update " << i << ": turned right";
        previous = k.c.head.headAngles.y;
    }
    EXPECT_EQ(0.0, AngleDifference(350.0, k.c.head.headAngles.y));
    // It lands on -10, the goal's direction on the head's own branch.
    EXPECT_EQ(-10.0, k.c.head.headAngles.y);
    EXPECT_EQ(-1820, k.scene.Record<std::int16_t>(vr::kHeadHeading));
}

TEST(ViewPresets, StoreKeepsTheGoalsSoAStoreMidGlideRecallsTheSameEndInAnotherHalfSecond)
{
    Presets k;
    k.Put(1, {4.0, 3.0, 5.0}, {0.0, 40.0, 0.0}, 1.0);
    ASSERT_EQ(1, Command(k.m, "CockpitView1"));
    for (int i = 0; i < 5; ++i) k.Frame();  // five of ten updates: half way
    EXPECT_NEAR(2.0, k.c.head.eyePosition.x, 1e-9);
    EXPECT_NEAR(20.0, k.c.head.headAngles.y, 1e-6);

    ASSERT_EQ(1, Command(k.m, "SetCockpitView5"));
    const ViewPreset& stored = k.m.presets.slots[5];
    EXPECT_EQ(kPresetCockpit, stored.kind);
    EXPECT_EQ(4.0, stored.position.x);  // where the glide is going, not where it is
    EXPECT_EQ(40.0, stored.angles.y);
    EXPECT_EQ(1.0, stored.zoom);

    ASSERT_EQ(1, Command(k.m, "CockpitView5"));
    // The rest of the way takes another half second.
    for (int i = 0; i < 9; ++i) k.Frame();
    EXPECT_FALSE(OnGoal(k.c));  // nine updates of ten
    k.Frame();
    EXPECT_TRUE(OnGoal(k.c));
    EXPECT_EQ(4 * 256, k.Offset(0));
}

TEST(ViewPresets, WithoutSmoothViewTheRecallJumpsAtOnce)
{
    Presets k;
    k.m.settings.SmoothView = 0;
    k.Put(3, {-1.5, 2.5, 6.0}, {10.0, -45.0, 0.0}, 4.0);
    ASSERT_EQ(1, Command(k.m, "CockpitView3"));
    EXPECT_TRUE(OnGoal(k.c));
    EXPECT_EQ(-384, k.Offset(0));
    EXPECT_EQ(-128, k.Offset(1));
    EXPECT_EQ(256, k.Offset(2));
    EXPECT_EQ(256, k.scene.Record<std::int16_t>(vr::kZoom));
    k.ExpectRotation(MatrixMultiply(RotationMatrixX(10 * kDegreesToRadians), RotationMatrixY(315 * kDegreesToRadians)),
                     "the preset's head");
}

TEST(ViewPresets, EmptyUnknownAndRefusedRecallsChangeNothing)
{
    struct Case { const char* why; ViewPreset preset; int internalView; int handled; };
    const Case cases[] = {
        {"empty slot", ViewPreset{}, 1, 1},
        {"angles and zoom but no position", ViewPreset{0, {0, 0, 0}, {30, 60, 0}, 2}, 1, 1},
        {"a kind neither cockpit nor walking", ViewPreset{7, {1, 2, 3}, {30, 60, 0}, 2}, 1, 1},
        {"internal view off", ViewPreset{0, {1, 2, 3}, {30, 60, 0}, 2}, 0, 0},
    };
    for (const Case& t : cases) {
        Presets k;
        k.m.presets.slots[4] = t.preset;
        k.m.settings.InternalViewActive = t.internalView;
        k.m.settings.ExternalViewActive = 1;
        const auto before = k.RecordBytes();
        const Vector3 goal = k.c.head.eyeTarget;
        EXPECT_EQ(t.handled, Command(k.m, "CockpitView4")) << t.why;
        EXPECT_EQ(before, k.RecordBytes()) << t.why;
        EXPECT_EQ(goal.x, k.c.head.eyeTarget.x) << t.why;
        EXPECT_EQ(1, k.m.settings.ExternalViewActive) << t.why;
        EXPECT_EQ(t.handled, Command(k.m, "SetCockpitView6")) << t.why;
        EXPECT_EQ(t.handled == 1 ? kPresetWalking : 0, k.m.presets.slots[6].kind) << t.why;
    }
}

TEST(ViewPresets, WalkingPresetsStoreThePilotsPlaceAndRecallStartsItThere)
{
    Presets k;
    k.m.settings.ExternalViewActive = 1;
    k.c.walker.walkPosition = {47.5, 8.25, 400.0};
    k.c.walker.walkBodyAngles = {0.0, 90.0, 0.0};
    k.c.walker.walkZoom = 1.5;
    k.c.head.eyeTarget = {9.0, 9.0, 9.0};
    ASSERT_EQ(1, Command(k.m, "SetCockpitView7"));
    const ViewPreset& p = k.m.presets.slots[7];
    EXPECT_EQ(kPresetWalking, p.kind);
    EXPECT_EQ(47.5, p.position.x);
    EXPECT_EQ(400.0, p.position.z);
    EXPECT_EQ(90.0, p.angles.y);
    EXPECT_EQ(1.5, p.zoom);

    // Back in the cockpit, the walking preset turns the walking pilot on at its place.
    k.m.settings.ExternalViewActive = 0;
    k.c.walker.walkPosition = {0, 0, 0};
    k.c.walker.walkZoom = 1.0;
    const auto before = k.RecordBytes();
    ASSERT_EQ(1, Command(k.m, "CockpitView7"));
    EXPECT_EQ(1, k.m.settings.ExternalViewActive);
    EXPECT_EQ(1, k.c.walker.walkingPresetPending);
    EXPECT_EQ(8.25, k.c.walker.walkPosition.longitudeDeg);
    EXPECT_EQ(90.0, k.c.walker.walkBodyAngles.y);
    EXPECT_EQ(1.5, k.c.walker.walkZoom);
    EXPECT_EQ(before, k.RecordBytes());  // the walking pilot places itself at its next frame

    // A cockpit preset ends the walk.
    k.Put(8, {1.0, 3.0, 5.0}, {0, 0, 0}, 1.0);
    ASSERT_EQ(1, Command(k.m, "CockpitView8"));
    EXPECT_EQ(0, k.m.settings.ExternalViewActive);

    // A walking preset's zoom the view cannot show (0 from a short file line,
    // or beyond the record's field) keeps the walker's own, or its start zoom.
    struct Case { const char* why; double presetZoom; double walkZoom; double expected; };
    const Case cases[] = {
        {"zoom 0", 0.0, 1.5, 1.5},
        {"zoom 0, never walked", 0.0, 0.0, 1.0},
        {"negative zoom", -3.0, 2.0, 2.0},
        {"zoom beyond the record's field", 1e6, 1.5, 32767.0 / 64.0},
    };
    for (const Case& t : cases) {
        k.Put(6, {47.5, 8.25, 400.0}, {0.0, 90.0, 0.0}, t.presetZoom, kPresetWalking);
        k.c.walker.walkZoom = t.walkZoom;
        ASSERT_EQ(1, Command(k.m, "CockpitView6")) << t.why;
        EXPECT_EQ(t.expected, k.c.walker.walkZoom) << t.why;
    }
}

TEST(ViewPresets, GoalsStayWhereTheViewCanShowThem)
{
    struct Case { const char* why; Vector3 eye; double zoom; Vector3 eyeGoal; double zoomGoal; };
    const Case cases[] = {
        {"eye outside the box", {500.0, -130.0, 2.0}, 1.5, {120.0, -120.0, 2.0}, 1.5},
        {"zoom of an empty field", {1.0, 2.0, 3.0}, 0.0, {1.0, 2.0, 3.0}, 1.0},
        {"negative zoom", {1.0, 2.0, 3.0}, -2.0, {1.0, 2.0, 3.0}, 1.0},
        {"zoom beyond the record's field", {1.0, 2.0, 3.0}, 1e6, {1.0, 2.0, 3.0}, 32767.0 / 64.0},
    };
    for (const Case& t : cases) {
        Presets k;
        k.Put(9, t.eye, {0, 0, 0}, t.zoom);
        ASSERT_EQ(1, Command(k.m, "CockpitView9"));
        EXPECT_EQ(t.eyeGoal.x, k.c.head.eyeTarget.x) << t.why;
        EXPECT_EQ(t.eyeGoal.y, k.c.head.eyeTarget.y) << t.why;
        EXPECT_EQ(t.eyeGoal.z, k.c.head.eyeTarget.z) << t.why;
        EXPECT_EQ(t.zoomGoal, k.c.head.zoomTarget) << t.why;
        for (int i = 0; i < 12; ++i) {
            k.Frame();
            for (int axis = 0; axis < 3; ++axis) {
                const double eye = (k.Offset(axis) + k.scene.Record<std::int16_t>(vr::kReference + 2 * axis)) / 256.0;
                EXPECT_LE(std::fabs(eye), 120.0) << t.why << ", update " << i;
            }
            EXPECT_GT(k.scene.Record<std::int16_t>(vr::kZoom), 0) << t.why;
        }
    }
}
