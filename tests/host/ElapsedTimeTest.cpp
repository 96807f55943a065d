#include <gtest/gtest.h>

#include "host/ElapsedTime.h"

using namespace orbisight;

// The counter wraps after 49.7 days; both the frame tick and the view update
// count their steps through this one helper.
TEST(ElapsedSeconds, AcrossTheCounter)
{
    struct Case { const char* what; std::uint32_t now; std::uint32_t previous; bool first; double seconds; };
    const Case cases[] = {
        {"ordinary", 1250, 1000, false, 0.25},
        {"no time passed", 5000, 5000, false, 0.0},
        {"first reading: the whole count", 123456, 0, true, 123.456},
        {"first reading ignores a stale previous one", 2000, 4294967000u, true, 2.0},
        {"the wrap: a short step, not minus 49.7 days", 200, 4294967000u, false, 0.496},
        {"the wrap from the very top", 0, 4294967295u, false, 0.001},
        // A previous count kept in single precision can lie a little ahead.
        {"slightly negative", 4294967000u, 4294967040u, false, -0.04},
        {"slightly negative: a previous count rounded up to 2^32, kept as 0", 4294967295u, 0, false, -0.001},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.seconds, ElapsedSeconds(c.now, c.previous, c.first), 1e-12) << c.what;
    }
}
