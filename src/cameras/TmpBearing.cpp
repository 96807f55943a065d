/*
 * Computes the horizontal bearing in radians, from +z toward +x, ignoring height.
 */
#include <cmath>
#include "cameras/VectorMath.h"
namespace orbisight {
double Bearing(const Vector3& from, const Vector3& to)
{
    const double dx = to.x - from.x, dz = to.z - from.z;
    if (dx == 0 && dz == 0) return 0;
    double a = std::atan2(dx, dz);
    // -90 degrees becomes 270.
    if (a < 0) a += 2 * 3.141592653589793;
    return a;
}
}
