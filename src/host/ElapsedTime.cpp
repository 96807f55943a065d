/*
 * Turns two millisecond readings into seconds: from 0xFFFFFFF0 to 0x10 the wrapped difference is
 * 32, giving 0.032.
 */
#include "host/ElapsedTime.h"

namespace orbisight {

double ElapsedSeconds(std::uint32_t nowMs, std::uint32_t previousMs, bool first)
{
    const double ms = first ? static_cast<double>(nowMs) : static_cast<double>(static_cast<std::int32_t>(nowMs - previousMs));
    return ms / 1000.0;
}

}  // namespace orbisight
