#pragma once
// Where a point of the scenery lies as seen from the aircraft, and the head
// angles that look at it: shared by traffic tracking and the scenery padlock.
#include "math/VectorMath.h"
#include "pilot/PilotController.h"

namespace orbisight {

struct FlightState;

// The straight line from the aircraft's reference point to the target, in the
// aircraft frame (x right, y up, z forward), metres. Both altitudes in feet.
Vector3 BodyOffsetTo(const FlightState& flight, const GeoPosition& target);

// The head angles toward a body-frame vector, each in (-180, 180].
HeadDirection DirectionToward(Vector3 v);

}  // namespace orbisight
