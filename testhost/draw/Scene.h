#pragma once
// What the host's picture holds: the ground grid, the scenario's runways with
// their markings, the scenery objects from the very collision triangles the
// module's surface probe walks in G3D.DLL's data, the traffic, the user's
// aircraft (from outside) and the cockpit frame (from inside).
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "draw/Raster.h"
#include "world/Aircraft.h"

namespace testhost {

struct SceneInput {
    const AircraftState* aircraft = nullptr;
    double gridLat = 0, gridLon = 0;   // the grid's anchor (the start of the flight)
    const nlohmann::json* runways = nullptr;
    const std::vector<AircraftState>* traffic = nullptr;  // where the host's traffic is this frame
    std::uint32_t groundData = 0;      // G3D.DLL's list of loaded scenery objects, or 0
    Vec3 referenceEyeM;                // the cockpit's reference eyepoint, metres in the aircraft's frame
};

// Draws the scene into a raster begun for the eye.
void DrawScene(Raster& raster, const SceneInput& in);

// A point on the ground `eastM`, `northM` from (lat, lon) degrees, at altM.
Vec3 GroundPoint(double lat, double lon, double eastM, double northM, double altM);

// A runway's threshold ("near") or far end, at its elevation; false when the
// scenario has no runway of that index.
bool RunwayEnd(const nlohmann::json& runways, std::size_t index, bool farEnd, double groundM, Vec3& at);

}  // namespace testhost
