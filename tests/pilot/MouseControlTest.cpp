// Mouse look, mouse move and the wheel over the simulated cockpit and spot view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "input/InputNames.h"
#include "module/InputRouter.h"
#include "pilot/MouseControl.h"
#include "host/Messages.h"
#include "CockpitFixture.h"

using namespace orbisight;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

// RouteInput passes messages of this window on to the mouse handlers and leaves those of 0x1000,
// the main window, to the host; the last test relies on the two differing.
constexpr WindowHandle kViewWindow = 0x2000;

// The cockpit after its first frame (zoom 1, head straight ahead).
struct Mouse : Cockpit {
    Mouse() { Frame(); }
    // The handler gets the position through the platform's simulated cursor, so both message
    // parameters can stay 0. The return value is 1 when the module took the message and 0 when it
    // is left to the host.
    int MoveTo(int x, int y)
    {
        host.platform.cursor[0] = x;
        host.platform.cursor[1] = y;
        return HandleMouseMove(EyepointContextOf(m), host.platform, c, kViewWindow, 0, 0);
    }
    int Wheel(int delta, bool shift = false)
    {
        // The key state is set on each call, so a Shift held for one wheel message does not carry
        // over into the next.
        host.platform.keysDown[kVirtualKeyShift] = shift;
        // The wheel delta travels in the upper 16 bits of wParam. Going through uint16 first keeps
        // a negative delta inside them: -120 becomes 0xFF88 and wParam 0xFF880000, where a direct
        // cast would also set the bits above.
        const auto wParam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16;
        return HandleMouseWheel(EyepointContextOf(m), host.platform, c, kViewWindow, wParam, 0);
    }
};

// Checks the nine rotation floats of a view record, since one NaN or infinity among them is enough
// to spoil the view. The bytes are copied out with memcpy because a byte buffer promises neither
// the alignment nor the type of a float.
bool AllFinite(const std::vector<std::uint8_t>& record)
{
    for (int r = 0; r < 3; ++r) {
        for (int col = 0; col < 3; ++col) {
            float f;
            std::memcpy(&f, record.data() + vr::RotationAt(r, col), sizeof f);
            if (!std::isfinite(f)) return false;
        }
    }
    return true;
}

}  // namespace

TEST(MouseDelta, EachModeMovesWhatItShouldWithTheRightSign)
{
    // The head and eye fields are changes added to the starting values. The spot and walk fields
    // are final values, because the controller starts zeroed.
    struct Case {
        const char* why;
        std::int32_t kind;
        int look, move, inSpot, walking;
        double zoom, pitch, heading;
        double dx, dy;
        Vector3 head, eye;      // expected changes
        double spotHeading, spotPitch, walkHeading, walkPitch;
    };
    // At zoom 1 a pixel turns the head or the walker 0.15 degrees, and a higher zoom divides that:
    // 20 pixels down at zoom 2 give 20 * 0.15 / 2 = 1.5 degrees of pitch, positive being down.
    // Moving shifts the eye 0.1 per pixel along the direction of the gaze, so at pitch 90
    // "forward" lowers y. The spot view turns 0.3 degrees per pixel, with pitch reversed.
    const Case cases[] = {
        {"look right", 2, 1, 0, 0, 0, 1.0, 0, 0, 100, 0, {0, 15, 0}, {0, 0, 0}, 0, 0, 0, 0},
        {"look down, zoomed in", 2, 1, 0, 0, 0, 2.0, 0, 0, -10, 20, {1.5, -0.75, 0}, {0, 0, 0}, 0, 0, 0, 0},
        {"move forward, looking ahead", 2, 0, 1, 0, 0, 1.0, 0, 0, 0, -10, {0, 0, 0}, {0, 0, 1}, 0, 0, 0, 0},
        {"move right, looking ahead", 2, 0, 1, 0, 0, 1.0, 0, 0, 10, 0, {0, 0, 0}, {1, 0, 0}, 0, 0, 0, 0},
        {"move forward, looking straight down", 2, 0, 1, 0, 0, 1.0, 90, 0, 0, -10, {0, 0, 0}, {0, -1, 0}, 0, 0, 0, 0},
        {"move forward, looking right", 2, 0, 1, 0, 0, 1.0, 0, 90, 0, -10, {0, 0, 0}, {1, 0, 0}, 0, 0, 0, 0},
        {"both modes: only the head turns", 2, 1, 1, 0, 0, 1.0, 0, 0, 100, -10, {-1.5, 15, 0}, {0, 0, 0}, 0, 0, 0, 0},
        {"spot view", 4, 1, 0, 1, 0, 1.0, 0, 0, 10, 10, {0, 0, 0}, {0, 0, 0}, 3, -3, 0, 0},
        {"spot view without the setting", 4, 1, 0, 0, 0, 1.0, 0, 0, 10, 10, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0},
        {"walking, divided by the cockpit zoom", 1250, 1, 0, 0, 1, 2.0, 0, 0, 20, -40, {0, 0, 0}, {0, 0, 0}, 0, 0, 1.5, -3},
        {"walking in the cockpit's kind too", 2, 0, 1, 0, 1, 1.0, 0, 0, 20, 0, {0, 0, 0}, {0, 0, 0}, 0, 0, 3, 0},
        {"before the first synchronisation", 2, 1, 0, 0, 0, 0.0, 0, 0, 100, 100, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0},
        {"walking before the first synchronisation", 1250, 1, 0, 0, 1, 0.0, 0, 0, 100, 100, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0},
    };
    for (const Case& t : cases) {
        PilotController c{};
        c.mouse.mouseLook = t.look;
        c.mouse.mouseMove = t.move;
        c.mouse.useMouseInSpot = t.inSpot;
        c.walker.walkingActive = t.walking;
        c.head.zoom = t.zoom;
        c.head.headAngles = {t.pitch, t.heading, 0};
        // Three different non-zero coordinates, so that an eyepoint that was overwritten instead
        // of shifted, or shifted along the wrong axis, shows up.
        c.head.eyePosition = {1, 2, 3};
        ApplyMouseDelta(c, t.kind, t.dx, t.dy);
        EXPECT_NEAR(t.pitch + t.head.x, c.head.headAngles.x, 1e-9) << t.why;
        EXPECT_NEAR(t.heading + t.head.y, c.head.headAngles.y, 1e-9) << t.why;
        EXPECT_NEAR(1 + t.eye.x, c.head.eyePosition.x, 1e-9) << t.why;
        EXPECT_NEAR(2 + t.eye.y, c.head.eyePosition.y, 1e-9) << t.why;
        EXPECT_NEAR(3 + t.eye.z, c.head.eyePosition.z, 1e-9) << t.why;
        EXPECT_NEAR(t.spotHeading, c.spot.spotHeading, 1e-9) << t.why;
        EXPECT_NEAR(t.spotPitch, c.spot.spotPitch, 1e-9) << t.why;
        EXPECT_NEAR(t.walkHeading, c.walker.walkBodyAngles.y, 1e-9) << t.why;
        EXPECT_NEAR(t.walkPitch, c.walker.walkHeadPitch, 1e-9) << t.why;
        // In the cases left out, the head and eyepoint are expected to stay where they started, so
        // their goals are not compared. The comparison is exact because a goal must equal the
        // current value, not merely come near it.
        if (t.kind == 2 && t.walking == 0 && t.zoom > 0) {
            // The mouse ends any glide: the goals are where the eyepoint now is.
            EXPECT_EQ(c.head.eyePosition.x, c.head.eyeTarget.x) << t.why;
            EXPECT_EQ(c.head.headAngles.y, c.head.headTarget.y) << t.why;
            EXPECT_EQ(c.head.zoom, c.head.zoomTarget) << t.why;
        }
    }
}

TEST(MouseMove, TheFirstMoveOnlyRecordsThePositionAndTheViewFollowsAtOnce)
{
    Mouse k;
    EXPECT_EQ(0, k.MoveTo(300, 200)) << "no mode on: the host's";
    EXPECT_EQ(1, ToggleMouseLook(k.host.memory, k.c));
    // A stored position of 0, 0 means that none is known yet, so this move only records 300, 200.
    // Taken as a real movement it would swing the head by 300 * 0.15 = 45 degrees.
    EXPECT_EQ(1, k.MoveTo(300, 200));
    EXPECT_NEAR(0.0, k.c.head.headAngles.y, 1e-5);
    EXPECT_EQ(300, k.c.mouse.lastCursor[0]);

    EXPECT_EQ(1, k.MoveTo(400, 200));
    // 100 pixels to the right of the recorded position, at 0.15 degrees each.
    EXPECT_NEAR(15.0, k.c.head.headAngles.y, 1e-5);
    // Written by the direct update, without waiting for the frame.
    EXPECT_EQ(static_cast<std::int16_t>(15.0 / 360.0 * 65536.0), k.scene.Record<std::int16_t>(vr::kHeadHeading));
    k.ExpectRotation(RotationMatrixY(k.c.head.headAngles.y * kDegreesToRadians), "turned by the mouse");
    // The next frame keeps it: the module's own write is no host change.
    k.Frame();
    EXPECT_NEAR(15.0, k.c.head.headAngles.y, 1e-5);

    // Back exactly to the screen's corner: the next move is a fresh start.
    EXPECT_EQ(1, k.MoveTo(0, 0));
    // Read after the move to the corner, because that move still counts from 400, 200 and may turn
    // the head itself. Only the move after it finds 0, 0 stored and has to leave the heading
    // exactly as it was.
    const double turned = k.c.head.headAngles.y;
    EXPECT_EQ(1, k.MoveTo(50, 0));
    EXPECT_EQ(turned, k.c.head.headAngles.y);

    // Switching the mode off forgets the position.
    EXPECT_EQ(1, ToggleMouseLook(k.host.memory, k.c));
    EXPECT_EQ(0, k.c.mouse.lastCursor[0]);
    EXPECT_EQ(0, k.MoveTo(90, 90));
}

TEST(MouseMove, OnlyPilotViewsTakeTheMouse)
{
    for (const std::int32_t kind : {1, 3, 7}) {
        Mouse k;
        k.scene.SetViewKind(kind);
        EXPECT_EQ(0, ToggleMouseLook(k.host.memory, k.c)) << kind;
        // The toggle has just refused this view, so the mode is set directly to show that the move
        // handler checks the view kind itself.
        k.c.mouse.mouseLook = 1;
        EXPECT_EQ(0, k.MoveTo(10, 10)) << kind;
        EXPECT_EQ(0, k.c.mouse.lastCursor[0]) << kind;
    }
    Mouse k;
    // With the view manager unmapped the view kind cannot be read. Both handlers must then leave
    // the message to the host, and the fault count must stay 0.
    k.host.memory.Unmap(sim::SimScene::kViewManager);
    k.c.mouse.mouseLook = 1;
    EXPECT_EQ(0, k.MoveTo(10, 10));
    EXPECT_EQ(0, k.Wheel(120));
    EXPECT_EQ(0, k.host.memory.faults);
}

TEST(MouseMove, NoCursorPathWritesANonFiniteView)
{
    // Before the module has seen the view its zoom is 0; the mouse then turns nothing.
    Cockpit k;
    k.c.mouse.mouseLook = 1;
    // A non-zero stored position keeps the move from being taken as the first one, so a real
    // difference reaches the division by a zoom of 0, which would yield infinities if it were
    // carried out.
    k.c.mouse.lastCursor[0] = 1;
    k.c.mouse.lastCursor[1] = 1;
    k.host.platform.cursor[0] = 2147483647;
    k.host.platform.cursor[1] = -2147483647;
    EXPECT_EQ(1, HandleMouseMove(EyepointContextOf(k.m), k.host.platform, k.c, kViewWindow, 0, 0));
    EXPECT_TRUE(AllFinite(k.RecordBytes()));
    EXPECT_TRUE(std::isfinite(k.c.head.headAngles.x) && std::isfinite(k.c.head.headAngles.y));
    // Then as far as a screen can go, both ways, zoomed out as far as the wheel goes.
    k.Frame();
    // The smallest zoom gives the largest angles, 0.15 / 0.25 = 0.6 degrees per pixel.
    k.c.head.zoom = 0.25;
    for (int i = 0; i < 4; ++i) {
        // Each step jumps from one extreme to the other on both axes, a distance of 4294967294
        // pixels that does not fit a 32-bit int.
        k.host.platform.cursor[0] = i % 2 == 0 ? -2147483647 : 2147483647;
        k.host.platform.cursor[1] = i % 2 == 0 ? 2147483647 : -2147483647;
        EXPECT_EQ(1, HandleMouseMove(EyepointContextOf(k.m), k.host.platform, k.c, kViewWindow, 0, 0));
        EXPECT_TRUE(AllFinite(k.RecordBytes())) << i;
    }
}

TEST(Wheel, NotchesZoomWithinTheLimits)
{
    struct Case {
        const char* why;
        std::int32_t kind;
        int enabled, inSpot, walking;
        bool shift;
        int delta;
        double before, after;  // the zoom (or distance) the case changes
        WheelResult result;
    };
    // Zoom is multiplied by 1 + 0.2 * notches, 120 being one notch, then held between 0.25 and 32.
    // Half a notch at 2.0 gives 2.0 * 1.1 = 2.2. A delta of -32768 is about -273 notches and makes
    // the factor negative, which the lower limit catches. Distance changes by a fixed 2 m per
    // notch instead: 3.0 - 4.0 is held at 1.524.
    const Case cases[] = {
        {"one notch forward", 2, 1, 0, 0, false, 120, 1.0, 1.2, WheelResult::UpdateNow},
        {"one notch back", 2, 1, 0, 0, false, -120, 1.0, 0.8, WheelResult::UpdateNow},
        {"a finer wheel's half notch", 2, 1, 0, 0, false, 60, 2.0, 2.2, WheelResult::UpdateNow},
        {"two back at 0.3: held at 0.25", 2, 1, 0, 0, false, -240, 0.3, 0.25, WheelResult::UpdateNow},
        {"many back: never negative", 2, 1, 0, 0, false, -32768, 4.0, 0.25, WheelResult::UpdateNow},
        {"forward at 30: held at 32", 2, 1, 0, 0, false, 120, 30.0, 32.0, WheelResult::UpdateNow},
        {"before the first synchronisation", 2, 1, 0, 0, false, 120, 0.0, 0.25, WheelResult::UpdateNow},
        {"wheel zoom off", 2, 0, 1, 1, false, 120, 1.0, 1.0, WheelResult::Unchanged},
        {"spot zoom", 4, 0, 1, 0, false, 120, 1.0, 1.2, WheelResult::UpdateNow},
        {"spot zoom held at 32", 4, 0, 1, 0, false, 1200, 20.0, 32.0, WheelResult::UpdateNow},
        {"spot distance: Shift and a notch forward, 2 m closer", 4, 0, 1, 0, true, 120, 10.0, 8.0, WheelResult::UpdateNow},
        {"spot distance held at 5 feet", 4, 0, 1, 0, true, 240, 3.0, 1.524, WheelResult::UpdateNow},
        {"spot distance held at 400 feet", 4, 0, 1, 0, true, -1200, 120.0, 121.92, WheelResult::UpdateNow},
        {"spot view without the setting", 4, 1, 0, 0, true, 120, 10.0, 10.0, WheelResult::Unchanged},
        {"walking zoom", 1250, 0, 0, 1, false, 120, 1.0, 1.2, WheelResult::NextFrame},
        {"walking view, walking pilot off", 1250, 1, 1, 0, false, 120, 1.0, 1.0, WheelResult::Unchanged},
        {"2D cockpit", 1, 1, 1, 1, false, 120, 1.0, 1.0, WheelResult::Unchanged},
        {"outside camera zoom", 3, 1, 0, 0, false, 120, 1.0, 1.2, WheelResult::OutsideZoom},
        {"outside camera zoom held at 0.25", 3, 1, 0, 0, false, -1200, 0.3, 0.25, WheelResult::OutsideZoom},
        {"outside camera zoom held at 32", 3, 1, 0, 0, true, 1200, 20.0, 32.0, WheelResult::OutsideZoom},
        {"outside camera, its wheel zoom off", 3, 0, 1, 1, false, 120, 1.0, 1.0, WheelResult::Unchanged},
    };
    for (const Case& t : cases) {
        PilotController c{};
        c.mouse.wheelZoomEnabled = c.mouse.outsideZoomEnabled = t.enabled;
        c.mouse.useMouseInSpot = t.inSpot;
        c.walker.walkingActive = t.walking;
        // All five fields start at the same value, so the check at the end of the loop can count
        // the moved ones against a single number.
        c.head.zoom = c.spot.spotZoom = c.walker.walkZoom = c.spot.spotDistance = c.outside.zoom = t.before;
        const std::uintptr_t wParam = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(t.delta)) << 16;
        EXPECT_EQ(t.result, ApplyWheel(c, t.kind, WheelNotches(wParam), t.shift)) << t.why;
        // Picks the field the wheel should reach for this view. Shift matters only in the last two
        // branches; with the outside camera it still zooms.
        const double changed = t.kind == 2      ? c.head.zoom
                               : t.kind == 1250 ? c.walker.walkZoom
                               : t.kind == 3    ? c.outside.zoom
                               : t.shift        ? c.spot.spotDistance
                                                : c.spot.spotZoom;
        EXPECT_NEAR(t.after, changed, 1e-12) << t.why;
        // With the wheel zoom off the goal keeps its zeroed start while the zoom is 1.0, so the
        // two are compared only when it is on.
        if (t.kind == 2 && t.enabled) {
            EXPECT_EQ(c.head.zoom, c.head.zoomTarget) << t.why;
        }
        // Whatever the case, only its own field moves.
        const double others[5] = {c.head.zoom, c.spot.spotZoom, c.walker.walkZoom, c.spot.spotDistance, c.outside.zoom};
        // One at most rather than exactly one, because the Unchanged cases move none.
        int moved = 0;
        for (double v : others) moved += v != t.before;
        EXPECT_LE(moved, 1) << t.why;
    }
}

// The host's outside camera (the Tower view the fly-by and the approach
// camera place) zooms with the wheel from the zoom the host shows, and the
// host's field holds it at once.
TEST(Wheel, TheOutsideCameraZoomsFromTheHostsZoom)
{
    Mouse k;
    k.c.mouse.outsideZoomEnabled = 1;
    k.scene.SetViewKind(kViewKindOther3d);
    // The record keeps zoom in 64ths, so this is zoom 2.
    k.scene.SetRecord<std::int16_t>(vr::kSpotZoom, 2 * 64);
    EXPECT_EQ(1, k.Wheel(120));
    EXPECT_EQ(static_cast<std::int16_t>(2.4 * 64), k.scene.Record<std::int16_t>(vr::kSpotZoom));
    EXPECT_EQ(1, k.Wheel(-240));
    // Two notches in one message give a single factor of 0.6, not 0.8 twice. The zoom continues
    // from the unrounded 2.4: 2.4 * 0.6 * 64 = 92.16 is stored as 92, while going on from the
    // stored 153 would give 91.
    EXPECT_EQ(static_cast<std::int16_t>(2.4 * 0.6 * 64), k.scene.Record<std::int16_t>(vr::kSpotZoom));
    k.c.mouse.outsideZoomEnabled = 0;
    EXPECT_EQ(1, k.Wheel(120));  // handled, nothing changes
    EXPECT_EQ(static_cast<std::int16_t>(2.4 * 0.6 * 64), k.scene.Record<std::int16_t>(vr::kSpotZoom));
}

TEST(Wheel, EveryWheelMessageOnAViewIsTheModulesAndTheZoomShowsAtOnce)
{
    Mouse k;
    k.c.mouse.wheelZoomEnabled = 1;
    EXPECT_EQ(1, k.Wheel(120));
    // 1.2 * 64 = 76.8 is cut to 76. No frame runs between the wheel and this check, so the handler
    // itself must have written the record.
    EXPECT_EQ(static_cast<std::int16_t>(1.2 * 64), k.scene.Record<std::int16_t>(vr::kZoom));
    k.c.mouse.wheelZoomEnabled = 0;
    EXPECT_EQ(1, k.Wheel(120));  // handled, nothing changes
    EXPECT_EQ(static_cast<std::int16_t>(1.2 * 64), k.scene.Record<std::int16_t>(vr::kZoom));

    // The spot view: Shift read at the moment of the message.
    k.scene.SetViewKind(kViewKindSpot);
    k.scene.SetRecord<std::int32_t>(vr::kSpotDistance, 40 * 256);
    k.scene.SetRecord<std::int16_t>(vr::kSpotZoom, 64);
    // The frame lets the module take over the spot distance and zoom just placed in the record;
    // the wheel then works from 40 m and zoom 1.
    k.Frame();
    k.c.mouse.useMouseInSpot = 1;
    EXPECT_EQ(1, k.Wheel(120, true));
    // The distance is stored in 256ths of a metre, and one notch with Shift takes 2 m off the 40.
    EXPECT_EQ(38 * 256, k.scene.Record<std::int32_t>(vr::kSpotDistance));
    EXPECT_EQ(1, k.Wheel(-120));
    EXPECT_EQ(static_cast<std::int16_t>(0.8 * 64), k.scene.Record<std::int16_t>(vr::kSpotZoom));
}

TEST(RouteInput, MouseMovesAndWheelGoToTheirHandlersOnlyOnViewWindows)
{
    Mouse k;
    k.c.mouse.mouseLook = 1;
    k.c.mouse.wheelZoomEnabled = 1;
    k.host.platform.cursor[0] = 5;
    k.host.platform.cursor[1] = 5;
    EXPECT_EQ(0, RouteInput(k.m, 0x1000, kMsgMouseMove, 0, 0)) << "the main window";
    EXPECT_EQ(0, RouteInput(k.m, 0x1000, kMsgMouseWheel, 120u << 16, 0)) << "the main window";
    // Still 0 although the cursor is at 5, 5, so the main window's move never got as far as
    // recording a position.
    EXPECT_EQ(0, k.c.mouse.lastCursor[0]);
    EXPECT_EQ(1, RouteInput(k.m, kViewWindow, kMsgMouseMove, 0, 0));
    EXPECT_EQ(5, k.c.mouse.lastCursor[0]);
    EXPECT_EQ(1, RouteInput(k.m, kViewWindow, kMsgMouseWheel, 120u << 16, 0));
    // Exactly one notch from zoom 1. Had the main window's wheel message counted too, the zoom
    // would be 1.44.
    EXPECT_NEAR(1.2, k.c.head.zoom, 1e-12);
}
