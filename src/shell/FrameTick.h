#pragma once
// The per-frame heartbeat: timing, flight values, the views, the sounds.
#include <cstdint>

#include "cameras/VectorMath.h"

namespace orbisight {

struct Module;

struct FlightState {
    GeoPosition position;
    Vector3 velocity;  // m/s in the aircraft frame
    double pitch;
    double heading;
    double bank;
    double track;
    double groundAltitude;     // feet
    double heightAboveGround;  // feet
    double speed;
    double onGround;
    double windValue;
    double overspeedWarning;
    double screechValue;
    float frameInterval;  // seconds, at most 1
};

struct TickState {
    float lastTickTime;
    double runTime;
};

void FrameTick(Module& module);

}  // namespace orbisight
