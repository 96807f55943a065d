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
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgSysKeyDown || message == kMsgSysKeyUp ||
           message == kMsgJoystickButtonDown || message == kMsgJoystickButtonUp;
}

enum class HostWindowKind { None, Main, View };

HostWindowKind KindOfWindow(Platform& platform, WindowHandle window)
{
    if (window == 0) return HostWindowKind::None;
    char name[kClassNameSize] = {};
    platform.WindowClassName(window, name, sizeof name);
    name[kClassNameSize - 1] = '\0';
    if (std::strcmp(name, "FS98CHILD") == 0) return HostWindowKind::View;
    if (std::strcmp(name, "FS98MAIN") == 0) return HostWindowKind::Main;
    return HostWindowKind::None;
}

// Mouse input counts only on the host's view windows; keys and joystick
// buttons also on its main window. Dialogs, menus and tool windows are left alone.
bool WindowTakesMessage(Platform& platform, WindowHandle window, std::uint32_t message)
{
    const HostWindowKind kind = KindOfWindow(platform, window);
    if (IsMouseMessage(message)) return kind == HostWindowKind::View;
    if (IsKeyOrJoystickMessage(message)) return kind != HostWindowKind::None;
    return false;
}

bool IsHostInputWindow(Platform& platform, WindowHandle window)
{
    return KindOfWindow(platform, window) != HostWindowKind::None;
}

bool IsKeyMessage(std::uint32_t message)
{
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgSysKeyDown || message == kMsgSysKeyUp;
}

// The Alt key itself, either side.
bool IsAltKey(std::uint32_t message, std::int32_t code)
{
    return IsKeyMessage(message) && (code == kVirtualKeyAlt || code == 0xA4 || code == 0xA5);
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
    case kMsgSysKeyDown:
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

int RunCommand(Module& m, const KeyBinding& b, PilotEdge edge)
{
    // The pilot's own commands act through the internal view only: with it off
    // their keys stay the host's, and a tap cannot leave a walk switched on
    // for the moment the view comes on. A release still ends its press.
    const bool pilotCommands = edge == PilotEdge::Release || m.settings.InternalViewActive != 0;
    int c = pilotCommands ? HandlePilotCommand(*m.memory, m.pilot, b, edge) : 0;
    if (c == 0 && m.router.commandHandler != nullptr) c = m.router.commandHandler(m, b);
    return c;
}

bool IsMouseCode(std::int32_t code)
{
    return code == kInputMouseLeft || code == kInputMouseRight || code == kInputMouseMiddle;
}

// The end of a press that ran its command: a held (DOUBLE) binding runs its
// command again, so that what the press started stops.
void EndPress(Module& m, KeyBinding& b)
{
    if (b.doubleAction != 0) RunCommand(m, b, PilotEdge::Release);
    b.active = 0;
    b.rearm = 0;
}

// anyView: the command runs whatever the view (a release ending its press).
using PilotAction = int (*)(HostMemory& memory, PilotController& controller, const KeyBinding& binding, bool anyView);

struct PilotCommandAction {
    int row;
    PilotAction run;
};

// Bound to a hat: the look follows that hat from now on (a DOUBLE binding's
// release says the same again). Any other input is no hat to follow, and goes
// on to the host.
int HatLook(HostMemory&, PilotController& controller, const KeyBinding& binding, bool)
{
    HatCode hat{};
    if (!DecodeHatCode(binding.code, hat)) return 0;
    FollowHat(controller.hatLook, hat.joystick, hat.hat);
    return 1;
}

// The axis commands follow their axis every frame; a key or button bound to
// one has nothing to do, and goes on to the host.
int FollowsAnAxis(HostMemory&, PilotController&, const KeyBinding&, bool) { return 0; }

// The internal-view handler's commands that are not held, keyed by their row.
constexpr PilotCommandAction kPilotActions[] = {
    {CommandRow("ToggleMouseLook"),
     [](HostMemory& memory, PilotController& c, const KeyBinding&, bool anyView) { return ToggleMouseLook(memory, c, anyView); }},
    {CommandRow("ToggleMouseMove"),
     [](HostMemory& memory, PilotController& c, const KeyBinding&, bool anyView) { return ToggleMouseMove(memory, c, anyView); }},
    {CommandRow("HatLook"), HatLook},
    {CommandRow("ZoomAxis"), FollowsAnAxis},
    {CommandRow("HeadYawAxis"), FollowsAnAxis},
    {CommandRow("HeadPitchAxis"), FollowsAnAxis},
    {CommandRow("FreeCameraMoveAxis"), FollowsAnAxis},
    {CommandRow("FreeCameraSideAxis"), FollowsAnAxis},
    {CommandRow("FreeCameraClimbAxis"), FollowsAnAxis},
    {CommandRow("FreeCameraTurnAxis"), FollowsAnAxis},
    {CommandRow("FreeCameraPitchAxis"), FollowsAnAxis},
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

int HandlePilotCommand(HostMemory& memory, PilotController& controller, const KeyBinding& binding, PilotEdge edge)
{
    // A release undoes its press whatever the view is by then: a walk begun in
    // the walker's view and released after the way back into the cockpit
    // would otherwise drive the eye on.
    const bool release = edge == PilotEdge::Release;
    if (!release && FindPilotView(memory, controller.host) == 0) return 0;
    for (int row = 0; row < kCommandCount; ++row) {
        const CommandInfo& command = commandTable[row];
        if (command.rank != 0 || !SameName(binding.command, command.name)) continue;
        if (command.held != nullptr) {
            std::int32_t& flag = controller.held.*command.held;
            flag = 1 - flag;
            return 1;
        }
        for (const PilotCommandAction& a : kPilotActions) {
            if (a.row == row) return a.run(memory, controller, binding, release);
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
        if (b.code != code) continue;
        if (!pressed) {
            // The release ends whatever this input's press started, whatever
            // the modifiers are by now: Ctrl let go before the arrow key must
            // not leave the walk or the head turn running.
            if (b.active != 0) {
                EndPress(m, b);
                consumed = 1;
            }
            continue;
        }
        if (b.flags != modifiers) continue;
        if (b.rearm != 0) b.active = 0;
        if (b.active == 0) {
            if (RunCommand(m, b, PilotEdge::Press) != 0) {
                b.active = 1;
                if (b.doubleAction == 0) b.rearm = 1;
                consumed = 1;
            }
        } else {
            consumed = 1;  // an auto-repeat of a held DOUBLE binding
        }
    }
    return consumed;
}

void ReleaseHeldInput(Module& m)
{
    BindingList* list = m.router.bindingList;
    bool mouseHeld = false;
    if (list != nullptr) {
        for (int i = 0; i < BindingCount(*list); ++i) {
            KeyBinding& b = list->items[i];
            if (b.active == 0) continue;
            if (IsMouseCode(b.code)) mouseHeld = true;
            EndPress(m, b);
        }
    }
    // A walk or turn switched on by a tap stops too: the user is elsewhere now.
    m.pilot.held = HeldCommands{};
    m.router.altReleaseTaken = 0;
    m.router.altPressCode = 0;
    if (mouseHeld) m.platform->ReleaseMouse();
}

bool IsFocusLoss(Platform& platform, WindowHandle window, std::uint32_t message, std::uintptr_t wParam)
{
    if (message == kMsgActivateApp) return wParam == 0;
    if (message != kMsgKillFocus) return false;
    // Focus passing between the host's own windows keeps the keys in the host.
    return IsHostInputWindow(platform, window) && !IsHostInputWindow(platform, static_cast<WindowHandle>(wParam));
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
    if (IsAltKey(message, event.code)) {
        const bool taken = !event.pressed && m.router.altReleaseTaken != 0;
        m.router.altReleaseTaken = 0;
        if (taken) return 1;
    }
    const std::uint32_t modifiers = ModifierMask(*m.platform);
    BindingList* list = m.router.bindingList;
    const int result = list == nullptr ? 0 : MatchBindings(m, *list, event.code, modifiers, event.pressed);
    if (IsKeyMessage(message)) {
        if (event.pressed && result != 0 && (modifiers & kBindingAlt) != 0) {
            m.router.altReleaseTaken = 1;
            m.router.altPressCode = event.code;
        } else if (!event.pressed && event.code == m.router.altPressCode) {
            m.router.altPressCode = 0;
            return 0;
        }
    }
    if (result != 0) {
        if (IsMouseButtonDown(message)) m.platform->CaptureMouse(window);
        if (IsMouseButtonUp(message)) m.platform->ReleaseMouse();
    }
    return result;
}

}  // namespace orbisight
