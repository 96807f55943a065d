#pragma once
// Keyboard, mouse and joystick messages matched against the bindings.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// Non-zero when the message ran a command and must not reach the host.
int RouteInput(Module& module, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam);

}  // namespace orbisight
