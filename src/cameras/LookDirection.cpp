#include "cameras/LookDirection.h"

#include "host/FlightState.h"

namespace orbisight {

namespace {

double SignedDegrees(double radians)
{
    double degrees = radians * kRadiansToDegrees;
    if (degrees > 180.0) degrees -= 360.0;
    return degrees;
}

}  // namespace

Vector3 BodyOffsetTo(const FlightState& flight, const GeoPosition& target)
{
    Vector3 v = LocalOffset(target, RadiusMetres(target), flight.position, RadiusMetres(flight.position));
    RotateY(v, -(flight.heading * kDegreesToRadians));
    RotateX(v, -(flight.pitch * kDegreesToRadians));
    RotateZ(v, -(flight.bank * kDegreesToRadians));
    return v;
}

HeadDirection DirectionToward(Vector3 v)
{
    const Vector3 origin{0, 0, 0};
    const double yaw = Bearing(origin, v);
    RotateY(v, -yaw);
    const double pitch = PitchAngle(origin, v);
    return {SignedDegrees(pitch), SignedDegrees(yaw)};
}

}  // namespace orbisight
