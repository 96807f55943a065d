#pragma once
// Double-precision vectors and geographic positions shared by the cameras, the
// frame tick and the eyepoint.
//
// Frames used with Vector3:
//   aircraft (body) frame: x right, y up, z forward along the nose;
//   local frame at a geographic point: x east, y up, z north, metres;
//   earth-centred frame (inside the geographic routines only): the point at
//   latitude phi, longitude lambda and distance r from the centre is
//   (r cos phi sin lambda, r sin phi, -r cos phi cos lambda).
// All angles are radians unless a name says degrees. Nothing here allocates or
// fails; the rotations work in place and leave the component along their own
// axis unchanged.

#include <cmath>

namespace orbisight {

struct Vector3 {
    double x;
    double y;
    double z;
};
static_assert(sizeof(Vector3) == 24);

// Latitude and longitude in radians (north and east positive).
struct GeoPosition {
    double latitude;
    double longitude;
    double altitudeFeet;
};
static_assert(sizeof(GeoPosition) == 24);

// The set of points p with Dot(normal, p) + d = 0.
struct Plane {
    Vector3 normal;
    double d;
};
static_assert(sizeof(Plane) == 32);

// These exact values are part of the module's behaviour: positions and angles
// written to the host must come out the same bit for bit.
constexpr double kEarthRadius = 6367310.0;  // metres, a sphere
constexpr double kMetresPerFoot = 0.3048;
constexpr double kFeetPerMetre = 3.28084;
constexpr double kDegreesToRadians = 0.01745329251944;
constexpr double kRadiansToDegrees = 57.29577951471995;
constexpr double kMetresPerArcMinute = 1852.0;  // one nautical mile
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoPi = 6.283185307179586;

// Component by component.
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

// No component is an infinity or a NaN.
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// y' = cos a y - sin a z; z' = sin a y + cos a z.
void RotateX(Vector3& v, double a);
// x' = cos a x + sin a z; z' = cos a z - sin a x.
void RotateY(Vector3& v, double a);
// x' = cos a x - sin a y; y' = sin a x + cos a y.
void RotateZ(Vector3& v, double a);

// One of those rotations with its cosine and sine worked out once, for a
// frame that turns many vectors alike; the same result as the rotation itself.
struct Turn {
    int axis;  // 0 x, 1 y, 2 z
    double c, s;
};
Turn TurnAbout(int axis, double a);
void Apply(const Turn& turn, Vector3& v);

// The sine and cosine of x. Below 0.1 radians (the differences of nearby
// angles, which the geography of nearby points is built from) a short series,
// exact to the last bit, instead of the library's functions: the series to the
// ninth and tenth powers leave out less than 1e-18 of the value.
struct SineCosine {
    double sin, cos;
};
inline SineCosine SineCosineOf(double x)
{
    if (!(std::fabs(x) < 0.1)) return SineCosine{std::sin(x), std::cos(x)};
    const double x2 = x * x;
    const double sine =
        x + x * x2 * (-1.0 / 6.0 + x2 * (1.0 / 120.0 + x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0))));
    const double cosine =
        1.0 + x2 * (-0.5 + x2 * (1.0 / 24.0 + x2 * (-1.0 / 720.0 + x2 * (1.0 / 40320.0 + x2 * (-1.0 / 3628800.0)))));
    return SineCosine{sine, cosine};
}

// The sine and cosine of an angle that moves a little from one frame to the
// next (an attitude): from the angle whose values were last worked out in full,
// by the sums of angles and the series above; in full again once it has moved
// 0.1 radians or more from there. Within a few units in the last place of the
// library's own, and it never drifts: every frame starts from the same full values.
struct NearbyAngle {
    int worked;  // 0 until the first angle: a record of zeros is a fresh one
    double radians;
    SineCosine full;
};
inline SineCosine SineCosineNear(NearbyAngle& anchor, double radians)
{
    const double d = radians - anchor.radians;
    if (anchor.worked != 0 && std::fabs(d) < 0.1) {
        const SineCosine a = anchor.full;
        const SineCosine b = SineCosineOf(d);
        return SineCosine{a.sin * b.cos + a.cos * b.sin, a.cos * b.cos - a.sin * b.sin};
    }
    anchor.worked = 1;
    anchor.radians = radians;
    anchor.full = SineCosine{std::sin(radians), std::cos(radians)};
    return anchor.full;
}

// A frame's attitude in degrees, as the host gives the aircraft's: pitch
// (positive nose down), heading, bank.
struct Attitude {
    double pitch;
    double heading;
    double bank;
};
// From a frame so turned into the local one (its x right, y up, z forward):
// the bank, then the pitch, then the heading.
void FrameToLocal(const Attitude& attitude, Vector3& v);
// The other way: from the local frame into the turned one.
void LocalToFrame(const Attitude& attitude, Vector3& v);
// The attitude of the frame whose forward (z) and up (y) axes lie along these
// local vectors: heading in (-180, 180], pitch in [-90, 90], bank in (-180,
// 180]; an attitude within those comes back as FrameToLocal took it.
Attitude AttitudeOfAxes(Vector3 forward, Vector3 up);

inline double Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const Vector3& v);
// v divided by its length; a vector of length exactly 0 becomes (0, 0, 1).
void Normalise(Vector3& v);

// Horizontal angle of to - from in the x-z plane, from +z toward +x, in
// [0, 2 pi); 0 when the x and z components are both 0.
double Bearing(const Vector3& from, const Vector3& to);
// atan2(-d.y, d.z) of d = to - from, in (-pi, pi]; positive when `to` lies
// below `from`, pi straight behind.
double PitchAngle(const Vector3& from, const Vector3& to);

// The earth-centred point at g's latitude and longitude, radiusMetres from the
// earth's centre; g's altitude is not used.
Vector3 EarthCentredPoint(const GeoPosition& g, double radiusMetres);
// The distance from the earth's centre of a point at g's altitude:
// kEarthRadius + altitudeFeet x 0.3048.
double RadiusMetres(const GeoPosition& g);
// The three turns from the earth-centred frame into the local frame at origin
// (by its longitude, minus its latitude, a quarter turn), into turns[0..2].
void LocalTurns(const GeoPosition& origin, Turn* turns);
// Straight-line (chord) offset from origin to target in the local frame at
// origin (x east, y up, z north, metres), each point at its own distance from
// the centre as for EarthCentredPoint.
Vector3 LocalOffset(const GeoPosition& target, double targetRadiusMetres, const GeoPosition& origin,
                    double originRadiusMetres);
// The point (offset.x east, offset.z north) of the plane tangent to the earth
// at origin, projected from the centre onto the sphere; offset.y is ignored.
// Latitude in [-pi/2, pi/2], longitude in (-2 pi, 0] (equal to the true one
// modulo 2 pi), altitude 0 for the caller to set.
GeoPosition OffsetToGeo(const GeoPosition& origin, const Vector3& offset);
// Metres along the sphere between the two points (altitudes ignored), >= 0.
double GreatCircleDistance(const GeoPosition& p1, const GeoPosition& p2);

// Degrees into [0, 360] by repeated addition, so a value already in range comes
// back bit for bit and 360 stays 360. Far-out values skip whole turns first
// (same result), so no input can keep the loop running; an infinite or NaN
// angle gives NaN.
double WrapAngle360(double degrees);
// Degrees into (-180, 180]: WrapAngle360, then one turn off above 180.
double WrapDegrees180(double degrees);

Plane PlaneFromPointNormal(const Vector3& point, const Vector3& normal);
// t such that origin + t direction lies on the plane; exactly
// kNoIntersection when the direction is (nearly) parallel to the plane.
constexpr double kNoIntersection = 1e10;
double RayPlaneDistance(const Plane& plane, const Vector3& origin, const Vector3& direction);

}  // namespace orbisight
