#pragma once
// The approach camera's fixed point on the ground, and the mouse pick of a
// ground point that the approach view and the scenery padlock share.
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/Platform.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;

struct ApproachState {
    GeoPosition ApproachPoint;      // altitude in feet
    std::int32_t approachPointSet;  // the point has had the first frame's aircraft position
    // The camera's way from where the user last saw it (the fly-by's place)
    // to the point, once the aircraft sinks to the transition height.
    std::int32_t holding;           // the approach camera placed the camera in the last frame
    std::int32_t easing;            // on its way to the point
    GeoPosition easeFrom;
    double easeSeconds;             // since it set off
};

// The external camera step's approach work: the first frame's position, then,
// while the point is still (0, 0), the estimate from the glide path (called
// while the aircraft is above the transition height).
void InitApproachPoint(const FlightState& flight, ApproachState& state);
void EstimateApproachPoint(const FlightState& flight, const Settings& settings, ApproachState& state);

// The approach camera's place this frame: nothing from a cockpit view (no
// one sees the camera there); else the point, reached from `shown` (where the
// user last saw the camera, null when nowhere) eased over
// ApproachTransitionTime seconds when the approach camera takes over. 1 with
// the place in camera, 0 when nothing is placed.
int ApproachCamera(const FlightState& flight, const Settings& settings, std::int32_t inCockpit,
                   const GeoPosition* shown, ApproachState& state, GeoPosition& camera);
// Another camera owns the outside camera this frame.
void ReleaseApproachCamera(ApproachState& state);

// The point of the flat ground (at the ground altitude) under the mouse cursor
// in the host's main window, as the virtual cockpit's head and zoom see it; 1
// with the point in out (altitude: the ground's, feet), 0 (out untouched) when
// nothing was picked: the internal view off, not the virtual cockpit, the sky.
int PickGroundPoint(Platform& platform, WindowHandle mainWindow, const Settings& settings, const FlightState& flight,
                    const PilotController& pilot, GeoPosition& out);

// The picked point as the approach point, ApproachViewY feet above the ground;
// nothing changes when nothing is picked.
void SetApproachPosition(Platform& platform, WindowHandle mainWindow, const Settings& settings,
                         const FlightState& flight, const PilotController& pilot, ApproachState& state);

}  // namespace orbisight
