/*
 * Models an aircraft container as linked records in simulated memory plus four callable functions.
 * A caller goes from the exported linkage to the getter, from the container's table to the count
 * and item functions, and from an item's table to its data function, whose record points at the
 * aircraft state. The functions read that memory afresh on each call, so SetAircraft, MoveAircraft
 * and SetCount take effect without registering anything again.
 */
#include "simhost/SimTraffic.h"

#include <cstring>

#include "cameras/Traffic.h"

namespace orbisight::sim {

namespace {

// Unreadable memory reads as 0, so a freed block looks like a null pointer or an empty count.
std::uint32_t Word(SimMemory& memory, HostAddress at) { return memory.IsReadable(at, 4) ? memory.Get<std::uint32_t>(at) : 0; }

}  // namespace

SimContainer::SimContainer(SimHost& h) : host(h)
{
    SimMemory& mem = host.memory;
    mem.Map(kLinkage, 0x200);
    mem.Map(kCode, 0x40);
    mem.Map(kContainer, 0x20);
    mem.Map(kContainerTable, 0x20);
    mem.Map(kItemTable, 0x20);
    mem.Map(kItemArray, 4 * kMaxAircraft);
    mem.Put<std::uint32_t>(kLinkage + kLinkageContainerGetterOffset, GetterFunction());
    mem.Put<std::uint32_t>(kLinkage + 0x100, kContainer);  // the host's own pointer to its container
    mem.Put<std::uint32_t>(kContainer, kContainerTable);
    mem.Put<std::uint32_t>(kContainer + 0x14, kItemArray);
    mem.Put<std::uint32_t>(kContainerTable + kContainerCountOffset, CountFunction());
    mem.Put<std::uint32_t>(kContainerTable + kContainerItemOffset, ItemFunction());
    mem.Put<std::uint32_t>(kItemTable + kItemDataOffset, DataFunction());
    host.services.exports[std::string(kContainerModuleName) + "!" + kContainerExportName] = kLinkage;

    // The functions capture the host's memory and not this object, so they depend only on the host
    // staying alive.
    SimMemory* m = &host.memory;
    auto& fns = host.services.functions;
    fns[GetterFunction()] = [m](HostAddress, std::uint32_t, int) { return Word(*m, kLinkage + 0x100); };
    fns[CountFunction()] = [m](HostAddress self, std::uint32_t, int) { return Word(*m, self + 0x10); };
    fns[ItemFunction()] = [m](HostAddress self, std::uint32_t index, int) {
        const HostAddress array = Word(*m, self + 0x14);
        // From 0x40000000 on, 4 * index wraps in 32 bits: that very index would give offset 0 and
        // return the first item.
        if (array == 0 || index >= 0x40000000u) return 0u;
        return Word(*m, array + 4 * index);
    };
    fns[DataFunction()] = [m](HostAddress self, std::uint32_t, int) { return Word(*m, self + 4); };
}

void SimContainer::SetAircraft(const std::vector<SimAircraft>& aircraft)
{
    SimMemory& mem = host.memory;
    // Aircraft beyond kMaxAircraft are dropped, since the item array was mapped for that many.
    const int n = static_cast<int>(aircraft.size() < kMaxAircraft ? aircraft.size() : kMaxAircraft);
    for (int i = 0; i < n; ++i) {
        const SimAircraft& a = aircraft[i];
        mem.Map(Item(i), 0x10);
        mem.Map(Data(i), 0x40);
        mem.Map(State(i), kStateSize);
        mem.Put<std::uint32_t>(Item(i), kItemTable);
        mem.Put<std::uint32_t>(Item(i) + 4, Data(i));
        mem.Put<std::uint32_t>(Data(i) + kDataStateRecordOffset, State(i));
        mem.Put<std::uint32_t>(State(i) + kStateSkipWordOffset, a.skipWord);
        MoveAircraft(i, a.latitudeRad, a.longitudeRad, a.altitudeFeet);
        const std::uint32_t room = kStateSize - kStateNameOffset;
        // The whole field is written, zeros included, so a shorter name leaves nothing of an
        // earlier, longer one behind.
        std::vector<char> name(room, '\0');
        std::memcpy(name.data(), a.name.data(), a.name.size() < room ? a.name.size() : room);
        mem.Write(State(i) + kStateNameOffset, name.data(), room);
        mem.Put<std::uint32_t>(kItemArray + 4 * i, Item(i));
    }
    // Set after the items are linked. Items from a longer earlier list stay in the array, and
    // ItemFunction does not check the count.
    SetCount(n);
}

void SimContainer::MoveAircraft(int index, double latitudeRad, double longitudeRad, double altitudeFeet)
{
    SimMemory& mem = host.memory;
    // The state record must already be mapped, so index has to be one that SetAircraft has filled.
    mem.Put<double>(State(index) + kStateLatitudeOffset, latitudeRad);
    mem.Put<double>(State(index) + kStateLongitudeOffset, longitudeRad);
    mem.Put<double>(State(index) + kStateAltitudeOffset, altitudeFeet);
}

void SimContainer::SetCount(std::int32_t count) { host.memory.Put<std::int32_t>(kContainer + 0x10, count); }

}  // namespace orbisight::sim
