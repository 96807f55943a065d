#include "pilot/MouseControl.h"

namespace orbisight {

// Moving the eyepoint with the mouse arrives with the mouse work; until then
// the host keeps its mouse movement and wheel.
int HandleMouseMove(const EyepointContext&, Platform&, PilotController&, WindowHandle, std::uintptr_t, std::intptr_t)
{
    return 0;
}
int HandleMouseWheel(const EyepointContext&, Platform&, PilotController&, WindowHandle, std::uintptr_t, std::intptr_t)
{
    return 0;
}

}  // namespace orbisight
