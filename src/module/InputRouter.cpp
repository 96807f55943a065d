#include "module/InputRouter.h"

#include <cstring>

#include "input/Bindings.h"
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

struct HeldCommand {
    const char* name;
    std::int32_t HeldCommands::*flag;
};

constexpr HeldCommand kHeldCommands[] = {
    {"PilotForward", &HeldCommands::PilotForward},
    {"PilotBackward", &HeldCommands::PilotBackward},
    {"PilotStepRight", &HeldCommands::PilotStepRight},
    {"PilotStepLeft", &HeldCommands::PilotStepLeft},
    {"PilotHeadRight", &HeldCommands::PilotHeadRight},
    {"PilotHeadLeft", &HeldCommands::PilotHeadLeft},
    {"PilotHeadUp", &HeldCommands::PilotHeadUp},
    {"PilotHeadDown", &HeldCommands::PilotHeadDown},
    {"PilotTiltRight", &HeldCommands::PilotTiltRight},
    {"PilotTiltLeft", &HeldCommands::PilotTiltLeft},
    {"PilotCrouch", &HeldCommands::PilotCrouch},
    {"PilotUp", &HeldCommands::PilotUp},
    {"PilotDown", &HeldCommands::PilotDown},
};

bool SameName(const char (&command)[32], const char* name)
{
    return std::strncmp(command, name, sizeof command) == 0;
}

}  // namespace

int HandlePilotCommand(HostMemory& memory, PilotController& controller, const KeyBinding& binding)
{
    if (FindPilotView(memory, controller.host) == 0) return 0;
    if (SameName(binding.command, "ToggleMouseLook")) return ToggleMouseLook(memory, controller);
    if (SameName(binding.command, "ToggleMouseMove")) return ToggleMouseMove(memory, controller);
    if (SameName(binding.command, "HatLook")) {
        // Bound to a hat: the look follows it from now on. Anything else is no hat to follow.
        HatCode hat{};
        if (!DecodeHatCode(binding.code, hat)) return 0;
        FollowHat(controller.hatLook, hat.joystick, hat.hat);
        return 1;
    }
    for (const HeldCommand& held : kHeldCommands) {
        if (SameName(binding.command, held.name)) {
            std::int32_t& flag = controller.held.*held.flag;
            flag = 1 - flag;
            return 1;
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
