#pragma once
// The test host's side of its acontain.dll: how the host fills the aircraft
// container that the module walks. The module itself sees only the exported
// Linkage record and the container's C++ members, as in the simulator.
#include <cstdint>

namespace acontain {

// How one aircraft appears in the container this frame.
struct AircraftEntry {
    double latitudeRad;
    double longitudeRad;
    double altitudeFeet;
    std::uint32_t stateWord;  // the state record's +0x40
    std::int32_t nullItem;    // the container gives no item for it
    std::int32_t nullData;    // its item gives no data record
    std::int32_t nullState;   // its data record holds no state record
    std::int32_t nameAtEdge;  // its name runs, unterminated, to the end of readable memory
    char name[64];            // may be longer than the module keeps
};

// What the module asked of the container since the last TakeCalls.
struct CallCounts {
    std::uint32_t getter;
    std::uint32_t count;
    std::uint32_t items;
    std::uint32_t data;
    std::uint32_t badObject;  // a member called with an object that is not the container or an item
    std::int32_t highestIndex;
    std::int32_t lowestIndex;
};

// The container's shape: whether the getter is in Linkage at all, whether it
// gives the container yet, and the count the container reports (or -2 for
// the number of aircraft).
struct ContainerShape {
    std::int32_t getterPresent;
    std::int32_t containerPresent;
    std::int32_t reportedCount;
};

using SetShapeFn = void(__cdecl*)(const ContainerShape* shape);
using SetAircraftFn = void(__cdecl*)(std::int32_t count, const AircraftEntry* entries);
using TakeCallsFn = void(__cdecl*)(CallCounts* counts);

constexpr std::int32_t kCountOfAircraft = -2;
// The most the container holds at once; the host reports a scenario that
// asks for more rather than leave the rest out.
constexpr std::int32_t kMaxAircraft = 2048;

}  // namespace acontain
