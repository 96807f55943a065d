#pragma once
// The module's popup menu on the host's menu bar.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;
struct Settings;

// Puts the popup on the main window's menu bar, its check marks from the settings.
void BuildModuleMenu(Platform& platform, WindowHandle mainWindow, const Settings& settings);
// The command actions of the menu's entries (it coordinates them as the
// bindings' commands do). Non-zero when the command id was the module's.
int HandleMenuCommand(Module& module, WindowHandle window, std::uint32_t id);

}  // namespace orbisight
