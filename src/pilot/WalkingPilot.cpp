#include "pilot/Eyepoint.h"

namespace orbisight {

// The walking pilot arrives with its own work; until then leaving the aircraft
// on foot does nothing.
void UpdateWalkingPilot(Module&, PilotController&) {}

}  // namespace orbisight
