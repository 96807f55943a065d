#pragma once
// Scenery objects in the simulated host: G3D.DLL's ground data with its object
// list, each entry pointing at model data built by SceneryImage.
#include <cstdint>
#include <vector>

#include "simhost/SceneryImage.h"
#include "simhost/SimScene.h"

namespace orbisight::sim {

class SimScenery {
public:
    static constexpr HostAddress kGroundData = SimScene::kG3dBase + 0xA5E30;
    static constexpr HostAddress kEntries = 0x60000000;
    static constexpr HostAddress kModels = 0x61000000;
    static constexpr HostAddress kUnmapped = 0x5F000000;  // never mapped

    // An empty object list with room for capacity entries.
    explicit SimScenery(SimMemory& memory, std::uint32_t capacity = 64);

    // An object built from a shape (or a fault) at a placement; returns its model address.
    HostAddress Add(const scenery_image::Placement& placement, const scenery_image::Shape& shape,
                    scenery_image::ModelOptions options = {});
    // An object whose model data are these bytes, each model in a block of its own.
    HostAddress AddModel(const std::vector<std::uint8_t>& bytes);
    // An entry pointing at modelData, wherever that is.
    void AddEntry(HostAddress modelData);
    // The address the next model will get.
    HostAddress NextModel() const { return nextModel_; }

    // A town of count objects on a square grid spacing metres apart, centred
    // on (latitudeDeg, longitudeDeg) at altitudeM: each a bounding sphere
    // around 100 small roofs 1 m to 4 m up, every roof in a sphere of its own
    // (about 200 nodes a tree), so that a ray meets the outer sphere of the
    // few objects around it and, inside those, one small sphere or none. All
    // models share one block of memory, as a host's heap would hold them.
    void AddTown(double latitudeDeg, double longitudeDeg, double altitudeM, std::uint32_t count, double spacing);

    SimMemory& memory;
    std::uint32_t count = 0;

private:
    HostAddress nextModel_ = kModels;
};

}  // namespace orbisight::sim
