#pragma once
// What the entries of the module's popup menu do.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// Non-zero when the module consumed the command.
int HandleMenuCommand(Module& module, WindowHandle window, std::uint32_t id);

}  // namespace orbisight
