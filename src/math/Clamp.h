#pragma once
// A number held within [low, high]. The two differ only in what they make of
// a value that is not a number, and their names say which.
#include <cmath>

namespace orbisight {

// NaN comes out as it went in (no comparison holds for it): for a caller
// whose own check, or whose next stage, deals with a value gone wrong.
constexpr double ClampKeepingNaN(double x, double low, double high)
{
    return x < low ? low : (x > high ? high : x);
}

// NaN comes out as 0: where a value that is not a number means nothing to
// add, such as an infinite strength times no load.
inline double ClampNaNToZero(double x, double low, double high)
{
    return std::isnan(x) ? 0.0 : ClampKeepingNaN(x, low, high);
}

}  // namespace orbisight
