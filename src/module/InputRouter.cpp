#include "module/InputRouter.h"

#include <cstring>

#include "input/Bindings.h"
#include "input/CommandTable.h"
#include "input/InputNames.h"
#include "pilot/HatLook.h"
#include "pilot/MouseControl.h"
#include "pilot/PilotView.h"
#include "host/HostInterface.h"
#include "host/Messages.h"
#include "module/Module.h"

namespace orbisight {

namespace {

constexpr std::uint32_t kClassNameSize = 128;

bool IsMouseButtonDown(std::uint32_t message)
{
    return message == kMsgLButtonDown || message == kMsgRButtonDown || message == kMsgMButtonDown;
}

bool IsMouseButtonUp(std::uint32_t message)
{
    return message == kMsgLButtonUp || message == kMsgRButtonUp || message == kMsgMButtonUp;
}

bool IsMouseMessage(std::uint32_t message)
{
    return IsMouseButtonDown(message) || IsMouseButtonUp(message) || message == kMsgMouseMove ||
           message == kMsgMouseWheel;
}

bool IsKeyOrJoystickMessage(std::uint32_t message)
{
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgJoystickButtonDown ||
           message == kMsgJoystickButtonUp;
}

// Mouse input counts only on the host's view windows; keys and joystick
// buttons also on its main window. Dialogs, menus and tool windows are left alone.
bool WindowTakesMessage(Platform& platform, WindowHandle window, std::uint32_t message)
{
    char name[kClassNameSize] = {};
    platform.WindowClassName(window, name, sizeof name);
    name[kClassNameSize - 1] = '\0';
    const bool view = std::strcmp(name, "FS98CHILD") == 0;
    if (IsMouseMessage(message)) return view;
    if (IsKeyOrJoystickMessage(message)) return view || std::strcmp(name, "FS98MAIN") == 0;
    return false;
}

struct InputEvent {
    std::int32_t code;
    bool pressed;
};

InputEvent EventOf(std::uint32_t message, std::uintptr_t wParam)
{
    switch (message) {
    case kMsgLButtonDown: return {kInputMouseLeft, true};
    case kMsgLButtonUp: return {kInputMouseLeft, false};
    case kMsgRButtonDown: return {kInputMouseRight, true};
    case kMsgRButtonUp: return {kInputMouseRight, false};
    case kMsgMButtonDown: return {kInputMouseMiddle, true};
    case kMsgMButtonUp: return {kInputMouseMiddle, false};
    case kMsgKeyDown:
    case kMsgJoystickButtonDown: return {static_cast<std::int32_t>(wParam), true};
    default: return {static_cast<std::int32_t>(wParam), false};  // key and joystick button releases
    }
}

std::uint32_t ModifierMask(Platform& platform)
{
    std::uint32_t mask = 0;
    if (platform.IsKeyDown(kVirtualKeyShift)) mask |= kBindingShift;
    if (platform.IsKeyDown(kVirtualKeyControl)) mask |= kBindingControl;
    if (platform.IsKeyDown(kVirtualKeyAlt)) mask |= kBindingAlt;
    return mask;
}

int RunCommand(Module& m, const KeyBinding& b)
{
    int c = HandlePilotCommand(*m.memory, m.pilot, b);
    if (c == 0 && m.router.commandHandler != nullptr) c = m.router.commandHandler(m, b);
    return c;
}

using PilotAction = int (*)(HostMemory& memory, PilotController& controller, const KeyBinding& binding);

struct PilotCommandAction {
    int row;
    PilotAction run;
};

// Bound to a hat: the look follows that hat from now on. Any other input is
// no hat to follow, and goes on to the host.
int HatLook(HostMemory&, PilotController& controller, const KeyBinding& binding)
{
    HatCode hat{};
    if (!DecodeHatCode(binding.code, hat)) return 0;
    FollowHat(controller.hatLook, hat.joystick, hat.hat);
    return 1;
}

// The internal-view handler's commands that are not held, keyed by their row.
constexpr PilotCommandAction kPilotActions[] = {
    {CommandRow("ToggleMouseLook"), [](HostMemory& memory, PilotController& c, const KeyBinding&) { return ToggleMouseLook(memory, c); }},
    {CommandRow("ToggleMouseMove"), [](HostMemory& memory, PilotController& c, const KeyBinding&) { return ToggleMouseMove(memory, c); }},
    {CommandRow("HatLook"), HatLook},
};

constexpr bool EveryPilotViewRowHasOneWayToRun()
{
    for (int row = 0; row < kCommandCount; ++row) {
        const CommandInfo& c = commandTable[row];
        int actions = 0;
        for (const PilotCommandAction& a : kPilotActions) actions += a.row == row ? 1 : 0;
        const int expected = c.rank == 0 && c.held == nullptr ? 1 : 0;
        if (actions != expected) return false;
    }
    return true;
}
static_assert(EveryPilotViewRowHasOneWayToRun(),
              "every internal-view command that is not held needs exactly one action here, and no other");

bool SameName(const char (&command)[32], const char* name)
{
    return std::strncmp(command, name, sizeof command) == 0;
}

}  // namespace

int HandlePilotCommand(HostMemory& memory, PilotController& controller, const KeyBinding& binding)
{
    if (FindPilotView(memory, controller.host) == 0) return 0;
    for (int row = 0; row < kCommandCount; ++row) {
        const CommandInfo& command = commandTable[row];
        if (command.rank != 0 || !SameName(binding.command, command.name)) continue;
        if (command.held != nullptr) {
            std::int32_t& flag = controller.held.*command.held;
            flag = 1 - flag;
            return 1;
        }
        for (const PilotCommandAction& a : kPilotActions) {
            if (a.row == row) return a.run(memory, controller, binding);
        }
    }
    return 0;
}

int MatchBindings(Module& m, BindingList& list, std::int32_t code, std::uint32_t modifiers, bool pressed)
{
    int consumed = 0;
    // The count is read again each time round: a dialog opened by a command
    // runs its own message loop and may add bindings before this returns.
    for (int i = 0; i < BindingCount(list); ++i) {
        KeyBinding& b = list.items[i];
        if (b.code != code || b.flags != modifiers) continue;
        if (pressed) {
            if (b.rearm != 0) b.active = 0;
            if (b.active == 0) {
                if (RunCommand(m, b) != 0) {
                    b.active = 1;
                    if (b.doubleAction == 0) b.rearm = 1;
                    consumed = 1;
                }
            } else {
                consumed = 1;  // an auto-repeat of a held DOUBLE binding
            }
        } else if (b.active != 0) {
            // DOUBLE turns the command back at the release: hold-to-use.
            if (b.doubleAction != 0) RunCommand(m, b);
            b.active = 0;
            b.rearm = 0;
            consumed = 1;
        }
    }
    return consumed;
}

int RouteInput(Module& m, WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!WindowTakesMessage(*m.platform, window, message)) return 0;
    if (message == kMsgMouseMove) {
        return HandleMouseMove(EyepointContextOf(m), *m.platform, m.pilot, window, wParam, lParam);
    }
    if (message == kMsgMouseWheel) {
        return HandleMouseWheel(EyepointContextOf(m), *m.platform, m.pilot, window, wParam, lParam);
    }

    const InputEvent event = EventOf(message, wParam);
    const std::uint32_t modifiers = ModifierMask(*m.platform);
    BindingList* list = m.router.bindingList;
    const int result = list == nullptr ? 0 : MatchBindings(m, *list, event.code, modifiers, event.pressed);
    if (result != 0) {
        if (IsMouseButtonDown(message)) m.platform->CaptureMouse(window);
        if (IsMouseButtonUp(message)) m.platform->ReleaseMouse();
    }
    return result;
}

}  // namespace orbisight
