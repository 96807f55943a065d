#pragma once
// The fly-by camera: placed ahead of the aircraft's path once a cycle, so that
// the aircraft passes it at mid-cycle; optionally sliding aside as it comes close.
#include <cstdint>

#include "math/VectorMath.h"

namespace orbisight {

struct FlightState;
struct Settings;
class RandomSource;

struct FlyByState {
    float countdownSeconds;           // time left in the current cycle
    std::int32_t side;                // +1 right, -1 left
    double distanceMetres;            // placement distance of the current cycle
    GeoPosition placement;            // the point chosen at the start of the cycle (altitude in feet)
    double placementHeadingDegrees;   // the aircraft's heading when it was chosen
};

// One frame of the fly-by, run by the external camera step in the frames where
// the fly-by runs. inCockpit: the last eyepoint update saw a cockpit view (the
// cycle then waits at its start, and the camera stays where it is). 1 with the
// camera's location in camera when the host's camera is to be placed this
// frame, 0 when it stays.
int FlyByCycle(const FlightState& flight, const Settings& settings, std::int32_t inCockpit, FlyByState& state,
               RandomSource& random, GeoPosition& camera);

// The cycle's camera point for the state's distance and side; kept in the state.
GeoPosition PlaceFlyByCamera(const FlightState& flight, const Settings& settings, FlyByState& state);
// The travelling camera: on the point, or aside of it while the aircraft is
// closer than the least distance.
GeoPosition UpdateTravelling(const FlightState& flight, const Settings& settings, const FlyByState& state);

}  // namespace orbisight
