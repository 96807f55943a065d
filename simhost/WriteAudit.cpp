/*
 * Checks a memory write for floating-point fields that it turned into NaN or infinity.
 * ViewRecordFloatFields lists the view record's 3 by 3 matrix, and NonFiniteFieldsWritten compares
 * such a list with the bytes before and after the write.
 */
#include "simhost/WriteAudit.h"

#include <cmath>
#include <cstring>

namespace orbisight::sim {

void ViewRecordFloatFields(HostAddress record, FloatField out[kViewRecordFloatFields])
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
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
        // Only fields wholly inside the write count: 8 bytes at 0x50 cover a float at 0x54 but not
        // one at 0x56. The 64-bit sums keep ends near the top of memory from wrapping.
        if (f.address < address || static_cast<std::uint64_t>(f.address) + width > static_cast<std::uint64_t>(address) + size) {
            continue;
        }
        const std::uint32_t at = f.address - address;
        // Compared as bytes because NaN never equals itself; a bad value that was already there is
        // not counted.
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

}  // namespace orbisight::sim
