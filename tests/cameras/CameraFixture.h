#pragma once
// Flight states and geographic points for the camera tests: an aircraft over
// flat ground near Seattle, and targets placed by bearing and distance from it.
#include <cmath>

#include "math/VectorMath.h"
#include "host/FlightState.h"

namespace orbisight::test {

inline FlightState Flying(double altitudeFeet = 3000.0, double headingDeg = 0.0)
{
    FlightState f{};
    f.position = {47.0 * kDegreesToRadians, -122.0 * kDegreesToRadians, altitudeFeet};
    f.heading = headingDeg;
    f.track = headingDeg;
    f.groundAltitudeFeet = 0.0;
    f.heightAboveGroundFeet = altitudeFeet;
    f.frameInterval = 1.0f / 30.0f;
    return f;
}

// A point distance metres away along the local ground, at a bearing in degrees
// from north, at the given altitude in feet.
inline GeoPosition Around(const GeoPosition& origin, double bearingDeg, double distanceM, double altitudeFeet)
{
    const double b = bearingDeg * kDegreesToRadians;
    GeoPosition p = OffsetToGeo(origin, {distanceM * std::sin(b), 0.0, distanceM * std::cos(b)});
    p.altitudeFeet = altitudeFeet;
    return p;
}

// Where p lies from origin in the local frame (x east, y up, z north), metres.
inline Vector3 Where(const GeoPosition& p, const GeoPosition& origin)
{
    return LocalOffset(p, RadiusMetres(p), origin, RadiusMetres(origin));
}

}  // namespace orbisight::test
