// Arbitrary bytes as the host's aircraft container: a simulated ACONTAIN.DLL
// with up to 64 aircraft whose positions, state words and names come from the
// input, then arbitrary words written anywhere in its records (the Linkage
// record, the container and its table, the item array, items, data records,
// state records), blocks freed or made unreadable between frames, and the
// user's flight, settings and eye from the input too. Traffic tracking walks
// the container every frame. It must never read memory it did not check,
// never call through a null or unreadable address, ask for at most 512 items
// a frame, list at most 512 aircraft with terminated names, keep its index in
// range, and turn the head only to finite angles inside its limits.
//
// Input, little-endian, read front to back (a short input reads as zeros):
//   u8  switches: bit 0 the lock on, bit 1 tower mode, bit 2 the user on the
//       ground, bit 3 a stored lock name follows, bit 4 a count follows
//   u8  frames (1 to 8)
//   u8  aircraft (up to 64), each { f64 latitude, f64 longitude (radians),
//       f64 altitude (feet), u32 state word, u8 name length, the name's bytes }
//   if bit 3: u8 length, the name's bytes (cut to 31)
//   if bit 4: i32 the container's count
//   8 x f64 the user: latitude, longitude (degrees), altitude (feet), pitch,
//       heading, bank, ground altitude (feet), height above ground (feet)
//   i32 MaxTracks, f64 MaxTrackDistance, 3 x f64 the eye (feet)
//   u8  writes (up to 32), each { u8 block, u16 offset, u32 value }
//   per frame: u8 action: bit 0 NextTraffic, bit 1 ToggleTrafficLock, bit 2
//       free block { u8 }, bit 3 make block { u8 } unreadable, bit 4 a
//       write { u8 block, u16 offset, u32 value }, bit 5 tracking off and on
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cameras/Traffic.h"
#include "pilot/PilotController.h"
#include "settings/Settings.h"
#include "host/FlightState.h"
#include "simhost/SimHost.h"
#include "simhost/SimTraffic.h"

using namespace orbisight;
using orbisight::sim::SimContainer;
using orbisight::sim::SimHost;
using orbisight::sim::SimMemory;

using fuzz::Fail;
using fuzz::Input;

namespace {

constexpr int kMaxAircraft = 64;
constexpr int kMaxWrites = 32;
constexpr int kMaxFrames = 8;

// The host's services as the module sees them, with the checks on every call
// into the host: a call through a null or unreadable address would take the
// simulator down.
class CheckedServices final : public HostServices {
public:
    CheckedServices(HostServices& inner, SimMemory& memory) : inner_(inner), memory_(memory) {}
    void ReadVariable(SimVariable& variable) override { inner_.ReadVariable(variable); }
    void SendKeyEvent(std::uint32_t event, std::uint32_t parameter) override { inner_.SendKeyEvent(event, parameter); }
    HostAddress FindExport(const char* moduleName, const char* exportName) override
    {
        return inner_.FindExport(moduleName, exportName);
    }
    std::uint32_t CallFunction(HostAddress function) override
    {
        Check(function);
        return inner_.CallFunction(function);
    }
    std::uint32_t CallMember(HostAddress function, HostAddress object) override
    {
        Check(function);
        return inner_.CallMember(function, object);
    }
    std::uint32_t CallMember(HostAddress function, HostAddress object, std::uint32_t argument) override
    {
        Check(function);
        ++itemCalls;
        return inner_.CallMember(function, object, argument);
    }

    int itemCalls = 0;

private:
    void Check(HostAddress function)
    {
        if (function == 0 || !memory_.IsReadable(function, 1)) Fail("a call through a null or unreadable address");
    }

    HostServices& inner_;
    SimMemory& memory_;
};

// The container's blocks, by the number the input gives.
std::vector<HostAddress> BlockBases(int aircraft)
{
    std::vector<HostAddress> bases = {SimContainer::kLinkage,        SimContainer::kCode,
                                      SimContainer::kContainer,      SimContainer::kContainerTable,
                                      SimContainer::kItemTable,      SimContainer::kItemArray};
    for (int i = 0; i < aircraft; ++i) {
        bases.push_back(SimContainer::kItems + 0x10u * i);
        bases.push_back(SimContainer::kData + 0x40u * i);
        bases.push_back(SimContainer::kStates + 0x2000u * i);
    }
    return bases;
}

void HostWrite(Input& in, SimMemory& memory, const std::vector<HostAddress>& bases)
{
    const HostAddress base = bases[in.Take<std::uint8_t>() % bases.size()];
    const HostAddress at = base + in.Take<std::uint16_t>();
    const auto value = in.Take<std::uint32_t>();
    memory.Poke(at, &value, sizeof value);
}

void ReadFlight(Input& in, FlightState& f)
{
    f.position.latitude = in.Take<double>() * kDegreesToRadians;
    f.position.longitude = in.Take<double>() * kDegreesToRadians;
    f.position.altitudeFeet = in.Take<double>();
    f.pitch = in.Take<double>();
    f.heading = in.Take<double>();
    f.bank = in.Take<double>();
    f.groundAltitudeFeet = in.Take<double>();
    f.heightAboveGroundFeet = in.Take<double>();
}

void CheckFrame(const TrafficState& state, const PilotController& pilot, int turned, const HeadDirection& head,
                const SimMemory& memory, int itemCalls)
{
    if (memory.faults != 0) Fail("a read or write of memory that was not checked");
    if (itemCalls > kTrafficCapacity) Fail("more than 512 items asked for in one frame");
    if (state.targetCount < 0 || state.targetCount > kTrafficCapacity) Fail("the list outgrew its buffer");
    for (int i = 0; i < state.targetCount; ++i) {
        if (std::memchr(state.targets[i].name, '\0', kTrafficNameSize) == nullptr) Fail("a name without its terminator");
    }
    if (std::memchr(state.LockedTrafficName, '\0', kTrafficNameSize) == nullptr) Fail("the lock name without its terminator");
    if (state.TrafficIndex != 0 && (state.TrafficIndex < 0 || state.TrafficIndex >= state.targetCount)) {
        Fail("the traffic index outside the list");
    }
    if (turned == 0) return;
    if (!std::isfinite(head.pitchDegrees) || !std::isfinite(head.headingDegrees)) Fail("a non-finite head angle");
    if (std::fabs(head.pitchDegrees) > 20.0) Fail("the head pitch outside +-20");
    if (pilot.tower.towerMode == 0 && std::fabs(head.headingDegrees) > 90.0) Fail("the head heading outside +-90");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    auto host = std::make_unique<SimHost>();
    SimMemory& memory = host->memory;
    SimContainer container(*host);
    CheckedServices services(host->services, memory);

    const auto switches = in.Take<std::uint8_t>();
    const int frames = 1 + in.Take<std::uint8_t>() % kMaxFrames;
    std::vector<sim::SimAircraft> aircraft(in.Take<std::uint8_t>() % (kMaxAircraft + 1));
    for (sim::SimAircraft& a : aircraft) {
        a.latitudeRad = in.Take<double>();
        a.longitudeRad = in.Take<double>();
        a.altitudeFeet = in.Take<double>();
        a.skipWord = in.Take<std::uint32_t>();
        a.name = in.Text(in.Take<std::uint8_t>() % 64);
    }
    container.SetAircraft(aircraft);

    Settings s{};
    TrafficState state{};
    PilotController pilot{};
    s.TrafficViewActive = 1;
    s.TrafficLockActive = switches & 1;
    pilot.tower.towerMode = (switches >> 1) & 1;
    if ((switches & 8) != 0) {
        const std::string name = in.Text(in.Take<std::uint8_t>() % kTrafficNameSize);
        std::memcpy(state.LockedTrafficName, name.data(), name.size());
    }
    if ((switches & 16) != 0) container.SetCount(in.Take<std::int32_t>());

    FlightState flight{};
    ReadFlight(in, flight);
    if ((switches & 4) != 0) flight.heightAboveGroundFeet = 5.0;
    s.MaxTracks = in.Take<std::int32_t>();
    s.MaxTrackDistance = in.Take<double>();
    pilot.head.eyePosition = {in.Take<double>(), in.Take<double>(), in.Take<double>()};

    const std::vector<HostAddress> bases = BlockBases(static_cast<int>(aircraft.size()));
    const int writes = in.Take<std::uint8_t>() % (kMaxWrites + 1);
    for (int i = 0; i < writes; ++i) HostWrite(in, memory, bases);
    memory.faults = 0;

    for (int frame = 0; frame < frames; ++frame) {
        const auto action = in.Take<std::uint8_t>();
        if ((action & 1) != 0) state.TrafficIndex += 1;
        if ((action & 2) != 0) ToggleTrafficLock(s, state);
        if ((action & 4) != 0) memory.Unmap(bases[in.Take<std::uint8_t>() % bases.size()]);
        if ((action & 8) != 0) memory.SetAccess(bases[in.Take<std::uint8_t>() % bases.size()], SimMemory::Access::None);
        if ((action & 16) != 0) HostWrite(in, memory, bases);
        if ((action & 32) != 0) {
            ToggleTrafficView(s, state);
            ToggleTrafficView(s, state);
        }
        services.itemCalls = 0;
        HeadDirection head{};
        const int turned = TrackTraffic(flight, s, pilot, state, memory, services, head);
        CheckFrame(state, pilot, turned, head, memory, services.itemCalls);
    }
    return 0;
}
