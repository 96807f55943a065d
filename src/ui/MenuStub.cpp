#include "ui/Menu.h"

namespace orbisight {

// The menu arrives with the user-interface work.
void BuildModuleMenu(Platform&, WindowHandle, const Settings&) {}
int HandleMenuCommand(Module&, WindowHandle, std::uint32_t) { return 0; }

}  // namespace orbisight
