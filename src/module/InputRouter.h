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
    // A key held with Alt ran a command. The host saw the Alt key go down and
    // nothing after it, so it would take Alt's release for Alt pressed alone,
    // its menu key: that release is kept from it (altReleaseTaken), and the
    // key's own release (altPressCode, 0 for none) is passed on, which tells
    // the host a key came between.
    std::int32_t altReleaseTaken;
    std::int32_t altPressCode;
};

// Non-zero when the message ran a command and must not reach the host.
int RouteInput(Module& module, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
               std::intptr_t lParam);

// Runs the bindings of list that match the event: a press those with its code
// and exactly its modifier mask, a release every binding of its code that its
// press left active (part of the routing: the commands it runs coordinate the
// module); 1 when any of them consumed the event.
int MatchBindings(Module& module, BindingList& list, std::int32_t code, std::uint32_t modifiers, bool pressed);

// Whether the router runs a command for a press, or again for the release
// that ends a held (DOUBLE) press.
enum class PilotEdge { Press, Release };

// The internal-view commands: the mouse mode toggles and the held pilot
// commands. 1 when it recognised and carried out the command. A press needs a
// view the pilot drives; a release is carried out in any view.
int HandlePilotCommand(HostMemory& memory, PilotController& controller, const KeyBinding& binding,
                       PilotEdge edge = PilotEdge::Press);

// Ends every press still held, as its release would, and stops every held
// pilot command: the module's keys no longer reach it once the focus is gone.
void ReleaseHeldInput(Module& module);

// A message that says the host's windows no longer get the keys: another
// program became active, or the focus left the host's main and view windows.
bool IsFocusLoss(Platform& platform, WindowHandle window, std::uint32_t message, std::uintptr_t wParam);

}  // namespace orbisight
