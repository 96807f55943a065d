#include "cameras/LookDirection.h"

#include "host/FlightState.h"

namespace orbisight {

namespace {

double SignedDegrees(double radians)
{
    double degrees = radians * kRadiansToDegrees;
    // A yaw of 270 becomes -90, while 180 stays.
    if (degrees > 180.0) degrees -= 360.0;
    return degrees;
}

}  // namespace

// The local offset from the aircraft's position, then the aircraft's heading,
// pitch and bank taken off.
BodyFrame MakeBodyFrame(const FlightState& flight)
{
    const GeoPosition& p = flight.position;
    BodyFrame frame{EarthCentredPoint(p, RadiusMetres(p)), SineCosineOf(p.latitude), SineCosineOf(p.longitude),
                    p.latitude, p.longitude, {}};
    LocalTurns(p, frame.turns);
    frame.turns[3] = TurnAbout(1, -(flight.heading * kDegreesToRadians));
    frame.turns[4] = TurnAbout(0, -(flight.pitch * kDegreesToRadians));
    frame.turns[5] = TurnAbout(2, -(flight.bank * kDegreesToRadians));
    return frame;
}

// The target's earth-centred point (r cos phi sin lambda, r sin phi,
// -r cos phi cos lambda), its angles' sines and cosines from the aircraft's
// by the sums of angles.
Vector3 BodyOffsetTo(const BodyFrame& frame, const GeoPosition& target)
{
    const SineCosine dLatitude = SineCosineOf(target.latitude - frame.latitudeRad);
    const SineCosine dLongitude = SineCosineOf(target.longitude - frame.longitudeRad);
    const double sinLatitude = frame.latitude.sin * dLatitude.cos + frame.latitude.cos * dLatitude.sin;
    const double cosLatitude = frame.latitude.cos * dLatitude.cos - frame.latitude.sin * dLatitude.sin;
    const double sinLongitude = frame.longitude.sin * dLongitude.cos + frame.longitude.cos * dLongitude.sin;
    const double cosLongitude = frame.longitude.cos * dLongitude.cos - frame.longitude.sin * dLongitude.sin;
    const double r = RadiusMetres(target);
    Vector3 v = Vector3{r * cosLatitude * sinLongitude, r * sinLatitude, -r * cosLatitude * cosLongitude} - frame.origin;
    for (const Turn& turn : frame.turns) Apply(turn, v);
    return v;
}

Vector3 BodyOffsetTo(const FlightState& flight, const GeoPosition& target)
{
    return BodyOffsetTo(MakeBodyFrame(flight), target);
}

HeadDirection DirectionToward(Vector3 v)
{
    const Vector3 origin{0, 0, 0};
    const double yaw = Bearing(origin, v);
    // Yaw comes out first, leaving v in the vertical plane straight ahead for the pitch.
    RotateY(v, -yaw);
    const double pitch = PitchAngle(origin, v);
    return {SignedDegrees(pitch), SignedDegrees(yaw)};
}

}  // namespace orbisight
