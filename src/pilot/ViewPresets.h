#pragma once
// Ten stored eyepoints that the user stores and recalls with one key each, and
// the glide to a recalled cockpit eyepoint.
#include <cstdint>

#include "math/VectorMath.h"

namespace orbisight {

struct Settings;
struct PilotController;
struct HeadState;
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

// The free camera's last place, kept with the views: degrees and metres,
// heading and pitch (positive looks down) in degrees, and its zoom.
struct FreeCameraPlace {
    std::int32_t kept;     // there is a place
    std::int32_t pending;  // read from a view file: the next free camera starts there
    double latitudeDeg, longitudeDeg, altitudeM, heading, pitch, zoom;
};

struct PresetTable {
    ViewPreset slots[kPresetSlotCount];
    FreeCameraPlace freeCamera;
};

bool PresetIsEmpty(const ViewPreset& preset);

// Stores where the eyepoint is heading (its goals, so that a store during a
// glide stores the glide's end), or the walking pilot's place while it walks,
// in slot 0 to 9; another slot is ignored. A cockpit view stored centres the
// cockpit's box on its eye.
void StorePreset(const Settings& settings, PilotController& controller, PresetTable& presets, int slot);
// Goes to the eyepoint stored in slot 0 to 9: a cockpit preset's goals (and,
// with SmoothView off, the eyepoint itself) and its transition, or the walking
// pilot at a walking preset's place. An empty slot changes nothing.
void RecallPreset(const PresetTable& presets, const EyepointContext& context, Settings& settings,
                  PilotController& controller, int slot);
// The glides that bring eye, head and zoom to their goals together in the
// transition time, then a direct eyepoint update.
void StartTransition(const EyepointContext& context, PilotController& controller);
// The glides alone, the head's angles and goals brought into [0, 360] first
// so that each turns the shorter way.
void StartGlides(HeadState& head);

}  // namespace orbisight
