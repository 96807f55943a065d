/*
 * Runs a table of module paths through ComputeBaseFolder: two components come off, only the file
 * name when there is one separator, nothing when there is none.
 */
#include <gtest/gtest.h>

#include "shell/Lifecycle.h"
#include "simhost/SimHost.h"

using namespace orbisight;

TEST(BaseFolder, DropsTheLastTwoComponents)
{
    struct Case { const char* path; const char* base; };
    const Case cases[] = {
        {"C:\\Sim\\Modules\\M.dll", "C:\\Sim"},
        {"M.dll", "M.dll"},
        {"C:\\M.dll", "C:"},
        {"Modules\\M.dll", "Modules"},
    };
    for (const Case& c : cases) {
        char base[260];
        ComputeBaseFolder(c.path, base, sizeof base);
        EXPECT_STREQ(c.base, base) << c.path;
    }
}
