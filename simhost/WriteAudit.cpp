/*
 * Checks a write by comparing the bytes before it with the bytes replacing them. One check counts
 * listed float fields that the write changes to a non-finite value; the other counts changed view
 * record bytes outside the spans allowed for the record's kind. Both work on the buffers passed in
 * and keep no state.
 */
#include "simhost/WriteAudit.h"

#include <cmath>
#include <cstring>

namespace orbisight::sim {

void ViewRecordFloatFields(HostAddress record, FloatField out[kViewRecordFloatFields])
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row 2, column 1 fills slot 7 with the address record + 0x74.
            out[3 * row + column] = {record + 0x50 + 0x10 * row + 4 * column, false};
        }
    }
}

int NonFiniteFieldsWritten(const FloatField* fields, int count, HostAddress address, const std::uint8_t* data,
                           const std::uint8_t* before, std::uint32_t size)
{
    int found = 0;
    for (int i = 0; i < count; ++i) {
        const FloatField& f = fields[i];
        const std::uint32_t width = f.isDouble ? 8 : 4;
        // Only fields lying wholly inside the write are judged; the 64-bit sums keep ends near the
        // top of the address space from wrapping.
        if (f.address < address || static_cast<std::uint64_t>(f.address) + width > static_cast<std::uint64_t>(address) + size) {
            continue;
        }
        const std::uint32_t at = f.address - address;
        // Compares bytes, not values, because a NaN never equals itself and an untouched one would
        // look changed.
        if (std::memcmp(data + at, before + at, width) == 0) continue;
        double value;
        if (f.isDouble) {
            std::memcpy(&value, data + at, 8);
        } else {
            float single;
            std::memcpy(&single, data + at, 4);
            value = single;
        }
        if (!std::isfinite(value)) ++found;
    }
    return found;
}

namespace {

struct Span {
    std::uint32_t offset;
    std::uint32_t size;
};

// The rotation rows are separate spans, so a change in the gap at 0x5C to 0x5F counts as stale.
constexpr Span kCockpitFields[] = {{0x24, 4}, {0x2E, 2}, {0x50, 12}, {0x60, 12}, {0x70, 12}, {0x90, 2}, {0x12E, 6}};
constexpr Span kSpotFields[] = {{0x34, 2}, {0x3C, 2}, {0x40, 4}, {0x48, 4}};
constexpr std::uint32_t kRecordSize = 340;

template <std::size_t N>
bool Inside(const Span (&spans)[N], std::uint32_t at)
{
    for (const Span& s : spans) {
        if (at >= s.offset && at < s.offset + s.size) return true;
    }
    return false;
}

std::int32_t KindOf(const std::uint8_t* record)
{
    std::int32_t kind;
    std::memcpy(&kind, record + 0x20, 4);
    return kind;
}

}  // namespace

// Both buffers must hold at least kRecordSize bytes.
int StaleViewRecordBytes(const std::uint8_t* before, const std::uint8_t* data)
{
    const std::int32_t kind = KindOf(data);
    if (KindOf(before) != kind || (kind != 2 && kind != 4)) return 0;
    int stale = 0;
    for (std::uint32_t at = 0; at < kRecordSize; ++at) {
        if (before[at] == data[at]) continue;
        const bool owned = kind == 2 ? Inside(kCockpitFields, at) : Inside(kSpotFields, at);
        if (!owned) ++stale;
    }
    return stale;
}

}  // namespace orbisight::sim
