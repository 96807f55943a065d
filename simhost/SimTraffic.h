#pragma once
// A simulated ACONTAIN.DLL: its exported Linkage record, the aircraft
// container with its function table, and one item, data record and state
// record per aircraft. The container's functions answer from the simulated
// memory as the host's code would from its own, so a test (or the fuzzer) that
// changes or frees that memory changes what they return.
#include <cstdint>
#include <string>
#include <vector>

#include "simhost/SimHost.h"

namespace orbisight::sim {

struct SimAircraft {
    std::string name;
    double latitudeRad = 0;
    double longitudeRad = 0;
    double altitudeFeet = 0;
    std::uint32_t skipWord = 0;  // the state record's +0x40
};

class SimContainer {
public:
    static constexpr HostAddress kLinkage = 0x60000000;
    static constexpr HostAddress kCode = 0x60001000;       // the four functions, 0x10 apart
    static constexpr HostAddress kContainer = 0x60002000;  // +0 table, +0x10 count, +0x14 item array
    static constexpr HostAddress kContainerTable = 0x60003000;
    static constexpr HostAddress kItemTable = 0x60004000;
    static constexpr HostAddress kItemArray = 0x60010000;
    static constexpr HostAddress kItems = 0x61000000;   // 0x10 each: +0 table, +4 data record
    static constexpr HostAddress kData = 0x62000000;    // 0x40 each
    static constexpr HostAddress kStates = 0x63000000;  // 0x2000 each
    static constexpr std::uint32_t kStateSize = 0x1680;
    static constexpr int kMaxAircraft = 4096;

    HostAddress GetterFunction() const { return kCode; }
    HostAddress CountFunction() const { return kCode + 0x10; }
    HostAddress ItemFunction() const { return kCode + 0x20; }
    HostAddress DataFunction() const { return kCode + 0x30; }

    // Registers the export and the functions; the container holds no aircraft.
    explicit SimContainer(SimHost& host);

    // One item per aircraft, in order.
    void SetAircraft(const std::vector<SimAircraft>& aircraft);
    void MoveAircraft(int index, double latitudeRad, double longitudeRad, double altitudeFeet);
    // The container's own count, whatever items there are.
    void SetCount(std::int32_t count);
    HostAddress Item(int index) const { return kItems + 0x10u * static_cast<HostAddress>(index); }
    HostAddress Data(int index) const { return kData + 0x40u * static_cast<HostAddress>(index); }
    HostAddress State(int index) const { return kStates + 0x2000u * static_cast<HostAddress>(index); }

    SimHost& host;
};

}  // namespace orbisight::sim
