#pragma once
// The per-frame heartbeat: timing, flight values, the views, the sounds.
#include <cstdint>

#include "host/FlightState.h"

namespace orbisight {

struct Module;

struct TickState {
    float lastTickTime;
    double runTime;
    FlightVariableRecords variables;
};

void FrameTick(Module& module);

// Feeds each button change of the last joystick read to the router, as the main
// window's message.
void DispatchJoystickEdges(Module& module);

}  // namespace orbisight
