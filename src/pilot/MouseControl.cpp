#include "pilot/MouseControl.h"

#include "input/InputRouter.h"
#include "pilot/PilotController.h"

namespace orbisight {

namespace {

int ToggleMouseMode(HostMemory& memory, PilotController& c, std::int32_t& mode)
{
    if (FindPilotView(memory, c.host) == 0) return 0;
    if (mode != 0) {
        mode = 0;
        // No previous position: the next move after switching on only records one.
        c.lastCursor[0] = 0;
        c.lastCursor[1] = 0;
    } else {
        mode = 1;
    }
    return 1;
}

}  // namespace

int ToggleMouseLook(HostMemory& memory, PilotController& c) { return ToggleMouseMode(memory, c, c.mouseLook); }
int ToggleMouseMove(HostMemory& memory, PilotController& c) { return ToggleMouseMode(memory, c, c.mouseMove); }

}  // namespace orbisight
