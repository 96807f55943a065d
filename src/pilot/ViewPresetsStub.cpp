#include "pilot/ViewPresets.h"

namespace orbisight {

// The presets arrive with the cockpit view work; until then nothing is stored.
void StorePreset(const Settings&, const PilotController&, PresetTable&, int) {}
void RecallPreset(const PresetTable&, const EyepointContext&, Settings&, PilotController&, int) {}
void StartTransition(const EyepointContext&, PilotController&) {}

}  // namespace orbisight
