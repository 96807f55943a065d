#include "cameras/ApproachView.h"

namespace orbisight {

// The approach view arrives with its own work; until then the point is not picked.
void InitApproachPoint(const FlightState&, ApproachState&) {}
void EstimateApproachPoint(const FlightState&, const Settings&, ApproachState&) {}
int PickGroundPoint(Platform&, WindowHandle, const Settings&, const FlightState&, const PilotController&, GeoPosition&)
{
    return 0;
}
void SetApproachPosition(Platform&, WindowHandle, const Settings&, const FlightState&, const PilotController&,
                         ApproachState&)
{
}

}  // namespace orbisight
