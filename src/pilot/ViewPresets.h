#pragma once
// Ten stored eyepoints that the user stores and recalls with one key each.
#include <cstdint>

#include "cameras/VectorMath.h"

namespace orbisight {

struct Settings;
struct PilotController;
struct EyepointContext;

constexpr std::int32_t kPresetCockpit = 0;
constexpr std::int32_t kPresetWalking = 1;

// A cockpit eyepoint (eye in feet, head angles) or a walking pilot's place
// (feet's latitude and longitude in degrees, altitude in metres, body angles).
// A preset whose three position values are all 0 is empty.
struct ViewPreset {
    std::int32_t kind;
    Vector3 position;
    Vector3 angles;  // pitch, heading, bank in degrees
    double zoom;
};

constexpr int kPresetSlotCount = 10;

struct PresetTable {
    ViewPreset slots[kPresetSlotCount];
};

// Stores the current eyepoint (or the walking pilot's place) in slot 0 to 9.
void StorePreset(const Settings& settings, const PilotController& controller, PresetTable& presets, int slot);
// Goes to the eyepoint stored in slot 0 to 9; an empty slot changes nothing.
void RecallPreset(const PresetTable& presets, const EyepointContext& context, Settings& settings,
                  PilotController& controller, int slot);
// The speeds that bring every component to its goal in half a second, then a
// direct eyepoint update.
void StartTransition(const EyepointContext& context, PilotController& controller);

}  // namespace orbisight
