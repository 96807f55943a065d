#pragma once
// Window message numbers the module reacts to.
#include <cstdint>

namespace orbisight {

// The modifier keys' virtual-key codes, whose state is read when an event is
// matched or a key is assigned.
constexpr int kVirtualKeyShift = 0x10;
constexpr int kVirtualKeyControl = 0x11;
constexpr int kVirtualKeyAlt = 0x12;

// Shift, Control and Alt, also by side (left and right Shift, Control, Alt):
// keys that only change what another key means.
constexpr bool IsModifierKey(std::uintptr_t virtualKey)
{
    return (virtualKey >= 0x10 && virtualKey <= 0x12) || (virtualKey >= 0xA0 && virtualKey <= 0xA5);
}

constexpr std::uint32_t kMsgNull = 0x0000;
constexpr std::uint32_t kMsgKillFocus = 0x0008;    // wParam: the window that takes the focus, or 0
constexpr std::uint32_t kMsgActivateApp = 0x001C;  // wParam: 0 when another program becomes active
constexpr std::uint32_t kMsgCommand = 0x0111;
constexpr std::uint32_t kMsgInitMenu = 0x0116;
constexpr std::uint32_t kMsgKeyDown = 0x0100;
constexpr std::uint32_t kMsgKeyUp = 0x0101;
// Keys pressed while Alt is held, and F10, come as system keys.
constexpr std::uint32_t kMsgSysKeyDown = 0x0104;
constexpr std::uint32_t kMsgSysKeyUp = 0x0105;
constexpr std::uint32_t kMsgMouseMove = 0x0200;
constexpr std::uint32_t kMsgLButtonDown = 0x0201;
constexpr std::uint32_t kMsgLButtonUp = 0x0202;
constexpr std::uint32_t kMsgRButtonDown = 0x0204;
constexpr std::uint32_t kMsgRButtonUp = 0x0205;
constexpr std::uint32_t kMsgMButtonDown = 0x0207;
constexpr std::uint32_t kMsgMButtonUp = 0x0208;
constexpr std::uint32_t kMsgMouseWheel = 0x020A;
// The host's once-per-frame message.
constexpr std::uint32_t kMsgHostFrame = 0x466;
// Joystick button edges, fed to the router by the tick.
constexpr std::uint32_t kMsgJoystickButtonDown = 0xFE00;
constexpr std::uint32_t kMsgJoystickButtonUp = 0xFE01;

constexpr int kHookAction = 0;        // HC_ACTION
constexpr std::uintptr_t kPeekRemove = 1;  // PM_REMOVE

// The platform's record of a sent message, as a WH_CALLWNDPROC hook gets it.
struct SentMessageRecord {
    std::intptr_t lParam;
    std::uintptr_t wParam;
    std::uint32_t message;
    std::uintptr_t window;
};

// The platform's queued-message record, as a WH_GETMESSAGE hook gets it.
struct QueuedMessageRecord {
    std::uintptr_t window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::uint32_t time;
    std::int32_t pointX;
    std::int32_t pointY;
};

}  // namespace orbisight
