#pragma once
// The host's 3D view record as the internal view uses it: byte offsets into the
// 340-byte record and typed access to a private copy of it. The module edits a
// copy and writes the record in one piece: the host's record as it is at the
// time, with the fields the module changed in that update.
#include <cstdint>
#include <cstring>

#include "host/HostInterface.h"

namespace orbisight {

using ViewRecordBytes = std::uint8_t[kViewRecordSize];

namespace view_record {

constexpr std::uint32_t kKind = kViewKindOffset;  // i32
constexpr std::uint32_t kLookDirection = 0x24;  // i32, steps of 45 degrees
constexpr std::uint32_t kHostOwned = 0x28;      // i32, always the host's current value
constexpr std::uint32_t kZoom = 0x2E;           // i16, cockpit zoom x 64
constexpr std::uint32_t kSpotZoom = 0x34;       // i16, x 64
constexpr std::uint32_t kSpotHeading = 0x3C;    // i16, 65536 = 360 degrees
constexpr std::uint32_t kSpotDistance = 0x40;   // i32, metres x 256
constexpr std::uint32_t kCompared44 = 0x44;     // u8
constexpr std::uint32_t kCompared45 = 0x45;     // u8
constexpr std::uint32_t kSpotHeight = 0x48;     // i32, metres x 256
constexpr std::uint32_t kRotationRow0 = 0x50;   // 3 x f32 per row, rows 0x10 apart
constexpr std::uint32_t kRotationRowStride = 0x10;
constexpr std::uint32_t kHeadHeading = 0x90;    // i16, 65536 = 360 degrees
constexpr std::uint32_t kReference = 0x11C;     // 3 x i16, feet x 256, read only
constexpr std::uint32_t kEyeOffset = 0x12E;     // 3 x i16, feet x 256 from the reference

constexpr std::uint32_t RotationAt(int row, int column)
{
    return kRotationRow0 + kRotationRowStride * static_cast<std::uint32_t>(row) +
           4u * static_cast<std::uint32_t>(column);
}

}  // namespace view_record

template <class T>
T RecordGet(const ViewRecordBytes& record, std::uint32_t offset)
{
    static_assert(sizeof(T) <= 8);
    T value{};
    if (offset + sizeof(T) <= kViewRecordSize) std::memcpy(&value, record + offset, sizeof(T));
    return value;
}

template <class T>
void RecordPut(ViewRecordBytes& record, std::uint32_t offset, T value)
{
    static_assert(sizeof(T) <= 8);
    if (offset + sizeof(T) <= kViewRecordSize) std::memcpy(record + offset, &value, sizeof(T));
}

}  // namespace orbisight
