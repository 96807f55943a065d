#pragma once
// The scenery padlock (the head kept on a fixed point of the scenery) and tower mode.

namespace orbisight {

struct Module;

void ToggleLookAtView(Module& module);
// Takes the ground point under the mouse cursor as the padlock point.
void SetLookAtView(Module& module);
void ToggleTowerMode(Module& module);
// Every frame: the head kept on the padlock point.
void UpdatePadlock(Module& module);
// In frames with the internal view on, before the views are updated.
void TowerAutoOff(Module& module);

}  // namespace orbisight
