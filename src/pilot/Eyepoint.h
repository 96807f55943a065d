#pragma once
// The pilot's eyepoint in the cockpit and the spot view, and the walking pilot.

namespace orbisight {

struct Module;
struct PilotController;

// The eye stays inside a box of this half-width on each axis (feet from the
// eyepoint origin).
constexpr double kEyeLimitFeet = 120.0;
inline double ClampEyeAxis(double feet)
{
    return feet < -kEyeLimitFeet ? -kEyeLimitFeet : (feet > kEyeLimitFeet ? kEyeLimitFeet : feet);
}

constexpr int kEyepointDirect = 0;
constexpr int kEyepointFrame = 1;

// Reads the host's active view, advances the eyepoint and writes the record back.
// 1 when it processed a view of kind 2 or 4.
int UpdateEyepoint(Module& module, PilotController& controller, int mode);
void UpdateWalkingPilot(Module& module, PilotController& controller);

}  // namespace orbisight
