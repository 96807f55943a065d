#pragma once
// The module's open dialogs as the scenario's steps name them.
#include <windows.h>

#include "platform/Trace.h"

namespace testhost {

// The visible dialog of the thread whose caption is args["caption"] exactly;
// without a caption, the active dialog (the innermost one). nullptr for none.
HWND FindDialog(const Json& args);

}  // namespace testhost
