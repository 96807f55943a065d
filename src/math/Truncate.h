#pragma once
// Truncation of a double toward zero into the host's integer fields. The host's
// fields hold the low bits of the truncated value; a value no integer holds
// (not finite, or beyond 64 bits) still gives a defined result instead of
// undefined behaviour in the conversion.
#include <cmath>
#include <cstdint>

namespace orbisight {

inline std::int64_t TruncateToInt64(double v)
{
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(v);
}

// The low 16 bits of the truncated value (stored modulo 65536).
inline std::int16_t TruncateToInt16Bits(double v)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(TruncateToInt64(v))));
}

// The low 32 bits of the truncated value.
inline std::int32_t TruncateToInt32Bits(double v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(v))));
}

// The fractional part of |v| in units of 1/4294967295, as the host keeps the
// fraction word of a geographic value (0 for a value that is not finite).
inline std::uint32_t FractionWord(double v)
{
    const double magnitude = std::fabs(v);
    if (!std::isfinite(magnitude)) return 0;
    return static_cast<std::uint32_t>((magnitude - std::trunc(magnitude)) * 4294967295.0);
}

}  // namespace orbisight
