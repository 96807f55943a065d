#pragma once
// Tracking of the host's AI traffic: the pilot's head turned toward the k-th
// nearest aircraft, or toward one locked by its name.
#include <cstdint>

#include "host/RollingCheck.h"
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
    double rangeMetres;    // length of relative; for one found far off by the cheap bound, at most its length
    char name[kTrafficNameSize];  // read when asked for (those put in order, a lookup by name); else empty
    std::int32_t excluded;  // not offered: too far, near the ground, or no usable position
    std::int32_t measured;  // relative and range worked out in full (not only found too far by the bound)
    HostAddress record;     // the host's state record it was read from
    std::int32_t named;     // name read this frame
};

// The list is rebuilt every frame into this fixed buffer.
constexpr int kTrafficCapacity = 512;
// Items asked for again each frame, in turn, to see that those kept still stand.
constexpr int kTrafficItemChecksPerFrame = 32;
// A listing of the container is read over this many frames at most: each
// frame reads items until it has met a share of state records the listing in
// use does not hold (a sixteenth of the items, at least 4), since each is
// memory the module has not asked about yet, and under Windows that first
// question costs about what a steady frame spends on a dozen aircraft.
// Records already known cost little, so a listing of them is read at once.
constexpr int kTrafficListingFrames = 16;
constexpr int kTrafficLeastNewRecordsPerFrame = 4;

// The container and the two functions of its table, once found; and the
// state record behind each of its items, once listed. Those are kept while
// the container's count stays and the items asked for again in turn each
// frame are the same, with the same records behind them (a frame of hundreds
// of aircraft then makes a few dozen calls into the host, not a thousand);
// each record is still checked and read afresh every frame. A listing is
// read a share a frame and used once it is whole; until then the one before it stays in use (its
// records are still checked every frame), and before the first there is none.
struct ContainerBinding {
    HostAddress container;
    HostAddress countFunction;
    HostAddress itemFunction;
    std::int32_t listed;       // 1 once a whole listing is in use
    std::int32_t stale;        // 1 while the container no longer matches it: a new listing is being read
    std::int32_t listedCount;  // the count the listing in use was read at
    std::int32_t listedItems;  // the items it holds: the count, at most the capacity
    RollingCursor checkCursor;  // the items asked for again in turn
    HostAddress items[kTrafficCapacity];
    HostAddress states[kTrafficCapacity];  // 0: the item gave no usable state record
    HostAddress knownStates[kTrafficCapacity];  // the same records, in address order
    std::int32_t nextRead;  // the items of the new listing read so far
    HostAddress nextItems[kTrafficCapacity];
    HostAddress nextStates[kTrafficCapacity];
};

struct TrafficState {
    std::int32_t TrafficIndex;  // position in the distance-sorted list of aircraft
    char LockedTrafficName[kTrafficNameSize];
    ContainerBinding binding;
    TrafficTarget targets[kTrafficCapacity];
    std::int32_t targetCount;
    HostAddress trackedRecord;  // the state record of the aircraft the head was last turned to
};

// The toggles of the command and the menu item.
void ToggleTrafficView(Settings& settings, TrafficState& state);
void ToggleTrafficLock(Settings& settings, TrafficState& state);

// Finds the container; 1 when the container and both functions are known.
// Anything missing or unreadable on the way leaves the binding empty, to be
// tried again next frame.
int BindContainer(HostMemory& memory, HostServices& services, ContainerBinding& binding);
// Fills list with the host's listed aircraft (at most capacity); returns how
// many. Without a binding it tries to bind and lists none this frame; while
// its first listing is being read, it lists none either.
int ListTraffic(HostMemory& memory, HostServices& services, ContainerBinding& binding, TrafficTarget* list,
                int capacity);

// Every frame: lists the host's aircraft and picks the one to look at. 1 with
// the head's direction in head when the head is to be turned there, 0 when it
// keeps its angles (tracking off, no aircraft offered). The list is ordered
// nearest first (offered before not offered) as far as the traffic index
// reaches; beyond that its order is the host's.
int TrackTraffic(const FlightState& flight, const Settings& settings, const PilotController& pilot,
                 TrafficState& state, HostMemory& memory, HostServices& services, HeadDirection& head);

}  // namespace orbisight
