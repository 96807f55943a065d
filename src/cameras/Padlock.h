#pragma once
// The scenery padlock (the head kept on a fixed point of the scenery) and
// tower mode (the eye lifted above the aircraft on the ground, the view level).
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/Platform.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;
struct TowerState;
struct TrafficState;
struct HeadDirection;
class HostServices;

// The host key events sent once per tower-mode transition, with parameter 0.
constexpr std::uint32_t kTowerEnterKeyEvent = 0x1020F;
constexpr std::uint32_t kTowerLeaveKeyEvent = 0x1020E;

struct PadlockState {
    GeoPosition LookAtPoint;  // radians, radians, feet; (0, 0) while not set
};

// Turning the padlock on ends traffic tracking, its lock and its index.
void ToggleLookAtView(Settings& settings, TrafficState& traffic);
// The ground point under the mouse cursor as the padlock point, at the
// ground's altitude; nothing changes when nothing is picked.
void SetLookAtView(Platform& platform, WindowHandle mainWindow, const Settings& settings, const FlightState& flight,
                   const PilotController& pilot, PadlockState& state);
// Every frame: 1 with the head's direction toward the padlock point in head
// (not clamped), 0 when the padlock is off or has no point.
int UpdatePadlock(const FlightState& flight, const Settings& settings, const PadlockState& state,
                  HeadDirection& head);

// Tower mode: the eye lifted above the aircraft, the view kept level. Each
// transition leaves a request for the eyepoint update and tells the host.
void ToggleTowerMode(const Settings& settings, TowerState& tower, HostServices& services);
// In frames with the internal view on, before the views are updated: off once
// the aircraft leaves the ground.
void TowerAutoOff(const FlightState& flight, TowerState& tower, HostServices& services);

}  // namespace orbisight
