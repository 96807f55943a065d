#pragma once
// Cockpit view presets kept in files the user chooses.
#include "ports/Platform.h"

namespace orbisight {

struct Module;

// Lets the user choose a view file and loads its presets; returns 1.
int LoadViewFile(Module& module, WindowHandle owner);

}  // namespace orbisight
