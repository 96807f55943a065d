#pragma once
// The per-frame steps of the external cameras: approach point, fly-by,
// traffic tracking, scenery padlock and the tower's automatic end. Each
// arrives with its camera's work; until then they do nothing.
#include "cameras/VectorMath.h"

namespace orbisight {

struct Module;

struct ApproachState {
    GeoPosition ApproachPoint;
};

void InitApproachPoint(Module& module);
void EstimateApproachPoint(Module& module);
void FlyByCycle(Module& module);
void TrackTraffic(Module& module);
void UpdatePadlock(Module& module);
void TowerAutoOff(Module& module);

}  // namespace orbisight
