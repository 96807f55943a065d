#pragma once
// Geography of the walking pilot: where a step on foot lands, where a scenery
// object lies seen from the pilot, and the host's word encodings of a
// geographic eye position and its angles.
//
// These routines keep their own constants on purpose: the host places its
// scenery with a quarter turn of 1.5707963267496, not the exact half pi. The
// eye's latitude goes back in the host's own units (LatitudeUnits.h): with
// any other scale the walker steps out metres away from the door.
#include <cstdint>

#include "math/LatitudeUnits.h"
#include "math/VectorMath.h"

namespace orbisight {

constexpr double kWalkUnitsPerDegreeLongitude = 11930464.711111;  // 2^32 to the full turn
constexpr double kWalkQuarterTurn = 1.5707963267496;
constexpr double kWalkEarthRadiusM = 6367310.0;

// A point of the walking pilot's world: degrees, degrees, metres above sea level.
struct WalkGeoPoint {
    double latitudeDeg;
    double longitudeDeg;
    double altitudeM;
};

// The earth-centred point at latitude and longitude (radians) and distance r
// (metres) from the centre: (r cos phi sin lambda, r sin phi, -r cos phi cos lambda).
Vector3 GeoToCartesian(double latitudeRad, double longitudeRad, double radiusM);

// The local frame (x east, y up, z north, metres) at one geographic point,
// with its trigonometry done once: the probe puts every scenery object of a
// frame into the same frame.
struct WalkLocalFrame {
    double latitudeRad, longitudeRad, radiusM;
    double cosLatitude, sinLatitude;
    double cosQuarter, sinQuarter;
};
WalkLocalFrame MakeWalkLocalFrame(const WalkGeoPoint& at);
// The position in that frame of the point at latitude and longitude (radians)
// and distance radiusM from the earth's centre.
Vector3 PlaceInWalkFrame(const WalkLocalFrame& frame, double latitudeRad, double longitudeRad, double radiusM);
// The position of geographic point a in the local frame of point b. Each
// point's distance from the centre is its altitude plus the earth's radius.
Vector3 GeoToLocal(const WalkGeoPoint& a, const WalkGeoPoint& b);

// The latitude and longitude (degrees) reached from position by a local
// offset (x east, z north, metres) laid on the plane tangent to the earth
// there and projected from the centre; longitude in [-180, 180]. The altitude
// of the result is the position's.
WalkGeoPoint OffsetGeoPosition(const WalkGeoPoint& position, const Vector3& offset);

// Fraction word first, then the integer word, for latitude (in metres north),
// longitude (in 2^32 units to the turn) and altitude (metres).
struct GeoPositionWords {
    std::uint32_t words[6];
};
GeoPositionWords EncodeGeoPosition(const WalkGeoPoint& position);
// Each angle (degrees) as a fraction of the turn in 4294967295 units, in the
// order pitch, bank, heading.
struct GeoAngleWords {
    std::uint32_t words[3];
};
GeoAngleWords EncodeGeoAngles(double pitchDeg, double headingDeg, double bankDeg);

}  // namespace orbisight
