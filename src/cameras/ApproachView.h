#pragma once
// The approach camera's fixed point on the ground, and the mouse pick of a
// ground point that the approach view and the scenery padlock share.
#include <cstdint>

#include "cameras/VectorMath.h"
#include "ports/Platform.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;

struct ApproachState {
    GeoPosition ApproachPoint;
    std::int32_t approachPointSet;  // the point has had the first frame's aircraft position
};

// The external camera step's approach work: the first position, then the
// estimate from the glide path while the aircraft is above the transition height.
void InitApproachPoint(const FlightState& flight, ApproachState& state);
void EstimateApproachPoint(const FlightState& flight, const Settings& settings, ApproachState& state);

// The ground point under the mouse cursor in the host's main window, as the
// internal view's head and zoom see it; 1 with the point in out, 0 (out
// untouched) when nothing was picked.
int PickGroundPoint(Platform& platform, WindowHandle mainWindow, const Settings& settings, const FlightState& flight,
                    const PilotController& pilot, GeoPosition& out);

// Takes the ground point under the mouse cursor as the approach point.
void SetApproachPosition(Platform& platform, WindowHandle mainWindow, const Settings& settings,
                         const FlightState& flight, const PilotController& pilot, ApproachState& state);

}  // namespace orbisight
