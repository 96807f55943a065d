#include "input/Joysticks.h"

namespace orbisight {

// No controllers are read yet.
int OpenJoysticks(JoystickState&) { return 0; }
void CloseJoysticks(JoystickState&) {}
int PollJoysticks(JoystickState&) { return 0; }
int CollectJoystickEdges(const JoystickState&, JoystickEdge*, int) { return 0; }

}  // namespace orbisight
