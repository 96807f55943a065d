#pragma once
// The scenery objects the simulator has loaded, as G3D.DLL keeps them for its
// collisions: at the ground data a count and an array of 104-byte object
// entries, each pointing at model data with a "PNTR" directory and a "BLCK"
// node sequence. The models are built by the shared scenery image (the same
// bytes the native tests probe); here they lie in the host process's own
// memory, so that the module's readability checks meet real pages: sound
// models packed into shared allocations as a heap holds them, each one with a
// fault in an allocation of its own.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Trace.h"

namespace testhost {

struct PlacedObject {
    std::string kind;  // "roof", "deck", "box", "levels", a fault's name, or "unreadable"
    double latitude = 0, longitude = 0, altitude = 0;  // as the model holds them (single precision)
    double north = 0, east = 0;                        // metres from the aircraft's start
    double width = 0, depth = 0, height = 0, height2 = 0;
    std::uint32_t model = 0;
};

// Where the models' bytes go.
class ModelMemory {
public:
    // size bytes at a 16-byte boundary, in an allocation of their own when
    // own; 0 without memory.
    std::uint32_t Take(std::uint32_t size, bool own);

private:
    static constexpr std::uint32_t kShared = 1u << 20;
    std::uint32_t next_ = 0, end_ = 0;
};

class SceneryLayout {
public:
    // Lays the scenario's objects out under the G3D ground data at groundData.
    // Each item: {"shape": "roof"|"deck"|"box"|"levels", "width", "depth",
    // "height", "height2", "zeroCollisionFirst"} or {"fault": NAME} or
    // {"unreadable": true} (an entry whose model data cannot be read), placed
    // "north" and "east" metres from (latitude, longitude) at "alt" metres;
    // or {"town": {"count", "spacing"}}: count houses of about 200 nodes each
    // on a square grid centred there, in one allocation (for the costs).
    // False (and a reason) for an item it does not know.
    bool Build(std::uint32_t groundData, const nlohmann::json& items, double latitude, double longitude,
               std::string& error);
    const std::vector<PlacedObject>& Objects() const { return objects_; }
    Json Describe() const;

private:
    // The town's entries from entry on; the next entry, or 0 without memory.
    std::uint32_t AddTown(const nlohmann::json& item, std::uint32_t entries, std::uint32_t entry, double latitude,
                          double longitude);

    std::vector<PlacedObject> objects_;
    ModelMemory models_;
};

}  // namespace testhost
