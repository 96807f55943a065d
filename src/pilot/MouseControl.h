#pragma once
// Mouse look, mouse move and wheel zoom.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// The two mode toggles; 1 when handled (a pilot view is active).
int ToggleMouseLook(Module& module);
int ToggleMouseMove(Module& module);
// A host view window's mouse-move and wheel messages; 1 when handled.
int HandleMouseMove(Module& module, WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);
int HandleMouseWheel(Module& module, WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace orbisight
