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

// The aircraft's side of that line, worked out once for a frame's many
// targets: its earth-centred point, the sines and cosines of its latitude and
// longitude, and the six turns from the earth-centred frame into the
// aircraft's. Only the target's own point is left per target, and for a
// target near the aircraft that needs no trigonometric call: its angles are
// the aircraft's and a small difference.
struct BodyFrame {
    Vector3 origin;
    SineCosine latitude, longitude;
    double latitudeRad, longitudeRad;
    Turn turns[6];
};
BodyFrame MakeBodyFrame(const FlightState& flight);
Vector3 BodyOffsetTo(const BodyFrame& frame, const GeoPosition& target);

// The head angles toward a body-frame vector, each in (-180, 180].
HeadDirection DirectionToward(Vector3 v);

}  // namespace orbisight
