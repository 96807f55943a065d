#pragma once
// The setup dialog: the numeric options and the padlock point.
#include "ports/Platform.h"

namespace orbisight {

struct Settings;
struct PadlockState;

// Modal; returns the dialog's end code once it is closed. OK stores the
// fields into the settings and the padlock point.
int SetupDialog(Platform& platform, WindowHandle owner, Settings& settings, PadlockState& padlock);

}  // namespace orbisight
