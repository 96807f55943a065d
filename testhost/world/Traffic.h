#pragma once
// The simulator's AI traffic: the test host's acontain.dll, loaded from beside
// FS9.EXE as the simulator has it, filled every frame with the scenario's
// aircraft, and what the module asked of its container.
//
// Scenario key "traffic": a list of aircraft, or {"aircraft": [...],
// "container": {...}}.
//   aircraft: {"name", "from"/"until" (seconds it is in the container),
//              "state" (the +0x40 word), "null": "item" | "data" | "state",
//              "edge": true (its name runs unterminated into unreadable memory),
//              "follow": true (offsets from the user's aircraft now, not from its start),
//              "track": [{"t", "east", "north" (metres), "alt" (feet) or "above" (feet over the user)}],
//              "copies": N, "spread": metres (N aircraft, each farther north by spread)}
//   container: {"load": false (no acontain.dll at all), "getter": false (none in Linkage),
//               "getterFrom": seconds (none in Linkage before), "from": seconds (the getter
//               gives no container before), "count": the count it reports (default: the
//               number of aircraft), "counts": [{"t", "count"}] (the count from time t on)}
#include <windows.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Trace.h"
#include "stubs/acontain/AcontainApi.h"
#include "world/Aircraft.h"

namespace testhost {

class TrafficHost {
public:
    explicit TrafficHost(Trace& trace) : trace_(trace) {}
    // Loads the DLL (unless the scenario says not to) before the module loads.
    bool Load(const std::string& root, const nlohmann::json& traffic, const AircraftState& start);
    // The container as it is at time t, before the frame message.
    void Advance(double t, const AircraftState& user);
    // After the frame: what the module called, and where the aircraft were.
    Json Row();
    // Where the container's aircraft are now (heading: along their track's
    // leg), for the host's picture.
    void Positions(std::vector<AircraftState>& out) const;

private:
    struct Key {
        double t, east, north, alt;
        bool above;
    };
    struct Plane {
        std::string name;
        double from = -1e9, until = 1e9;
        std::uint32_t state = 0;
        std::string null;
        bool edge = false, follow = false;
        std::vector<Key> track;
    };

    static double LegHeading(const std::vector<Key>& track, std::vector<Key>::const_iterator next);

    Trace& trace_;
    HMODULE dll_ = nullptr;
    acontain::SetShapeFn setShape_ = nullptr;
    acontain::SetAircraftFn setAircraft_ = nullptr;
    acontain::TakeCallsFn takeCalls_ = nullptr;
    struct CountFrom {
        double t;
        std::int32_t count;
    };
    acontain::ContainerShape ShapeAt(double t) const;

    acontain::ContainerShape shape_{1, 1, acontain::kCountOfAircraft};
    bool getter_ = true;
    double getterFrom_ = 0, containerFrom_ = 0;
    std::int32_t count_ = acontain::kCountOfAircraft;
    std::vector<CountFrom> counts_;
    bool shapeApplied_ = false;
    bool overfull_ = false;  // reported once: more aircraft at once than the container holds
    std::vector<Plane> planes_;
    std::vector<acontain::AircraftEntry> entries_;
    std::vector<double> headings_;  // degrees, one per entry
    AircraftState start_;
};

}  // namespace testhost
