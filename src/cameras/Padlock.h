#pragma once
// The scenery padlock (the head kept on a fixed point of the scenery) and
// tower mode (the eye lifted above the aircraft on the ground, the view level).
#include <cstdint>

#include "cameras/ApproachView.h"
#include "cameras/LookDirection.h"
#include "cameras/VectorMath.h"

namespace orbisight {

struct FlightState;
struct PilotController;
struct Settings;
struct TrafficState;
class HostServices;

// The host key events sent once per tower-mode transition, with parameter 0.
constexpr std::uint32_t kTowerEnterKeyEvent = 0x1020F;
constexpr std::uint32_t kTowerLeaveKeyEvent = 0x1020E;

struct PadlockState {
    // Radians, radians, feet; latitude and longitude both 0 mean "not set".
    GeoPosition LookAtPoint;
};

// Turning the padlock on ends traffic tracking, its lock and its index.
void ToggleLookAtView(Settings& settings, TrafficState& traffic);
// The ground point under the mouse cursor as the padlock point (at the ground's
// altitude); nothing changes when nothing is picked.
void SetLookAtView(Platform& platform, const PickView& view, const FlightState& flight, PadlockState& state);
// Every frame: 1 and the head angles toward the point (not clamped), 0 when
// the padlock is off or has no point.
int UpdatePadlock(const FlightState& flight, const Settings& settings, const PadlockState& state,
                  HeadDirection& head);

// Flips tower mode with the current TowerHeight; the eyepoint update carries
// out the request it leaves.
void ToggleTowerMode(const Settings& settings, PilotController& pilot, HostServices& services);
// In frames with the internal view on, before the views are updated: tower
// mode ends once the aircraft is off the ground.
void TowerAutoOff(const FlightState& flight, PilotController& pilot, HostServices& services);

}  // namespace orbisight
