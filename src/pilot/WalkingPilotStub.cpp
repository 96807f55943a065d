#include "pilot/WalkingPilot.h"

namespace orbisight {

// The walking pilot arrives with its own work; until then leaving the aircraft
// on foot does nothing.
int UpdateWalkingPilot(const EyepointContext&, PilotController&) { return 0; }

}  // namespace orbisight
