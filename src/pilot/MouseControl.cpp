/*
 * Turns cursor moves and wheel notches into changes of the head, the walker, the free camera and
 * the outside views. A handler finds the view, a middle step changes the controller's state
 * according to the view's kind, and the result is then shown by an eyepoint update, by a write
 * into the host's view record, or left for the next frame. The mode switches and the last cursor
 * position are shared by the toggles and the move handler. The outside zoom has to be started from
 * the host's before the first notch scales it.
 */
#include "pilot/MouseControl.h"

#include "math/Easing.h"

#include "host/Messages.h"
#include "host/ViewRecord.h"
#include "math/Truncate.h"
#include "pilot/Eyepoint.h"
#include "math/Clamp.h"
#include "math/EyepointMath.h"
#include "pilot/PilotController.h"
#include "pilot/PilotView.h"
#include "ports/HostMemory.h"

namespace orbisight {

namespace {

constexpr double kLookDegreesPerPixel = 0.15;  // at zoom 1; falls with zoom
constexpr double kMoveFeetPerPixel = 0.1;
constexpr double kSpotDegreesPerPixel = 0.3;
constexpr double kWheelZoomPerNotch = 0.2;  // one notch: x 1.2 forward, x 0.8 back
constexpr double kSpotMetresPerNotch = -2.0;  // a notch forward brings the camera closer
constexpr double kLeastSpotDistanceM = 1.524;    // 5 feet
constexpr double kGreatestSpotDistanceM = 121.92;  // 400 feet
constexpr double kWheelDeltaPerNotch = 120.0;
constexpr double kZoomFieldScale = 64.0;  // the view record's zoom fields hold zoom x 64


// Steps are in proportion to the zoom, so they do not undo each other: from 1, a notch forward
// gives 1.2 and a notch back from there 0.96. Several notches in one call add up before scaling,
// so two give 1.4 and not 1.44.
double ZoomedByWheel(double zoom, double notches)
{
    return ClampKeepingNaN(zoom + zoom * kWheelZoomPerNotch * notches, kLeastZoom, kGreatestZoom);
}

// The mouse moves the head at once, so the goals must follow it; left behind, they would still
// name the place the head had before the mouse took it.
void GoalsAreCurrent(HeadState& head)
{
    head.eyeTarget = head.eyePosition;
    head.headTarget = head.headAngles;
    head.zoomTarget = head.zoom;
}

int ToggleMouseMode(HostMemory& memory, PilotController& c, std::int32_t& mode, bool anyView)
{
    // Without a pilot's view the mode stays as it was and 0 is returned, unless the caller accepts
    // any view.
    if (!anyView && FindPilotView(memory, c.host) == 0) return 0;
    if (mode != 0) {
        mode = 0;
        // No previous position: the next move after switching on only records one.
        c.mouse.lastCursor[0] = 0;
        c.mouse.lastCursor[1] = 0;
    } else {
        mode = 1;
    }
    return 1;
}

}  // namespace

int ToggleMouseLook(HostMemory& memory, PilotController& c, bool anyView)
{
    return ToggleMouseMode(memory, c, c.mouse.mouseLook, anyView);
}
// Switching one mode on leaves the other as it is; with both on, looking wins in the virtual
// cockpit.
int ToggleMouseMove(HostMemory& memory, PilotController& c, bool anyView)
{
    return ToggleMouseMode(memory, c, c.mouse.mouseMove, anyView);
}

// Exactly one target takes the move: a started free camera first, then the walker, whatever the
// view's kind, and only after them the cockpit head or the spot view.
void ApplyMouseDelta(PilotController& c, std::int32_t kind, double dx, double dy)
{
    // Looking divides by the cockpit zoom, which is 0 until the first update
    // adopted the host's view: then the look has no finite size and nothing turns.
    const bool lookable = c.head.zoom > 0.0;
    // At zoom 2 a move of 10 pixels turns the look 0.75 degrees, half of what it does at zoom 1.
    const double look = lookable ? kLookDegreesPerPixel / c.head.zoom : 0.0;
    if (c.freeCamera.started != 0) {
        if (!lookable) return;
        FreeCameraPose& pose = c.freeCamera.pose;
        pose.heading += dx * look;
        pose.pitch = ClampKeepingNaN(pose.pitch + dy * look, -kFreeCameraPitchLimit, kFreeCameraPitchLimit);
    } else if (c.walker.walkingActive != 0) {
        if (!lookable) return;
        c.walker.walkBodyAngles.y += dx * look;
        c.walker.walkHeadPitch += dy * look;
    } else if (kind == kViewKindVirtualCockpit && c.mouse.mouseLook != 0) {
        if (!lookable) return;
        c.head.headAngles.y += dx * look;
        c.head.headAngles.x += dy * look;
        GoalsAreCurrent(c.head);
    } else if (kind == kViewKindVirtualCockpit && c.mouse.mouseMove != 0) {
        // Up the screen is forward along the line of sight, pitch included.
        Vector3 v{dx * kMoveFeetPerPixel, 0.0, -dy * kMoveFeetPerPixel};
        // Pitch is turned before heading, so forward tilts with the head and is then swung to
        // where it faces. Ten pixels up the screen start as 1 foot along positive z. The head's
        // bank is left out.
        RotateX(v, c.head.headAngles.x * kDegreesToRadians);
        RotateY(v, c.head.headAngles.y * kDegreesToRadians);
        c.head.eyePosition = c.head.eyePosition + v;
        GoalsAreCurrent(c.head);
    } else if (kind == kViewKindSpot && c.mouse.useMouseInSpot != 0) {
        c.spot.spotHeading += dx * kSpotDegreesPerPixel;
        c.spot.spotPitch -= dy * kSpotDegreesPerPixel;
    }
}

namespace {

// The outside camera's first zoom starts from the one the host shows.
void StartOutsideZoom(HostMemory& memory, HostAddress view, PilotController& c)
{
    // A zoom already set is kept. Otherwise a field of 128 starts it at 2, and a field below the
    // least zoom starts it at 1.
    if (c.outside.zoom > 0.0) return;
    const double shown = memory.GetChecked<std::int16_t>(view + view_record::kSpotZoom) / kZoomFieldScale;
    c.outside.zoom = shown >= kLeastZoom ? shown : 1.0;
}

// Unchanged and NextFrame need nothing here. For an outside zoom the record is written only if it
// is writable; the controller keeps the new zoom either way.
void ShowWheel(const EyepointContext& context, PilotController& c, HostAddress view, WheelResult result)
{
    if (result == WheelResult::UpdateNow) UpdateEyepoint(context, c, kEyepointDirect);
    if (result == WheelResult::OutsideZoom && context.memory.IsWritable(view + view_record::kSpotZoom, 2)) {
        context.memory.Put<std::int16_t>(view + view_record::kSpotZoom,
                                         TruncateToInt16Bits(c.outside.zoom * kZoomFieldScale));
    }
}

}  // namespace

WheelResult ApplyWheel(PilotController& c, std::int32_t kind, double notches, bool shift)
{
    if (kind == kViewKindVirtualCockpit) {
        if (c.mouse.wheelZoomEnabled == 0) return WheelResult::Unchanged;
        c.head.zoom = ZoomedByWheel(c.head.zoom, notches);
        GoalsAreCurrent(c.head);
        return WheelResult::UpdateNow;
    }
    if (kind == kViewKindSpot) {
        if (c.mouse.useMouseInSpot == 0) return WheelResult::Unchanged;
        if (shift) {
            // From 10 metres one notch forward gives 8; from 2 metres it would give 0 and is held
            // at 1.524.
            c.spot.spotDistance = ClampKeepingNaN(c.spot.spotDistance + notches * kSpotMetresPerNotch, kLeastSpotDistanceM,
                                   kGreatestSpotDistanceM);
        } else {
            c.spot.spotZoom = ZoomedByWheel(c.spot.spotZoom, notches);
        }
        return WheelResult::UpdateNow;
    }
    if (kind == kViewKindWalking && c.freeCamera.started != 0) {
        // A zoom not yet set counts as 1, since a step in proportion to 0 would go nowhere.
        c.freeCamera.zoom = ZoomedByWheel(c.freeCamera.zoom > 0.0 ? c.freeCamera.zoom : 1.0, notches);
        return WheelResult::NextFrame;
    }
    if (kind == kViewKindWalking && c.walker.walkingActive != 0) {
        c.walker.walkZoom = ZoomedByWheel(c.walker.walkZoom, notches);
        return WheelResult::NextFrame;
    }
    if (kind == kViewKindOther3d) {
        if (c.mouse.outsideZoomEnabled == 0) return WheelResult::Unchanged;
        c.outside.zoom = ZoomedByWheel(c.outside.zoom, notches);
        return WheelResult::OutsideZoom;
    }
    return WheelResult::Unchanged;
}

double WheelNotches(std::uintptr_t wParam)
{
    // The notches are the signed high word: 0xFF88 there reads as -120, one notch back. Without
    // the signed cast it would be a large turn forward. A delta of 60 gives half a notch.
    const auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>((wParam >> 16) & 0xFFFFu));
    return delta / kWheelDeltaPerNotch;
}

int HandleMouseMove(const EyepointContext& context, Platform& platform, PilotController& c, WindowHandle,
                    std::uintptr_t, std::intptr_t)
{
    const HostAddress view = FindPilotView(context.memory, c.host);
    if (view == 0) return 0;
    // With neither mode on the host keeps its own mouse movement.
    if (c.mouse.mouseLook == 0 && c.mouse.mouseMove == 0) return 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!platform.CursorPosition(&x, &y)) return 0;
    // (0, 0) stands for no previous position: the first move after a mode was
    // switched on only records one, so the view does not jump by the way the
    // cursor went while the mode was off.
    if (c.mouse.lastCursor[0] != 0 || c.mouse.lastCursor[1] != 0) {
        const std::int32_t kind = context.memory.GetChecked<std::int32_t>(view + kViewKindOffset);
        ApplyMouseDelta(c, kind, static_cast<double>(x) - c.mouse.lastCursor[0], static_cast<double>(y) - c.mouse.lastCursor[1]);
        UpdateEyepoint(context, c, kEyepointDirect);
    }
    c.mouse.lastCursor[0] = x;
    c.mouse.lastCursor[1] = y;
    return 1;
}

int HandleMouseWheel(const EyepointContext& context, Platform& platform, PilotController& c, WindowHandle,
                     std::uintptr_t wParam, std::intptr_t)
{
    const HostAddress view = FindActiveView(context.memory, c.host);
    if (view == 0) return 0;
    const std::int32_t kind = context.memory.GetChecked<std::int32_t>(view + kViewKindOffset);
    const bool shift = platform.IsKeyDown(kVirtualKeyShift);
    // Every wheel message on a view is the module's, whatever it changes.
    if (kind == kViewKindOther3d) StartOutsideZoom(context.memory, view, c);
    // The outside zoom was started just before, because this call scales whatever zoom it finds.
    ShowWheel(context, c, view, ApplyWheel(c, kind, WheelNotches(wParam), shift));
    return 1;
}

int ZoomActiveView(const EyepointContext& context, PilotController& c, double notches)
{
    const HostAddress view = FindActiveView(context.memory, c.host);
    if (view == 0) return 0;
    const std::int32_t kind = context.memory.GetChecked<std::int32_t>(view + kViewKindOffset);
    // The wheel's rules with its switches on; Shift plays no part.
    const MouseState saved = c.mouse;
    // The switches are forced on for this one call. Putting the whole mouse state back loses
    // nothing, as the wheel step changes no mouse field, and it is done before the result is shown
    // so that the update sees the real switches.
    c.mouse.wheelZoomEnabled = c.mouse.useMouseInSpot = c.mouse.outsideZoomEnabled = 1;
    if (kind == kViewKindOther3d) StartOutsideZoom(context.memory, view, c);
    const WheelResult result = ApplyWheel(c, kind, notches, false);
    c.mouse = saved;
    ShowWheel(context, c, view, result);
    return result == WheelResult::Unchanged ? 0 : 1;
}

// Only the goal and its glide are set; the zoom itself is not changed here.
void ResetZoom(HeadState& head)
{
    head.zoomTarget = 1.0;
    StartEase(head.zoomGlide, head.transitionSeconds);
}

void ResetOutsideZooms(HostMemory& memory, HostAddress view, PilotController& c)
{
    c.outside.zoom = 1.0;
    // Set before the call below, which does nothing unless a reset is pending. If the view is not
    // an outside one now, the reset stays pending for a later call.
    c.outside.resetPending = 1;
    ShowOutsideZoomReset(memory, view, c);
    ResetFreeCameraZoom(c.freeCamera, c.head.transitionSeconds);
}

void ShowOutsideZoomReset(HostMemory& memory, HostAddress view, PilotController& c)
{
    if (c.outside.resetPending == 0 || view == 0) return;
    if (memory.GetChecked<std::int32_t>(view + kViewKindOffset) != kViewKindOther3d) return;
    if (!memory.IsWritable(view + view_record::kSpotZoom, 2)) return;
    // The current zoom is written, not a fixed 1, so a wheel turn made while the reset waited is
    // kept. The flag is cleared only after the write, so a call that returned early leaves the
    // reset to be tried again.
    memory.Put<std::int16_t>(view + view_record::kSpotZoom, TruncateToInt16Bits(c.outside.zoom * kZoomFieldScale));
    c.outside.resetPending = 0;
}

}  // namespace orbisight
