#pragma once
// Up to four game controllers polled for their buttons.

namespace orbisight {

struct Module;

int OpenJoysticks(Module& module);
void CloseJoysticks(Module& module);

}  // namespace orbisight
