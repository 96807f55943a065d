#include "cameras/Traffic.h"

namespace orbisight {

// Traffic tracking arrives with its own work; until then the toggles do nothing.
void ToggleTrafficView(Settings&, TrafficState&) {}
void ToggleTrafficLock(Settings&, TrafficState&) {}
int TrackTraffic(const FlightState&, const Settings&, const PilotController&, TrafficState&, HostMemory&,
                 HostServices&, HeadDirection&)
{
    return 0;
}

}  // namespace orbisight
