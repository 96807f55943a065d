#include "cameras/Padlock.h"

namespace orbisight {

// The padlock and tower mode arrive with their own work; until then these do nothing.
void ToggleLookAtView(Settings&, TrafficState&) {}
void SetLookAtView(Platform&, WindowHandle, const Settings&, const FlightState&, const PilotController&,
                   PadlockState&)
{
}
int UpdatePadlock(const FlightState&, const Settings&, const PadlockState&, HeadDirection&) { return 0; }
void ToggleTowerMode(const Settings&, PilotController&, HostServices&) {}
void TowerAutoOff(const FlightState&, PilotController&, HostServices&) {}

}  // namespace orbisight
