#include "pilot/MouseControl.h"

#include "input/InputRouter.h"
#include "shell/Module.h"

namespace orbisight {

namespace {

int ToggleMouseMode(Module& m, std::int32_t& mode)
{
    if (FindPilotView(m) == 0) return 0;
    if (mode != 0) {
        mode = 0;
        // No previous position: the next move after switching on only records one.
        m.pilot.lastCursor[0] = 0;
        m.pilot.lastCursor[1] = 0;
    } else {
        mode = 1;
    }
    return 1;
}

}  // namespace

int ToggleMouseLook(Module& m) { return ToggleMouseMode(m, m.pilot.mouseLook); }
int ToggleMouseMove(Module& m) { return ToggleMouseMode(m, m.pilot.mouseMove); }

// Moving the eyepoint with the mouse arrives with the mouse work; until then
// the host keeps its mouse movement and wheel.
int HandleMouseMove(Module&, WindowHandle, std::uintptr_t, std::intptr_t) { return 0; }
int HandleMouseWheel(Module&, WindowHandle, std::uintptr_t, std::intptr_t) { return 0; }

}  // namespace orbisight
