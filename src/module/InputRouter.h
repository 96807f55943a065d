#pragma once
// Keyboard, mouse and joystick messages matched against the bindings.
#include <cstdint>

#include "ports/HostMemory.h"
#include "ports/Platform.h"
#include "host/HostInterface.h"

namespace orbisight {

struct Module;
struct KeyBinding;
struct BindingList;
struct PilotController;

// Runs a named command for a binding that fired; 1 when it was carried out.
using CommandHandler = int (*)(Module& module, const KeyBinding& binding);

// What the router matches events against, and what it runs for them: both
// unset until the module has started and its first frame has run.
struct RouterState {
    BindingList* bindingList;
    CommandHandler commandHandler;
};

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

}  // namespace orbisight
