#pragma once
// The about box: the module's name, version and credits.
#include "ports/Dialogs.h"

namespace orbisight {

// Modal; returns 1 once Close (or Enter) ended it. Escape and the close box leave it open.
int AboutDialog(Dialogs& dialogs, WindowHandle owner);

}  // namespace orbisight
