#pragma once
// The approach camera's fixed point on the ground.

#include "cameras/VectorMath.h"

namespace orbisight {

struct Module;

struct ApproachState {
    GeoPosition ApproachPoint;
};

// The external camera step's approach work: the first position, then the
// estimate from the glide path while the aircraft is above the transition height.
void InitApproachPoint(Module& module);
void EstimateApproachPoint(Module& module);

// Takes the ground point under the mouse cursor as the approach point.
void SetApproachPosition(Module& module);

}  // namespace orbisight
