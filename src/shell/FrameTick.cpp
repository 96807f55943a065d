#include "shell/FrameTick.h"

#include "shell/Module.h"

namespace orbisight {

// The full tick lands with the flight-state and view work.
void FrameTick(Module&) {}

}  // namespace orbisight
