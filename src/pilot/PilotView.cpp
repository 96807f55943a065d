/*
 * Reads a view's kind only once its address is known to be non-zero, then lets three kinds through
 * and turns others into 0.
 */
#include "pilot/PilotView.h"

namespace orbisight {

HostAddress FindPilotView(HostMemory& memory, const HostModuleTable& host)
{
    const HostAddress view = FindActiveView(memory, host);
    if (view == 0) return 0;
    const std::int32_t kind = memory.GetChecked<std::int32_t>(view + kViewKindOffset);
    return kind == kViewKindVirtualCockpit || kind == kViewKindSpot || kind == kViewKindWalking ? view : 0;
}

}  // namespace orbisight
