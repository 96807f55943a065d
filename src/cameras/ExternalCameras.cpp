/*
 * Gives the external cameras' per-frame steps empty bodies, so calling them changes nothing.
 */
#include "cameras/ExternalCameras.h"

namespace orbisight {

void InitApproachPoint(Module&) {}
void EstimateApproachPoint(Module&) {}
void FlyByCycle(Module&) {}
void TrackTraffic(Module&) {}
void UpdatePadlock(Module&) {}
void TowerAutoOff(Module&) {}

}  // namespace orbisight
