#include "cameras/Traffic.h"

namespace orbisight {

// Traffic tracking arrives with its own work; until then the toggles do nothing.
void ToggleTrafficView(Module&) {}
void ToggleTrafficLock(Module&) {}
void TrackTraffic(Module&) {}

}  // namespace orbisight
