#pragma once
// Mouse look, mouse move and wheel zoom.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

class HostMemory;
struct EyepointContext;
struct PilotController;

// The two mode toggles; 1 when handled (a pilot view is active).
int ToggleMouseLook(HostMemory& memory, PilotController& controller);
int ToggleMouseMove(HostMemory& memory, PilotController& controller);
// A host view window's mouse-move and wheel messages; 1 when handled.
int HandleMouseMove(const EyepointContext& context, Platform& platform, PilotController& controller,
                    WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);
int HandleMouseWheel(const EyepointContext& context, Platform& platform, PilotController& controller,
                     WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace orbisight
