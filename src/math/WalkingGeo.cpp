#include "math/WalkingGeo.h"

#include <cmath>

#include "math/Truncate.h"

namespace orbisight {

namespace {

// The rotations of RotateX/Y with their cosine and sine given, so that a
// frame used for thousands of points is set up once.
void RotateXBy(Vector3& v, double c, double s)
{
    const double y = v.y;
    const double z = v.z;
    v.y = c * y - s * z;
    v.z = s * y + c * z;
}

void PutValueWords(double v, std::uint32_t* words)
{
    words[0] = FractionWord(v);
    words[1] = static_cast<std::uint32_t>(TruncateToInt32Bits(v));
}

std::uint32_t AngleWord(double degrees)
{
    return static_cast<std::uint32_t>(TruncateToInt32Bits(degrees / 360.0 * 4294967295.0));
}

}  // namespace

Vector3 GeoToCartesian(double latitudeRad, double longitudeRad, double radiusM)
{
    return EarthCentredPoint(GeoPosition{latitudeRad, longitudeRad, 0.0}, radiusM);
}

WalkLocalFrame MakeWalkLocalFrame(const WalkGeoPoint& at)
{
    WalkLocalFrame f{};
    f.latitudeRad = at.latitudeDeg * kDegreesToRadians;
    f.longitudeRad = at.longitudeDeg * kDegreesToRadians;
    f.radiusM = at.altitudeM + kWalkEarthRadiusM;
    f.cosLatitude = std::cos(f.latitudeRad);
    f.sinLatitude = std::sin(f.latitudeRad);
    f.cosQuarter = std::cos(kWalkQuarterTurn);
    f.sinQuarter = std::sin(kWalkQuarterTurn);
    return f;
}

// The difference of the two earth-centred points, turned by the frame's
// longitude, then by minus its latitude, then by the quarter turn. The turn
// by the longitude needs only the difference of the longitudes, and the
// point's latitude is the frame's plus a difference: for the nearby points
// the probe places (every scenery object of a frame) both differences are
// small, and their sine and cosine come from a short series, exact to the
// last bit, instead of the library's functions.
Vector3 PlaceInWalkFrame(const WalkLocalFrame& f, double latitudeRad, double longitudeRad, double radiusM)
{
    const SineCosine dLongitude = SineCosineOf(longitudeRad - f.longitudeRad);
    const SineCosine dLatitude = SineCosineOf(latitudeRad - f.latitudeRad);
    const double cosLatitude = f.cosLatitude * dLatitude.cos - f.sinLatitude * dLatitude.sin;
    const double sinLatitude = f.sinLatitude * dLatitude.cos + f.cosLatitude * dLatitude.sin;
    Vector3 d{radiusM * cosLatitude * dLongitude.sin, radiusM * sinLatitude - f.radiusM * f.sinLatitude,
              f.radiusM * f.cosLatitude - radiusM * cosLatitude * dLongitude.cos};
    RotateXBy(d, f.cosLatitude, -f.sinLatitude);
    RotateXBy(d, f.cosQuarter, f.sinQuarter);
    return d;
}

Vector3 GeoToLocal(const WalkGeoPoint& a, const WalkGeoPoint& b)
{
    return PlaceInWalkFrame(MakeWalkLocalFrame(b), a.latitudeDeg * kDegreesToRadians,
                            a.longitudeDeg * kDegreesToRadians, a.altitudeM + kWalkEarthRadiusM);
}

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
    PutValueWords(p.latitudeDeg * kLatitudeUnitsPerDegree, &w.words[0]);
    PutValueWords(p.longitudeDeg * kWalkUnitsPerDegreeLongitude, &w.words[2]);
    PutValueWords(p.altitudeM, &w.words[4]);
    return w;
}

GeoAngleWords EncodeGeoAngles(double pitchDeg, double headingDeg, double bankDeg)
{
    return GeoAngleWords{{AngleWord(pitchDeg), AngleWord(bankDeg), AngleWord(headingDeg)}};
}

}  // namespace orbisight
