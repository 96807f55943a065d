#pragma once
// Easing a camera from one place to another: it sets off and arrives at rest,
// and its fastest step is half as fast again as its average one.
#include <cmath>

#include "math/VectorMath.h"

namespace orbisight {

// The share of the way covered at share s of the time (0 before, 1 after).
inline double EaseInOut(double s)
{
    if (!(s > 0.0)) return 0.0;
    if (s >= 1.0) return 1.0;
    return s * s * (3.0 - 2.0 * s);
}

// The point share of the way from a to b (radians, feet). Longitudes are
// taken the short way round: the cameras' offsets give them in (-2 pi, 0],
// the host's aircraft position in (-pi, pi].
inline GeoPosition GeoBetween(const GeoPosition& a, const GeoPosition& b, double share)
{
    constexpr double kTurn = 6.283185307179586;
    double dLon = std::remainder(b.longitude - a.longitude, kTurn);
    if (!std::isfinite(dLon)) dLon = 0.0;
    return {a.latitude + (b.latitude - a.latitude) * share, a.longitude + dLon * share,
            a.altitudeFeet + (b.altitudeFeet - a.altitudeFeet) * share};
}

}  // namespace orbisight
