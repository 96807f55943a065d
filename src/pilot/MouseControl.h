#pragma once
// Mouse look, mouse move and wheel zoom.
#include <cstdint>

#include "ports/HostMemory.h"
#include "ports/Platform.h"

namespace orbisight {

// The cockpit zoom's range, for the wheel and for a zoom lever alike.
constexpr double kLeastZoom = 0.25;
constexpr double kGreatestZoom = 32.0;

struct EyepointContext;
struct PilotController;
struct HeadState;

// The two mode toggles; 1 when handled (a pilot view is active). With anyView
// they toggle whatever the view: the release of a held toggle ends the mode it
// started even when the view has changed meanwhile.
int ToggleMouseLook(HostMemory& memory, PilotController& controller, bool anyView = false);
int ToggleMouseMove(HostMemory& memory, PilotController& controller, bool anyView = false);
// A host view window's mouse-move and wheel messages; 1 when handled.
int HandleMouseMove(const EyepointContext& context, Platform& platform, PilotController& controller,
                    WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);
int HandleMouseWheel(const EyepointContext& context, Platform& platform, PilotController& controller,
                     WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);

// One cursor movement of (dx, dy) screen pixels in a view of the kind, with the
// modes and copies of the settings the controller holds: the head turns (mouse
// look), the eye slides along the line of sight (mouse move), the spot camera
// turns, or the walking pilot looks around.
void ApplyMouseDelta(PilotController& controller, std::int32_t viewKind, double dx, double dy);

// What a wheel movement needs after it changed the controller.
enum class WheelResult {
    Unchanged,
    UpdateNow,  // a cockpit or spot view change: a direct eyepoint update shows it
    NextFrame,  // the walking pilot shows its zoom at its next frame
    OutsideZoom,  // the outside camera's zoom: into the host's record now
};
// notches: the wheel delta / 120, a fraction for finer wheels; shift: the
// Shift key down at the moment of the message.
WheelResult ApplyWheel(PilotController& controller, std::int32_t viewKind, double notches, bool shift);

// notches of the wheel on the view the host shows, whatever the wheel's
// switches say (the zoom commands): the cockpit, spot, walking or outside
// camera's zoom, within the cockpit's limits, shown at once. 0 without a view.
int ZoomActiveView(const EyepointContext& context, PilotController& controller, double notches);

// The signed wheel delta in the high word of a wheel message's first parameter, in notches.
double WheelNotches(std::uintptr_t wParam);

// The cockpit zoom glides back to 1.0 over the transition time; the wheel's
// steps never land on it again by themselves.
void ResetZoom(HeadState& head);
// The outside camera's zoom back to 1 as well, in the host's record at once
// where `view` shows it, else at the first frame one does; and the free
// camera's, over the head's transition time.
void ResetOutsideZooms(HostMemory& memory, HostAddress view, PilotController& controller);
// Once a frame: the outside camera's reset into `view`, once it shows it.
void ShowOutsideZoomReset(HostMemory& memory, HostAddress view, PilotController& controller);

}  // namespace orbisight
