#pragma once
// Ten stored eyepoints that the user stores and recalls with one key each, and
// the half-second glide to a recalled cockpit eyepoint.
#include <cstdint>

#include "cameras/VectorMath.h"

namespace orbisight {

struct Module;
struct PilotController;
struct Settings;

constexpr int kPresetSlotCount = 10;
constexpr std::int32_t kPresetKindCockpit = 0;
constexpr std::int32_t kPresetKindWalking = 1;

// A cockpit eyepoint (kind 0: eye position in feet, head pitch, heading, bank
// in degrees, cockpit zoom) or a walking pilot's place (kind 1: latitude and
// longitude in degrees and altitude in metres of the feet, body pitch,
// heading, bank in degrees, walking zoom).
struct ViewPreset {
    std::int32_t kind;
    Vector3 position;
    Vector3 angles;
    double zoom;
};

struct PresetTable {
    ViewPreset slots[kPresetSlotCount];
};

// A slot whose three position values are all exactly 0 holds nothing.
bool PresetIsEmpty(const ViewPreset& preset);

// Stores where the eyepoint is heading (its goals, so that a store during a
// glide stores the glide's end), or the walking pilot's place while it walks.
// A slot outside 0 to 9 is ignored.
void StorePreset(PresetTable& table, int slot, const PilotController& controller, const Settings& settings);

// What a recall asks of its caller.
enum class PresetRecall {
    Nothing,     // empty slot or unknown kind
    Cockpit,     // goals set: StartTransition must run now
    Walking,     // the walking pilot starts at the preset at its next frame
};

// Sets the goals (and, with SmoothView off, the current values) from the slot.
PresetRecall RecallPreset(const PresetTable& table, int slot, PilotController& controller, Settings& settings);

// The per-component speeds that bring every component of the eyepoint to its
// goal together after half a second of frame time; angles go the shorter way.
void SetTransitionSpeeds(PilotController& controller);

// SetTransitionSpeeds, then a direct eyepoint update, so that the glide (or,
// with SmoothView off, the jump) shows at once.
void StartTransition(Module& module, PilotController& controller);

}  // namespace orbisight
