#pragma once
// The scenery padlock (the head kept on a fixed point of the scenery) and tower mode.

namespace orbisight {

struct Module;

void ToggleLookAtView(Module& module);
// Takes the ground point under the mouse cursor as the padlock point.
void SetLookAtView(Module& module);
void ToggleTowerMode(Module& module);

}  // namespace orbisight
