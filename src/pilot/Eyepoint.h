#pragma once
// The pilot's eyepoint in the cockpit and the spot view.

#include "math/EyepointMath.h"
#include "ports/HostMemory.h"

namespace orbisight {

class HostMemory;
class HostServices;
class RandomSource;
struct PilotController;
struct FlightState;

constexpr int kEyepointDirect = 0;
constexpr int kEyepointFrame = 1;

// What an eyepoint update reads and writes besides the controller: the host's
// view record, the aircraft as the tick last read it, the host's buffeting
// variable, and the draws of the motion effects. The callers that move the
// eyepoint outside the frame update (presets, mouse) pass it on unchanged.
struct EyepointContext {
    HostMemory& memory;
    HostServices& services;
    RandomSource& random;
    const FlightState& flight;
};

// Reads the host's active view, advances the eyepoint and writes the record back.
// 1 when it processed a view of kind 2 or 4.
int UpdateEyepoint(const EyepointContext& context, PilotController& controller, int mode);
// The same on the active view record the caller found this frame (0 for none).
int UpdateEyepointAt(const EyepointContext& context, PilotController& controller, int mode, HostAddress view);

// At the module's stop: the active cockpit record the module wrote last is
// written again with the pilot's own head alone, without what the head
// tracker, the hat's look, the felt motion and the shakes added, so that a
// module loaded next does not take the user's last pose for the pilot's head.
// 1 when it was written; the controller's offsets are gone after it.
int LeaveOwnHead(HostMemory& memory, PilotController& controller);

}  // namespace orbisight
