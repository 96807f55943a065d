#include "cameras/FlyBy.h"

namespace orbisight {

// The fly-by arrives with its own work; until then its cycle does nothing.
void FlyByCycle(Module&) {}

}  // namespace orbisight
