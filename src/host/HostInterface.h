#pragma once
// How the module finds its way around the host's memory: the module list (for
// the G3D.DLL and GLOBAL.DLL bases) and the view manager (for the active view).
#include <cstdint>

#include "ports/HostMemory.h"

namespace orbisight {

// Fixed places in the simulator's executable.
constexpr HostAddress kModuleListHeadAddress = 0x47D3FC;
constexpr HostAddress kViewManagerAddress = 0x47D354;
constexpr HostAddress kViewLayoutAddress = 0x47D35C;

// Offsets from the module bases.
constexpr std::uint32_t kG3dGroundDataOffset = 0xA5E30;
constexpr std::uint32_t kG3dProjectionOffset = 0xAEA50;
constexpr std::uint32_t kGlobalCameraBlockOffset = 0x3000;
constexpr std::uint32_t kGlobalEyePositionOffset = 0x35B0;
constexpr std::uint32_t kGlobalEyeOrientationOffset = 0x35C8;

// The external camera's location in GLOBAL.DLL's camera block.
constexpr std::uint32_t kCameraLatitudeFractionOffset = 0xD50;   // u32, units of 1/4294967295
constexpr std::uint32_t kCameraLatitudeOffset = 0xD54;           // i32, whole metres (10,001,700 = 90 degrees)
constexpr std::uint32_t kCameraLongitudeFractionOffset = 0xD58;  // u32
constexpr std::uint32_t kCameraLongitudeOffset = 0xD5C;          // i32, 2^32 per turn
constexpr std::uint32_t kCameraAltitudeOffset = 0xD64;           // i16, whole metres
constexpr std::uint32_t kCameraLocationEnd = kCameraAltitudeOffset + 2;

// The host's view kinds the module knows.
constexpr std::int32_t kViewKindCockpit = 1;
constexpr std::int32_t kViewKindVirtualCockpit = 2;
constexpr std::int32_t kViewKindOther3d = 3;
constexpr std::int32_t kViewKindSpot = 4;
constexpr std::int32_t kViewKindWalking = 1250;

constexpr std::uint32_t kViewRecordSize = 340;
constexpr std::uint32_t kViewKindOffset = 0x20;  // i32 in the view record, one of the kinds above

// The view manager holds one array of view objects per layout (the value at
// kViewLayoutAddress): a pointer to the array, then 4 bytes, then the count.
constexpr std::uint32_t kViewArrayOffsetLayout3 = 0x20;
constexpr std::uint32_t kViewArrayOffsetLayout4 = 0x30;
constexpr std::uint32_t kViewArrayOffsetLayout5 = 0x40;
constexpr std::uint32_t kViewArrayCountOffset = 8;  // i32, from the array's pointer
constexpr std::uint32_t kViewObjectRecordOffset = 0x18;  // a view object's pointer to its view record

// A corrupt or cyclic module list must not hold the UI thread: no real
// simulator session loads anywhere near this many modules.
constexpr int kModuleListWalkLimit = 1024;
// The same for the view manager's arrays of views.
constexpr int kViewArrayLimit = 256;

struct HostModuleTable {
    HostAddress moduleListHead;
    HostAddress viewManager;
    HostAddress viewLayoutAddress;
    HostAddress g3dBase;
    HostAddress g3dGroundData;
    HostAddress g3dProjection;
    HostAddress globalBase;
    HostAddress globalCameraBlock;
    HostAddress globalEyePosition;
    HostAddress globalEyeOrientation;
};

void ScanHostModules(HostMemory& memory, HostModuleTable& table);
// The same scan, unless the view manager and both modules are known already:
// for whatever needs the table before (or without) the internal view's update,
// which scans every frame.
void FindHostModules(HostMemory& memory, HostModuleTable& table);
// The host's active 3D view record, or 0 when there is none.
HostAddress FindActiveView(HostMemory& memory, const HostModuleTable& table);

}  // namespace orbisight
