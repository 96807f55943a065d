#pragma once
// The dispatcher of the named commands.
#include "input/CommandTable.h"

namespace orbisight {

struct Module;
struct KeyBinding;

// Carries out the command of a binding that fired; 1 when it was handled.
int DispatchCommand(Module& module, const KeyBinding& binding);

}  // namespace orbisight
