#pragma once
// Ten stored eyepoints that the user stores and recalls with one key each.

namespace orbisight {

struct Module;

// Stores the current eyepoint (or the walking pilot's place) in slot 0 to 9.
void StorePreset(Module& module, int slot);
// Goes to the eyepoint stored in slot 0 to 9; an empty slot changes nothing.
void RecallPreset(Module& module, int slot);

}  // namespace orbisight
