#include "math/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace orbisight {

Turn TurnAbout(int axis, double a) { return Turn{axis, std::cos(a), std::sin(a)}; }

void Apply(const Turn& t, Vector3& v)
{
    const double c = t.c;
    const double s = t.s;
    if (t.axis == 0) {
        const double y = v.y;
        const double z = v.z;
        v.y = c * y - s * z;
        v.z = s * y + c * z;
    } else if (t.axis == 1) {
        const double x = v.x;
        const double z = v.z;
        v.x = c * x + s * z;
        v.z = c * z - s * x;
    } else {
        const double x = v.x;
        const double y = v.y;
        v.x = c * x - s * y;
        v.y = s * x + c * y;
    }
}

void RotateX(Vector3& v, double a) { Apply(TurnAbout(0, a), v); }
void RotateY(Vector3& v, double a) { Apply(TurnAbout(1, a), v); }
void RotateZ(Vector3& v, double a) { Apply(TurnAbout(2, a), v); }

void FrameToLocal(const Attitude& a, Vector3& v)
{
    RotateZ(v, a.bank * kDegreesToRadians);
    RotateX(v, a.pitch * kDegreesToRadians);
    RotateY(v, a.heading * kDegreesToRadians);
}

void LocalToFrame(const Attitude& a, Vector3& v)
{
    RotateY(v, -a.heading * kDegreesToRadians);
    RotateX(v, -a.pitch * kDegreesToRadians);
    RotateZ(v, -a.bank * kDegreesToRadians);
}

// The turns of FrameToLocal taken off one by one: the forward axis gives the
// heading, then the pitch; the up axis, with both undone, the bank.
Attitude AttitudeOfAxes(Vector3 forward, Vector3 up)
{
    const double heading = std::atan2(forward.x, forward.z);
    RotateY(forward, -heading);
    RotateY(up, -heading);
    const double pitch = std::atan2(-forward.y, forward.z);
    RotateX(up, -pitch);
    const double bank = std::atan2(-up.x, up.y);
    // Back to degrees by the factor FrameToLocal turned them with, so that an
    // angle within (-180, 180] comes back as it went (the two constants'
    // product is 1 only to 3e-11, a drift for a camera carried through this
    // every frame). A whole turn of atan2's is 360 + 1e-8 of those degrees.
    return {pitch / kDegreesToRadians, heading / kDegreesToRadians, bank / kDegreesToRadians};
}

double Length(const Vector3& v)
{
    return std::sqrt(Dot(v, v));
}

void Normalise(Vector3& v)
{
    const double length = Length(v);
    if (length == 0.0) {
        v = {0.0, 0.0, 1.0};
        return;
    }
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

double Bearing(const Vector3& from, const Vector3& to)
{
    const Vector3 d = to - from;
    if (d.x == 0.0 && d.z == 0.0) {
        return 0.0;
    }
    double angle = std::atan2(d.x, d.z);
    if (angle < 0.0) {
        angle += kTwoPi;
        // A direction a hair left of +z would otherwise round up to a full turn.
        if (angle >= kTwoPi) {
            angle = 0.0;
        }
    }
    return angle;
}

double PitchAngle(const Vector3& from, const Vector3& to)
{
    const Vector3 d = to - from;
    const double angle = std::atan2(-d.y, d.z);
    // Straight behind, -d.y is -0 (or a vanishing negative) and atan2 gives -pi:
    // report the same direction as pi so the range stays (-pi, pi].
    return angle <= -kPi ? kPi : angle;
}

Vector3 EarthCentredPoint(const GeoPosition& g, double radiusMetres)
{
    Vector3 p{0.0, 0.0, -radiusMetres};
    RotateX(p, g.latitude);
    RotateY(p, -g.longitude);
    return p;
}

double RadiusMetres(const GeoPosition& g) { return kEarthRadius + g.altitudeFeet * kMetresPerFoot; }

void LocalTurns(const GeoPosition& origin, Turn* turns)
{
    turns[0] = TurnAbout(1, origin.longitude);
    turns[1] = TurnAbout(0, -origin.latitude);
    turns[2] = TurnAbout(0, kHalfPi);
}

Vector3 LocalOffset(const GeoPosition& target, double targetRadiusMetres, const GeoPosition& origin,
                    double originRadiusMetres)
{
    Vector3 d = EarthCentredPoint(target, targetRadiusMetres) - EarthCentredPoint(origin, originRadiusMetres);
    Turn turns[3];
    LocalTurns(origin, turns);
    for (const Turn& turn : turns) Apply(turn, d);
    return d;
}

GeoPosition OffsetToGeo(const GeoPosition& origin, const Vector3& offset)
{
    const Vector3 centre{0.0, 0.0, 0.0};
    Vector3 p{offset.x, kEarthRadius, offset.z};
    RotateX(p, -kHalfPi);
    RotateX(p, origin.latitude);
    RotateY(p, -origin.longitude);
    RotateY(p, kPi);
    const double longitude = -Bearing(centre, p);
    RotateY(p, longitude);
    const double latitude = -PitchAngle(centre, p);
    return {latitude, longitude, 0.0};
}

double GreatCircleDistance(const GeoPosition& p1, const GeoPosition& p2)
{
    // The central angle by the haversine form of the spherical law of cosines.
    // The cosine form, acos(sin phi1 sin phi2 + cos phi1 cos phi2 cos dlambda),
    // is the same angle in exact arithmetic but falls apart below a few
    // centimetres: at about one latitude in five, a point paired with itself
    // gives acos 1 - 2^-53 (95 m apart) or a value just past 1 (no distance at
    // all), which throws the travelling fly-by camera off its point just as the
    // aircraft passes over it.
    const double sinHalfLatitude = std::sin((p2.latitude - p1.latitude) * 0.5);
    const double sinHalfLongitude = std::sin((p2.longitude - p1.longitude) * 0.5);
    const double h = sinHalfLatitude * sinHalfLatitude +
                     std::cos(p1.latitude) * std::cos(p2.latitude) * sinHalfLongitude * sinHalfLongitude;
    const double angle = 2.0 * std::asin(std::sqrt(std::min(h, 1.0)));
    return angle * kRadiansToDegrees * 60.0 * kMetresPerArcMinute;
}

namespace {

// Beyond this many turns the stepping loops below would run long (and never end
// for infinities or values so large that adding 360 changes nothing).
constexpr double kLongWrap = 64.0 * 360.0;

// Moves a far-out angle to within two turns of the range by a whole number of
// turns. For |x| below 2^56 every step of 360 from x toward the range is exact
// until the range is reached, so the loops would pass through this very value
// on their way and the final result is the same bit for bit. Infinities and NaN
// come out as NaN, which ends the loops at once.
double SkipWholeTurns(double degrees)
{
    if (std::fabs(degrees) <= kLongWrap) {
        return degrees;
    }
    const double rest = std::fmod(degrees, 360.0);  // exact, sign of degrees
    return degrees < 0.0 ? rest - 360.0 : rest + 360.0;
}

}  // namespace

double WrapAngle360(double degrees)
{
    degrees = SkipWholeTurns(degrees);
    while (degrees < 0.0) {
        degrees += 360.0;
    }
    while (degrees > 360.0) {
        degrees -= 360.0;
    }
    return degrees;
}

double WrapDegrees180(double degrees)
{
    degrees = WrapAngle360(degrees);
    if (degrees > 180.0) {
        degrees -= 360.0;
    }
    return degrees;
}

Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal)
{
    return {normal, -Dot(normal, point)};
}

double RayPlaneDistance(const Plane& plane, const Vector3& origin, const Vector3& direction)
{
    const double a = Dot(direction, plane.normal);
    if (std::fabs(a) < 1e-10) {
        return kNoIntersection;
    }
    return -(Dot(origin, plane.normal) + plane.d) / a;
}

}  // namespace orbisight
