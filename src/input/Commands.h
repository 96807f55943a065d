#pragma once
// The named commands and their dispatcher.

namespace orbisight {

struct Module;
struct KeyBinding;

int DispatchCommand(Module& module, const KeyBinding& binding);

}  // namespace orbisight
