#pragma once
// A rolling re-check over a list the module keeps of the host's entries
// (traffic's items, the scenery index's objects): each frame asks again about
// a bounded share of them, from where the last share ended and wrapping at
// the end, so that a frame costs the same however long the list is and every
// entry is asked about again within a sweep of count / share frames. The host
// reuses addresses, so what the module once read goes stale without notice:
// only asking again finds it.
#include <cstdint>

namespace orbisight {

struct RollingCursor {
    std::int32_t next;  // the entry the next share starts at
};

// Checks at most share of the count entries, from the cursor on: check(i)
// for each in turn until it returns false (a change found that ends the
// frame's share, or the frame's work spent). The cursor moves past every
// entry checked; an entry is never checked twice in one share, however short
// the list. Returns how many were checked.
template <class Check>
std::int32_t CheckShare(RollingCursor& cursor, std::int32_t count, std::int32_t share, Check&& check)
{
    if (count <= 0) {
        cursor.next = 0;
        return 0;
    }
    const std::int32_t start = cursor.next >= 0 && cursor.next < count ? cursor.next : 0;
    const std::int32_t n = share < count ? share : count;
    std::int32_t checked = 0;
    while (checked < n) {
        const std::int32_t i = (start + checked) % count;
        ++checked;
        if (!check(i)) break;
    }
    cursor.next = (start + checked) % count;
    return checked;
}

}  // namespace orbisight
