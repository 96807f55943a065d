#pragma once
// The setup dialog: the numeric options and the padlock point.
#include "ports/Platform.h"

namespace orbisight {

struct Module;

// Modal; returns the dialog's end code once it is closed.
int SetupDialog(Module& module, WindowHandle owner);

}  // namespace orbisight
