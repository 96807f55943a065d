#pragma once
// The per-frame heartbeat: timing, flight values, the views, the sounds.
#include <cstdint>

#include "shell/FlightState.h"

namespace orbisight {

struct Module;

struct TickState {
    float lastTickTime;
    double runTime;
    FlightVariableRecords variables;
};

void FrameTick(Module& module);

}  // namespace orbisight
