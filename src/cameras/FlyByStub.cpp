#include "cameras/FlyBy.h"

namespace orbisight {

// The fly-by arrives with its own work; until then it places no camera.
int FlyByCycle(const FlightState&, const Settings&, std::int32_t, FlyByState&, RandomSource&, GeoPosition&)
{
    return 0;
}

}  // namespace orbisight
