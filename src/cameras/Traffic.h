#pragma once
// Tracking of the host's AI traffic: the pilot's head turned toward the k-th
// nearest aircraft, or toward one locked by its name.
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/HostMemory.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;
struct HeadDirection;
class HostServices;

// The host's aircraft container in ACONTAIN.DLL, as the module reaches it.
constexpr const char* kContainerModuleName = "acontain.dll";
constexpr const char* kContainerExportName = "Linkage";
constexpr std::uint32_t kLinkageContainerGetterOffset = 0x4C;  // function () -> container
constexpr std::uint32_t kContainerCountOffset = 0x04;          // member () -> i32, in the container's table
constexpr std::uint32_t kContainerItemOffset = 0x08;           // member (i32 index) -> item or 0
constexpr std::uint32_t kItemDataOffset = 0x10;                // member () -> data record or 0, in the item's table
constexpr std::uint32_t kDataStateRecordOffset = 0x28;         // u32: the aircraft's state record
constexpr std::uint32_t kStateSkipWordOffset = 0x40;           // u32: non-zero, not listed
constexpr std::uint32_t kStateLatitudeOffset = 0x192;          // f64 radians
constexpr std::uint32_t kStateLongitudeOffset = 0x19A;         // f64 radians
constexpr std::uint32_t kStateAltitudeOffset = 0x1A2;          // f64 feet
constexpr std::uint32_t kStateNameOffset = 0x165F;             // zero-terminated text

constexpr int kTrafficNameSize = 32;  // 31 characters and the terminator

// One aircraft of the host's traffic as seen this frame.
struct TrafficTarget {
    Vector3 relative;      // from the pilot's eye, aircraft frame (x right, y up, z forward), metres
    GeoPosition position;  // as the host gives it: radians, radians, feet
    double rangeMetres;    // length of relative
    char name[kTrafficNameSize];
    std::int32_t excluded;  // not offered: too far, near the ground, or no usable position
};

// The list is rebuilt every frame into this fixed buffer.
constexpr int kTrafficCapacity = 512;

// The container and the two functions of its table, once found.
struct ContainerBinding {
    HostAddress container;
    HostAddress countFunction;
    HostAddress itemFunction;
};

struct TrafficState {
    std::int32_t TrafficIndex;  // position in the distance-sorted list of aircraft
    char LockedTrafficName[kTrafficNameSize];
    ContainerBinding binding;
    TrafficTarget targets[kTrafficCapacity];
    std::int32_t targetCount;
};

// The toggles of the command and the menu item.
void ToggleTrafficView(Settings& settings, TrafficState& state);
void ToggleTrafficLock(Settings& settings, TrafficState& state);

// Finds the container; 1 when the container and both functions are known.
// Anything missing or unreadable on the way leaves the binding empty, to be
// tried again next frame.
int BindContainer(HostMemory& memory, HostServices& services, ContainerBinding& binding);
// Fills list with the host's listed aircraft (at most capacity); returns how
// many. Without a binding it tries to bind and lists none this frame.
int ListTraffic(HostMemory& memory, HostServices& services, ContainerBinding& binding, TrafficTarget* list,
                int capacity);

// Every frame: lists the host's aircraft and picks the one to look at. 1 with
// the head's direction in head when the head is to be turned there, 0 when it
// keeps its angles (tracking off, no aircraft offered).
int TrackTraffic(const FlightState& flight, const Settings& settings, const PilotController& pilot,
                 TrafficState& state, HostMemory& memory, HostServices& services, HeadDirection& head);

}  // namespace orbisight
