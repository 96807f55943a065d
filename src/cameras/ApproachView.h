#pragma once
// The approach camera's fixed point on the ground, and the pick of a ground
// point under the mouse cursor (used by the scenery padlock too).
#include <cstdint>

#include "cameras/VectorMath.h"
#include "ports/Platform.h"

namespace orbisight {

struct FlightState;
struct PilotController;
struct Settings;

struct ApproachState {
    GeoPosition ApproachPoint;  // altitude in feet
    bool approachPointSet;      // the point has taken the first frame's aircraft position
};

// The external camera step's approach work: the first frame's position, then,
// while the point is still (0, 0), the estimate from the glide path (called
// while the aircraft is above the transition height).
void InitApproachPoint(const FlightState& flight, ApproachState& state);
void EstimateApproachPoint(const FlightState& flight, const Settings& settings, ApproachState& state);

// What a pick needs besides the flight: the internal view's switch, the host
// main window whose client area the view fills, the pilot's head and zoom, and
// the view kind last seen in the host's record.
struct PickView {
    std::int32_t internalViewActive;
    WindowHandle window;
    const PilotController& pilot;
};

// The point of the flat ground (at the ground altitude) seen under the mouse
// cursor in the virtual cockpit. 1 and out (altitude: the ground's, feet) when
// the ray meets the ground; 0 and out untouched otherwise.
int PickGroundPoint(Platform& platform, const PickView& view, const FlightState& flight, GeoPosition& out);

// The picked point as the approach point, ApproachViewY feet above the ground;
// nothing changes when nothing is picked.
void SetApproachPosition(Platform& platform, const PickView& view, const FlightState& flight,
                         const Settings& settings, ApproachState& state);

}  // namespace orbisight
