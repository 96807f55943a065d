/*
 * Converts walking places between latitude, longitude and altitude, earth-centred metres and a
 * local frame standing at a chosen point, and packs places and angles into 32-bit words. A local
 * frame is built once from its centre and then applied to each point by subtraction and three
 * turns. Moving a place goes the other way, from a local east and north offset back to degrees.
 * Nothing is kept between calls.
 */
#include "pilot/WalkingGeo.h"

#include <cmath>

#include "shell/Truncate.h"

namespace orbisight {

namespace {

// The rotations of RotateAboutX/Y with their cosine and sine given, so that a
// frame used for thousands of points is set up once.
void RotateXBy(Vector3& v, double c, double s)
{
    // Both old values are copied first, because each new component needs the two of them.
    const double y = v.y;
    const double z = v.z;
    v.y = c * y - s * z;
    v.z = s * y + c * z;
}

void RotateYBy(Vector3& v, double c, double s)
{
    const double x = v.x;
    const double z = v.z;
    v.x = c * x + s * z;
    v.z = c * z - s * x;
}

void PutValueWords(double v, std::uint32_t* words)
{
    // The fraction goes in the lower-indexed word and the whole part in the one after it.
    words[0] = FractionWord(v);
    words[1] = static_cast<std::uint32_t>(TruncateToInt32Bits(v));
}

std::uint32_t AngleWord(double degrees)
{
    // A full turn scales to 4294967295, the largest 32-bit word, not one past it; 90 degrees gives
    // 1073741823.75 before truncation.
    return static_cast<std::uint32_t>(TruncateToInt32Bits(degrees / 360.0 * 4294967295.0));
}

}  // namespace

Vector3 GeoToCartesian(double latitudeRad, double longitudeRad, double radiusM)
{
    // Height is already part of radiusM, so the position's own altitude is 0.
    return EarthCentredPoint(GeoPosition{latitudeRad, longitudeRad, 0.0}, radiusM);
}

WalkLocalFrame MakeWalkLocalFrame(const WalkGeoPoint& at)
{
    const double latitude = at.latitudeDeg * kDegreesToRadians;
    const double longitude = at.longitudeDeg * kDegreesToRadians;
    WalkLocalFrame f{};
    f.centre = GeoToCartesian(latitude, longitude, at.altitudeM + kWalkEarthRadiusM);
    f.cosLongitude = std::cos(longitude);
    f.sinLongitude = std::sin(longitude);
    f.cosLatitude = std::cos(-latitude);
    f.sinLatitude = std::sin(-latitude);
    f.cosQuarter = std::cos(kWalkQuarterTurn);
    f.sinQuarter = std::sin(kWalkQuarterTurn);
    return f;
}

// The order matters: the longitude and latitude turns bring the centre's up direction onto -z and
// north onto +y, and the quarter turn then moves up to the y axis and north to the z axis.
Vector3 ToWalkLocal(const WalkLocalFrame& f, const Vector3& earthCentred)
{
    Vector3 d = earthCentred - f.centre;
    RotateYBy(d, f.cosLongitude, f.sinLongitude);
    RotateXBy(d, f.cosLatitude, f.sinLatitude);
    RotateXBy(d, f.cosQuarter, f.sinQuarter);
    return d;
}

Vector3 GeoToLocal(const WalkGeoPoint& a, const WalkGeoPoint& b)
{
    const Vector3 pa = GeoToCartesian(a.latitudeDeg * kDegreesToRadians, a.longitudeDeg * kDegreesToRadians,
                                      a.altitudeM + kWalkEarthRadiusM);
    return ToWalkLocal(MakeWalkLocalFrame(b), pa);
}

// Steps along the tangent plane, so long offsets fall short of the arc: from 0, 0 an eastward
// offset of one earth radius gives longitude 45, not 57.3. offset.y is ignored and the altitude is
// kept.
WalkGeoPoint OffsetGeoPosition(const WalkGeoPoint& position, const Vector3& offset)
{
    const double latitude = position.latitudeDeg * kDegreesToRadians;
    const double longitude = position.longitudeDeg * kDegreesToRadians;
    const double cosLatitude = std::cos(latitude), sinLatitude = std::sin(latitude);
    const double cosLongitude = std::cos(longitude), sinLongitude = std::sin(longitude);
    // The tangent plane's east and north directions, in the earth-centred frame.
    const Vector3 east{cosLongitude, 0.0, sinLongitude};
    const Vector3 north{-sinLatitude * sinLongitude, cosLatitude, sinLatitude * cosLongitude};
    const Vector3 base = GeoToCartesian(latitude, longitude, kWalkEarthRadiusM);
    const Vector3 p{base.x + offset.x * east.x + offset.z * north.x, base.y + offset.x * east.y + offset.z * north.y,
                    base.z + offset.x * east.z + offset.z * north.z};
    WalkGeoPoint out = position;
    out.latitudeDeg = std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)) * kRadiansToDegrees;
    double lon = std::atan2(p.x, -p.z) * kRadiansToDegrees;
    // Only a value outside the range is moved, by whole turns; the wrap is
    // bounded, so a huge or non-finite value cannot keep it running.
    if (lon > 180.0 || lon < -180.0) lon = WrapDegrees180(lon);
    out.longitudeDeg = lon;
    return out;
}

GeoPositionWords EncodeGeoPosition(const WalkGeoPoint& p)
{
    GeoPositionWords w{};
    PutValueWords(p.latitudeDeg * kWalkMetresPerDegreeLatitude, &w.words[0]);
    PutValueWords(p.longitudeDeg * kWalkUnitsPerDegreeLongitude, &w.words[2]);
    PutValueWords(p.altitudeM, &w.words[4]);
    return w;
}

GeoAngleWords EncodeGeoAngles(double pitchDeg, double headingDeg, double bankDeg)
{
    // The words run pitch, bank, heading, unlike the parameters.
    return GeoAngleWords{{AngleWord(pitchDeg), AngleWord(bankDeg), AngleWord(headingDeg)}};
}

}  // namespace orbisight
