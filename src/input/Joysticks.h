#pragma once
// Up to four game controllers polled for their buttons.

namespace orbisight {

struct Module;

int OpenJoysticks(Module& module);
void CloseJoysticks(Module& module);
// Reads the buttons, then feeds their edges to the router.
void PollJoysticks(Module& module);
void DispatchJoystickEdges(Module& module);

}  // namespace orbisight
