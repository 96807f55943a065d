#pragma once
// The approach camera's fixed point on the ground.

namespace orbisight {

struct Module;

// Takes the ground point under the mouse cursor as the approach point.
void SetApproachPosition(Module& module);

}  // namespace orbisight
