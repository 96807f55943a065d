#pragma once
// Time between two readings of the system's millisecond counter, which wraps
// after 49.7 days.
#include <cstdint>

namespace orbisight {

// Seconds from the previous reading to now. The difference is taken in
// wrapping 32-bit milliseconds and read as signed, so the counter's wrap gives
// a normal short interval rather than minus 49.7 days, and a previous reading
// a little ahead of now (one kept in reduced precision) a slightly negative
// one. With no previous reading (first), the whole count as the clock gives it.
double ElapsedSeconds(std::uint32_t nowMs, std::uint32_t previousMs, bool first);

}  // namespace orbisight
