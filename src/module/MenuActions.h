#pragma once
// What the entries of the module's popup menu do.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// Non-zero when the module consumed the command. A profile listed on the
// menu is switched to.
int HandleMenuCommand(Module& module, WindowHandle window, std::uint32_t id);

// The profiles' submenu brought up to date with the profiles folder, the
// current one checked; at each opening of the host's menu and when a profile
// is made.
void ShowProfilesOnMenu(Module& module);

}  // namespace orbisight
