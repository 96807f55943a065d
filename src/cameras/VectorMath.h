#pragma once
// Double-precision vectors and geographic positions shared by the cameras, the
// frame tick and the eyepoint.

namespace orbisight {

struct Vector3 {
    double x;
    double y;
    double z;
};
static_assert(sizeof(Vector3) == 24);

// Latitude and longitude in radians (north and east positive), altitude in feet.
struct GeoPosition {
    double latitude;
    double longitude;
    double altitude;
};
static_assert(sizeof(GeoPosition) == 24);

}  // namespace orbisight
namespace orbisight { double Bearing(const Vector3& from, const Vector3& to); }
