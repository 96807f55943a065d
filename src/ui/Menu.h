#pragma once
// The module's popup menu on the host's menu bar.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

void BuildModuleMenu(Module& module);
// Non-zero when the command id was the module's.
int HandleMenuCommand(Module& module, WindowHandle window, std::uint32_t id);

}  // namespace orbisight
