#pragma once
// Keyboard, mouse and joystick messages matched against the bindings.
#include <cstdint>

#include "ports/HostMemory.h"
#include "ports/Platform.h"
#include "shell/HostInterface.h"

namespace orbisight {

struct Module;
struct KeyBinding;
struct BindingList;
struct PilotController;

// Non-zero when the message ran a command and must not reach the host.
int RouteInput(Module& module, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam);

// Runs the bindings of list that match the event's code and modifier mask
// exactly (part of the routing: the commands it runs coordinate the module);
// 1 when any of them consumed the event.
int MatchBindings(Module& module, BindingList& list, std::int32_t code, std::uint32_t modifiers, bool pressed);

// The internal-view commands: the mouse mode toggles and the held pilot
// commands. 1 when it recognised and carried out the command.
int HandlePilotCommand(HostMemory& memory, PilotController& controller, const KeyBinding& binding);

// The host's active view when it is one the pilot drives (virtual cockpit,
// spot view or the walking pilot's view), else 0.
HostAddress FindPilotView(HostMemory& memory, const HostModuleTable& host);

}  // namespace orbisight
