#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/RollingCheck.h"

using namespace orbisight;

// Which entries each frame's share asks about, frame after frame: every entry
// within a sweep, none twice in a frame, the share ended by a change found,
// the cursor brought back into a list that has shrunk under it.
TEST(RollingCheck, SharesSweepTheWholeList)
{
    struct Case {
        const char* what;
        std::int32_t count, share, cursor;
        int stopAt;  // the entry whose check ends the second frame's share; -1: none
        const char* frames;  // the entries asked about, each frame's between bars
    };
    const Case cases[] = {
        {"longer than a share: on from where the last share ended, wrapping", 10, 4, 0, -1, "0123|4567|8901|2345"},
        {"shorter than a share: each entry once a frame", 3, 4, 0, -1, "012|012"},
        {"a share ended early goes on after the entry that ended it", 10, 4, 0, 5, "0123|45|6789|0123"},
        {"a cursor past the end of a shrunk list starts again at the first", 5, 2, 8, -1, "01|23|40"},
        {"an empty list: nothing asked", 0, 4, 3, -1, "|"},
    };
    for (const Case& c : cases) {
        RollingCursor cursor{c.cursor};
        const std::string expected = c.frames;
        const auto frames = 1 + std::count(expected.begin(), expected.end(), '|');
        std::string seen;
        for (int frame = 0; frame < frames; ++frame) {
            std::string share;
            const std::int32_t n = CheckShare(cursor, c.count, c.share, [&](std::int32_t i) {
                share += static_cast<char>('0' + i);
                return !(i == c.stopAt && frame == 1);
            });
            EXPECT_EQ(static_cast<std::int32_t>(share.size()), n) << c.what;
            seen += (frame > 0 ? "|" : "") + share;
        }
        EXPECT_EQ(expected, seen) << c.what;
    }
}
