#pragma once
// Input codes: every key, mouse button and joystick button reduced to one
// integer, with the names the bindings file and the key assignment dialog use.
#include <cstdint>

#include "host/Messages.h"

namespace orbisight {

// Code ranges.
constexpr std::int32_t kInputNone = 0;
constexpr std::int32_t kInputMouseLeft = 1000;
constexpr std::int32_t kInputMouseRight = 1001;
constexpr std::int32_t kInputMouseMiddle = 1002;
constexpr std::int32_t kInputWheelUp = 1004;
constexpr std::int32_t kInputWheelDown = 1005;
// Joystick n (1 to 4) has its codes from kJoystickBase[n - 1]: axes at +0 to +5,
// sliders at +6 to +9, button b (1 to 128) at +9 + b.
constexpr std::int32_t kJoystickBase[4] = {300, 500, 700, 900};
constexpr int kJoystickButtons = 128;
constexpr int kJoystickNamedButtons = 30;
constexpr std::int32_t JoystickButtonCode(int joystick, int button) { return kJoystickBase[joystick - 1] + 9 + button; }

struct InputName {
    char configName[32];
    char displayName[64];
    std::int32_t code;
};

constexpr int kInputNameCount = 209;
constexpr std::int32_t kInputNameEndCode = 65535;
// kInputNameCount rows, then an end row with empty names and kInputNameEndCode.
extern const InputName (&inputNameTable)[kInputNameCount + 1];

// First row with that code, or nullptr.
const InputName* FindInputByCode(std::int32_t code);
// First row whose configName equals the text exactly (length bytes, no terminator needed), or nullptr.
const InputName* FindInputByConfigName(const char* text, std::uint32_t length);

}  // namespace orbisight
