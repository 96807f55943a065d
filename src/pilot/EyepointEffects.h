#pragma once
// What moves the cockpit eyepoint besides transitions and the mouse: the held
// pilot commands, and the motion effects (head latency, ground turbulence,
// buffeting, overspeed shake and the spot-view shake) that add angle offsets.
#include "math/VectorMath.h"

namespace orbisight {

class RandomSource;
struct EffectsState;
struct PilotController;
struct FlightState;

// The airspeed reading, and the reading at which the overspeed warning came on.
void UpdateOverspeedReference(EffectsState& effects, const FlightState& flight);

// Applies each held cockpit command once. 1 when at least one acted; the goals
// then hold the current eyepoint.
int ApplyCockpitCommands(PilotController& controller);

// The effects of one update, in their order: approach of the shake offsets and
// decay of the latency, the attitude of this update, ground turbulence or
// buffeting, the spot-view shake, the overspeed shake, the head latency.
// buffetValue: the host's buffeting variable as read in this update.
void AdvanceEffects(PilotController& controller, RandomSource& random, const FlightState& flight, double buffetValue);

}  // namespace orbisight
