#include "pilot/ViewPresets.h"

namespace orbisight {

// The presets arrive with the cockpit view work; until then nothing is stored.
void StorePreset(Module&, int) {}
void RecallPreset(Module&, int) {}

}  // namespace orbisight
