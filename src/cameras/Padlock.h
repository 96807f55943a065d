#pragma once
// The scenery padlock (the head kept on a fixed point of the scenery) and tower mode.
#include "cameras/VectorMath.h"
#include "ports/Platform.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;
struct TrafficState;
struct HeadDirection;
class HostServices;

struct PadlockState {
    GeoPosition LookAtPoint;  // (0, 0) while not set
};

// Turning the padlock on ends traffic tracking.
void ToggleLookAtView(Settings& settings, TrafficState& traffic);
// Takes the ground point under the mouse cursor as the padlock point.
void SetLookAtView(Platform& platform, WindowHandle mainWindow, const Settings& settings, const FlightState& flight,
                   const PilotController& pilot, PadlockState& state);
// Every frame: 1 with the head's direction toward the padlock point in head.
int UpdatePadlock(const FlightState& flight, const Settings& settings, const PadlockState& state,
                  HeadDirection& head);

// Tower mode: the eye lifted above the aircraft, the view kept level. Each
// transition leaves a request for the eyepoint update and tells the host.
void ToggleTowerMode(const Settings& settings, PilotController& pilot, HostServices& services);
// In frames with the internal view on, before the views are updated: off once
// the aircraft leaves the ground.
void TowerAutoOff(const FlightState& flight, PilotController& pilot, HostServices& services);

}  // namespace orbisight
