#include "pilot/Eyepoint.h"

namespace orbisight {

// The eyepoint and the walking pilot arrive with their own work.
int UpdateEyepoint(Module&, PilotController&, int) { return 0; }
void UpdateWalkingPilot(Module&, PilotController&) {}

}  // namespace orbisight
