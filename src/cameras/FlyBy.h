#pragma once
// The fly-by camera: placed ahead of the aircraft's path once a cycle, so that
// the aircraft passes it at mid-cycle; optionally sliding aside as it comes close.
#include <cstdint>

#include "cameras/VectorMath.h"

namespace orbisight {

struct FlightState;
struct Settings;
class RandomSource;

struct FlyByState {
    float countdown;              // seconds left in the current cycle
    std::int32_t side;            // +1 right of the path, -1 left
    double distanceM;             // placement distance of the current cycle
    GeoPosition placement;        // the cycle's camera point (altitude in feet)
    double placementHeadingDeg;   // the aircraft's heading when the point was chosen
};

// One frame of the cycle. inCockpit: the host showed a cockpit view in the
// last eyepoint update (the cycle then restarts every frame). Gives 1 and the
// camera location when the camera moves this frame, 0 when it stays.
int FlyByCycle(const FlightState& flight, std::int32_t inCockpit, const Settings& settings, RandomSource& random,
               FlyByState& state, GeoPosition& camera);

// The cycle's camera point for the state's distance and side.
GeoPosition PlaceFlyByCamera(const FlightState& flight, const Settings& settings, FlyByState& state);
// The travelling camera: on the point, or aside of it while the aircraft is
// closer than the least distance.
GeoPosition UpdateTravelling(const FlightState& flight, const Settings& settings, const FlyByState& state);

}  // namespace orbisight
