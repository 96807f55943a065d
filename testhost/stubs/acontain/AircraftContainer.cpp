// The test host's acontain.dll: an aircraft container as the simulator's
// ACONTAIN.DLL offers it. The exported Linkage record holds, at +0x4C, a
// function without arguments that returns the container; the container and
// its items are C++ objects whose virtual members (__thiscall) the module
// calls through their function tables: count (entry 1) and item (entry 2) of
// the container, data (entry 4) of an item. Each data record points at +0x28
// to the aircraft's state record: the skip word at +0x40, latitude, longitude
// (radians) and altitude (feet) at +0x192, +0x19A, +0x1A2, the name at +0x165F.
// State records live in pages of their own, so that a name can be made to run
// into memory that is not there.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "AcontainApi.h"

namespace {

using namespace acontain;

#define HOST_MEMBER __attribute__((thiscall))

constexpr std::uint32_t kSkipWord = 0x40;
constexpr std::uint32_t kLatitude = 0x192;
constexpr std::uint32_t kLongitude = 0x19A;
constexpr std::uint32_t kAltitude = 0x1A2;
constexpr std::uint32_t kName = 0x165F;
constexpr std::uint32_t kStateSize = 0x1700;
constexpr std::uint32_t kPage = 0x1000;
constexpr std::uint32_t kStateRegion = 0x3000;  // two pages for the record, one never committed after them

CallCounts g_calls{};
ContainerShape g_shape{1, 1, kCountOfAircraft};
std::int32_t g_count = 0;

struct DataRecord {
    std::uint8_t head[0x28];
    std::uint8_t* state;
    std::uint8_t tail[0x14];
};
static_assert(offsetof(DataRecord, state) == 0x28, "the state record pointer sits at +0x28");

class Item;
Item* g_items[kMaxAircraft];
bool IsItem(const void* p);

class Item {
public:
    virtual HOST_MEMBER std::uint32_t Reserved0() { return 0; }
    virtual HOST_MEMBER std::uint32_t Reserved1() { return 0; }
    virtual HOST_MEMBER std::uint32_t Reserved2() { return 0; }
    virtual HOST_MEMBER std::uint32_t Reserved3() { return 0; }
    virtual HOST_MEMBER DataRecord* Data()
    {
        ++g_calls.data;
        if (!IsItem(this)) {
            ++g_calls.badObject;
            return nullptr;
        }
        return nullData ? nullptr : &data;
    }

    DataRecord data{};
    bool nullData = false;
    std::uint8_t* region = nullptr;  // the state record's pages
};

// The items live in one pool, so that telling whether an object is one of
// them costs the same for 1 aircraft as for 1000 (the host's own check is not
// what a frame of the module should pay for).
Item g_pool[kMaxAircraft];

bool IsItem(const void* p)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const auto first = reinterpret_cast<std::uintptr_t>(&g_pool[0]);
    if (at < first || at >= first + sizeof g_pool || (at - first) % sizeof(Item) != 0) return false;
    return g_items[(at - first) / sizeof(Item)] != nullptr;
}

class Container;
Container* g_container = nullptr;

class Container {
public:
    virtual HOST_MEMBER std::uint32_t Reserved0() { return 0; }
    virtual HOST_MEMBER std::int32_t Count()
    {
        ++g_calls.count;
        if (this != g_container) ++g_calls.badObject;
        return g_shape.reportedCount == kCountOfAircraft ? g_count : g_shape.reportedCount;
    }
    virtual HOST_MEMBER Item* ItemAt(std::int32_t index)
    {
        ++g_calls.items;
        if (this != g_container) ++g_calls.badObject;
        if (index > g_calls.highestIndex) g_calls.highestIndex = index;
        if (index < g_calls.lowestIndex) g_calls.lowestIndex = index;
        if (index < 0 || index >= g_count) return nullptr;
        return nullItems[index] ? nullptr : g_items[index];
    }

    bool nullItems[kMaxAircraft] = {};
};

Container* __stdcall GetContainer()
{
    ++g_calls.getter;
    return g_shape.containerPresent ? g_container : nullptr;
}

void ResetCalls()
{
    g_calls = {};
    g_calls.highestIndex = -1;
    g_calls.lowestIndex = 0x7FFFFFFF;
}

Item* MakeItem(std::int32_t index)
{
    Item* item = &g_pool[index];
    item->region = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, kStateRegion, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(item->region, kStateRegion - kPage, MEM_COMMIT, PAGE_READWRITE);
    return item;
}

void Fill(Item* item, const AircraftEntry& e)
{
    const std::size_t nameLength = strnlen(e.name, sizeof e.name);
    // A name at the edge ends, unterminated, on the last readable byte.
    std::uint8_t* state = e.nameAtEdge ? item->region + (kStateRegion - kPage) - (kName + nameLength) : item->region;
    std::memset(item->region, 0, kStateRegion - kPage);
    std::memcpy(state + kSkipWord, &e.stateWord, 4);
    std::memcpy(state + kLatitude, &e.latitudeRad, 8);
    std::memcpy(state + kLongitude, &e.longitudeRad, 8);
    std::memcpy(state + kAltitude, &e.altitudeFeet, 8);
    std::memcpy(state + kName, e.name, nameLength);
    item->data.state = e.nullState ? nullptr : state;
    item->nullData = e.nullData != 0;
}

}  // namespace

extern "C" {

// The simulator's record layout: the getter is the only field the module uses.
__declspec(dllexport) std::uint32_t Linkage[32];

__declspec(dllexport) void __cdecl AcontainSetShape(const ContainerShape* shape)
{
    g_shape = *shape;
    Linkage[0x4C / 4] = g_shape.getterPresent ? reinterpret_cast<std::uint32_t>(&GetContainer) : 0;
}

__declspec(dllexport) void __cdecl AcontainSetAircraft(std::int32_t count, const AircraftEntry* entries)
{
    if (count < 0) count = 0;
    if (count > kMaxAircraft) count = kMaxAircraft;
    for (std::int32_t i = 0; i < count; ++i) {
        if (g_items[i] == nullptr) g_items[i] = MakeItem(i);
        Fill(g_items[i], entries[i]);
        g_container->nullItems[i] = entries[i].nullItem != 0;
    }
    g_count = count;
}

__declspec(dllexport) void __cdecl AcontainTakeCalls(CallCounts* counts)
{
    *counts = g_calls;
    ResetCalls();
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_container = new Container();
        ResetCalls();
        Linkage[0] = 0x13;
        Linkage[5] = 0x0900;
        Linkage[0x4C / 4] = reinterpret_cast<std::uint32_t>(&GetContainer);
    }
    return TRUE;
}
