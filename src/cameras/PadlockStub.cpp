#include "cameras/Padlock.h"

namespace orbisight {

// The padlock and tower mode arrive with their own work; until then these do nothing.
void ToggleLookAtView(Module&) {}
void SetLookAtView(Module&) {}
void ToggleTowerMode(Module&) {}
void UpdatePadlock(Module&) {}
void TowerAutoOff(Module&) {}

}  // namespace orbisight
