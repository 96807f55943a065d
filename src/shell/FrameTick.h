#pragma once
// The per-frame heartbeat: timing, flight values, the views, the sounds.
#include <cstdint>

#include "cameras/VectorMath.h"
#include "ports/HostServices.h"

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

// The fifteen host variables the tick reads, in the order it reads them.
constexpr int kTickVariableCount = 15;
extern const std::uint32_t kTickVariableTokens[kTickVariableCount];

struct TickState {
    float lastTickTime;
    double runTime;
    SimVariable variables[kTickVariableCount];
};

void FrameTick(Module& module);

// Feeds each button change of the last joystick read to the router, as the main
// window's message.
void DispatchJoystickEdges(Module& module);

}  // namespace orbisight
