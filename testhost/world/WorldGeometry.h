#pragma once
// The host's own geometry for drawing the world: points on the simulator's
// sphere (earth-centred), the local frame at a point (east, up, north) and an
// aircraft's attitude as a rotation. Worked out independently of the module,
// so that a picture drawn with it checks the module's numbers rather than
// repeating them.
#include <cmath>

namespace testhost {

constexpr double kEarthRadiusM = 6367310.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kFeetToM = 0.3048;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Unit(Vec3 a)
{
    const double n = Norm(a);
    return n > 0 ? a * (1.0 / n) : a;
}

// Rows: the images of the x, y and z unit vectors. A row vector v maps to
// v.x * r[0] + v.y * r[1] + v.z * r[2] (the view records' convention).
struct Mat3 {
    Vec3 r[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};
inline Vec3 Apply(Vec3 v, const Mat3& m) { return m.r[0] * v.x + m.r[1] * v.y + m.r[2] * v.z; }
// a then b.
inline Mat3 Then(const Mat3& a, const Mat3& b) { return {{Apply(a.r[0], b), Apply(a.r[1], b), Apply(a.r[2], b)}}; }

// Turns for row vectors in a frame with x right, y up, z forward: positive
// pitch lowers the forward axis, positive heading turns it right, positive
// bank raises the right one.
inline Mat3 PitchTurn(double deg)
{
    const double c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
inline Mat3 HeadingTurn(double deg)
{
    const double c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
inline Mat3 BankTurn(double deg)
{
    const double c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}
// An attitude: bank first, then pitch, then heading (the body frame into the
// local east-up-north frame).
inline Mat3 Attitude(double pitch, double heading, double bank)
{
    return Then(Then(BankTurn(bank), PitchTurn(pitch)), HeadingTurn(heading));
}

// Earth-centred point of latitude, longitude (degrees) and altitude (metres).
inline Vec3 EarthPoint(double lat, double lon, double altM)
{
    const double r = kEarthRadiusM + altM, p = lat * kDegToRad, l = lon * kDegToRad;
    return {r * std::cos(p) * std::cos(l), r * std::cos(p) * std::sin(l), r * std::sin(p)};
}

// The local frame at a point: rows east (x), up (y), north (z) in
// earth-centred terms, so that Apply(local, LocalFrame) is earth-centred.
inline Mat3 LocalFrame(double lat, double lon)
{
    const double p = lat * kDegToRad, l = lon * kDegToRad;
    return {{{-std::sin(l), std::cos(l), 0},
             {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)},
             {-std::sin(p) * std::cos(l), -std::sin(p) * std::sin(l), std::cos(p)}}};
}

// Latitude, longitude (degrees) and altitude (metres) of an earth-centred point.
inline void EarthToGeo(Vec3 e, double& lat, double& lon, double& altM)
{
    const double r = Norm(e);
    lat = std::asin(e.z / r) / kDegToRad;
    lon = std::atan2(e.y, e.x) / kDegToRad;
    altM = r - kEarthRadiusM;
}

}  // namespace testhost
