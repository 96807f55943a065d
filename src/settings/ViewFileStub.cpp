#include "settings/ViewFile.h"

namespace orbisight {

// View files arrive with their own work.
int LoadViewFile(Module&, WindowHandle) { return 1; }

}  // namespace orbisight
