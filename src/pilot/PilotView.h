#pragma once
// The host's views the pilot drives.
#include "host/HostInterface.h"
#include "ports/HostMemory.h"

namespace orbisight {

// The host's active view when it is one the pilot drives (virtual cockpit,
// spot view or the walking pilot's view), else 0.
HostAddress FindPilotView(HostMemory& memory, const HostModuleTable& host);

}  // namespace orbisight
