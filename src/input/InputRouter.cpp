#include "input/InputRouter.h"

namespace orbisight {

// Until the router lands no binding is matched and every message reaches the host.
int RouteInput(Module&, WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

}  // namespace orbisight
