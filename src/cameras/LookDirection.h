#pragma once
// Where a point of the scenery lies as seen from the aircraft, and the head
// angles that look at it: shared by traffic tracking and the scenery padlock.
#include "cameras/VectorMath.h"

namespace orbisight {

struct FlightState;
struct PilotController;

// Head angles in degrees: pitch positive looking down, heading positive looking right.
struct HeadDirection {
    double pitchDeg;
    double headingDeg;
};

// The straight line from the aircraft's reference point to the target, in the
// aircraft frame (x right, y up, z forward), metres. Both altitudes in feet.
Vector3 BodyOffsetTo(const FlightState& flight, const GeoPosition& target);

// The head angles toward a body-frame vector, each in (-180, 180].
HeadDirection DirectionToward(Vector3 v);

// The head turned there at once: the goal and the current angles both, so no
// transition runs; the head's bank goal is kept.
void PointHead(PilotController& pilot, const HeadDirection& direction);

}  // namespace orbisight
