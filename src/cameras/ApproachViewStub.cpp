#include "cameras/ApproachView.h"

namespace orbisight {

// The approach view arrives with its own work; until then the point is not picked.
void SetApproachPosition(Module&) {}
void InitApproachPoint(Module&) {}
void EstimateApproachPoint(Module&) {}

}  // namespace orbisight
