#pragma once
// The walking pilot: the view of a person on foot beside the aircraft.

namespace orbisight {

struct EyepointContext;
struct PilotController;

// Once per frame, after the eyepoint update: enters, runs or leaves the walk
// as walkingActive says. 0 when there is no active view record, else 1.
int UpdateWalkingPilot(const EyepointContext& context, PilotController& controller);

}  // namespace orbisight
