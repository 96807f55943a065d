/*
 * Checks two clamps of a double that agree on finite and infinite input and differ on NaN, which
 * one hands back and the other turns into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/Clamp.h"

using namespace orbisight;

TEST(Clamp, BoundsHoldAndOnlyNaNIsTreatedApart)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case { double x, low, high, held; };
    // An infinity ends on the bound of its own sign, and 2 on the bound 2 stays 2.
    const Case cases[] = {
        {0.25, 0.0, 1.0, 0.25}, {-3.0, -2.0, 2.0, -2.0}, {3.0, -2.0, 2.0, 2.0},
        {kInf, -2.0, 2.0, 2.0}, {-kInf, -2.0, 2.0, -2.0}, {2.0, -2.0, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.held, ClampKeepingNaN(c.x, c.low, c.high)) << c.x;
        EXPECT_EQ(c.held, ClampNaNToZero(c.x, c.low, c.high)) << c.x;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(ClampKeepingNaN(nan, -1.0, 1.0)));
    EXPECT_EQ(0.0, ClampNaNToZero(nan, -1.0, 1.0));
}
