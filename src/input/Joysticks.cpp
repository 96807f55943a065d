#include "input/Joysticks.h"

namespace orbisight {

// No controllers are read yet.
int OpenJoysticks(Module&) { return 0; }
void CloseJoysticks(Module&) {}
void PollJoysticks(Module&) {}
void DispatchJoystickEdges(Module&) {}

}  // namespace orbisight
