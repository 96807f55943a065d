#pragma once
// The pilot's eyepoint in the cockpit and the spot view.

namespace orbisight {

struct Module;
struct PilotController;

constexpr int kEyepointDirect = 0;
constexpr int kEyepointFrame = 1;

// Reads the host's active view, advances the eyepoint and writes the record back.
// 1 when it processed a view of kind 2 or 4.
int UpdateEyepoint(Module& module, PilotController& controller, int mode);

}  // namespace orbisight
