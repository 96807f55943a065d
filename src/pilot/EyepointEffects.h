#pragma once
// What moves the cockpit eyepoint besides transitions and the mouse: the held
// pilot commands, and the motion effects (head latency, ground turbulence,
// buffeting, overspeed shake and the spot-view shake) that add angle offsets.
#include "cameras/VectorMath.h"

namespace orbisight {

class HostServices;
class RandomSource;
struct PilotController;

// The aircraft values one eyepoint update reads from the host, in host units.
struct EyepointVariables {
    double pitch;           // 0x4D, degrees
    double heading;         // 0x56, degrees
    double bank;            // 0x4F, degrees
    double onGround;        // 0x3C, non-zero on the ground
    double speed;           // 0x340, unconverted
    double buffetValue;     // 0x15D, / 32768 gives the buffeting condition
    double altitude;        // 0x49, metres
    double groundAltitude;  // 0x02, metres x 256
    double airspeed;        // 0x227
    double overspeedWarning;  // 0x44, non-zero while on

    double heightAboveGround;  // feet, derived from altitude and ground altitude
};

EyepointVariables ReadEyepointVariables(HostServices& services);

// The airspeed reading, and the reading at which the overspeed warning came on.
void UpdateOverspeedReference(PilotController& controller, const EyepointVariables& variables);

// Applies each held cockpit command once. 1 when at least one acted; the goals
// then hold the current eyepoint.
int ApplyCockpitCommands(PilotController& controller);

// The effects of one update, in their order: approach of the shake offsets and
// decay of the latency, the attitude of this update, ground turbulence or
// buffeting, the spot-view shake, the overspeed shake, the head latency.
void AdvanceEffects(PilotController& controller, RandomSource& random, const EyepointVariables& variables);

}  // namespace orbisight
