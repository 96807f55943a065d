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
// The axes a controller's state holds: X, Y, Z, RX, RY, RZ and sliders 1 and 2
// (sliders 3 and 4 are named, but no controller's state has them).
constexpr int kJoystickReadAxes = 8;
struct AxisCode {
    int joystick;  // 1 to 4
    int axis;      // 0 to 7, in the codes' order
};
// False for a code that is not one of those axes.
constexpr bool DecodeAxisCode(std::int32_t code, AxisCode& out)
{
    for (int n = 0; n < 4; ++n) {
        const std::int32_t at = code - kJoystickBase[n];
        if (at >= 0 && at < kJoystickReadAxes) {
            out = AxisCode{n + 1, at};
            return true;
        }
    }
    return false;
}

// The hats (point-of-view switches), beyond every button: hat h (1 to 4) of
// joystick n has ten codes from 1100 + 40 (n - 1) + 10 (h - 1), the hat as a
// whole at +0 (pressed while it is pushed any way) and its eight directions
// from up round to up-left at +1 to +8 (each pressed while the hat is pushed
// that way).
constexpr std::int32_t kJoystickHatBase = 1100;
constexpr int kJoystickHats = 4;
constexpr int kHatDirections = 8;
constexpr int kHatCodesPerJoystick = 40;
constexpr int kHatCodesPerHat = 10;
constexpr int kHatWhole = 0;  // the direction number of the hat as a whole
constexpr std::int32_t JoystickHatCode(int joystick, int hat, int direction)
{
    return kJoystickHatBase + kHatCodesPerJoystick * (joystick - 1) + kHatCodesPerHat * (hat - 1) + direction;
}
// Of a hat's code: the joystick (1 to 4), hat (1 to 4) and direction (0 the
// whole hat, 1 to 8); false for a code that is not a hat's.
struct HatCode {
    int joystick;
    int hat;
    int direction;
};
constexpr bool DecodeHatCode(std::int32_t code, HatCode& out)
{
    const std::int32_t at = code - kJoystickHatBase;
    if (at < 0 || at >= kHatCodesPerJoystick * 4) return false;
    const int inHat = at % kHatCodesPerHat;
    if (inHat > kHatDirections) return false;
    out = HatCode{at / kHatCodesPerJoystick + 1, at % kHatCodesPerJoystick / kHatCodesPerHat + 1, inHat};
    return true;
}

struct InputName {
    char configName[32];
    char displayName[64];
    std::int32_t code;
};

// 209 rows of keys, mouse and joystick axes and buttons, then 9 rows for each
// of the 4 hats of the 4 joysticks.
constexpr int kInputNameCount = 209 + 4 * kJoystickHats * (1 + kHatDirections);
constexpr std::int32_t kInputNameEndCode = 65535;
// kInputNameCount rows, then an end row with empty names and kInputNameEndCode.
extern const InputName (&inputNameTable)[kInputNameCount + 1];

// First row with that code, or nullptr.
const InputName* FindInputByCode(std::int32_t code);
// First row whose configName equals the text exactly (length bytes, no terminator needed), or nullptr.
const InputName* FindInputByConfigName(const char* text, std::uint32_t length);

}  // namespace orbisight
