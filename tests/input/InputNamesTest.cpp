/*
 * Pins down the table that ties each input's configuration name and display name to a numeric
 * code, and the arithmetic that packs a joystick hat into such a code. The first test compares
 * chosen rows by index, then walks the whole table and sends each row through both lookups,
 * expecting the same row back. The second unpacks codes into joystick, hat and direction and packs
 * them again. Both rest on fixed numbering, so moving a row or a code range shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "input/InputNames.h"

using namespace orbisight;

TEST(InputNameTable, RowsInOrderThenTheEndRow)
{
    struct Row { int index; const char* config; const char* display; std::int32_t code; };
    // From row 49 each joystick takes 40 rows, ten for axes and sliders and then 30 buttons, while
    // its codes step by 200. Joystick 2 button 7 is therefore row 49 + 40 + 10 + 6 = 105, with
    // code 310 + 200 + 6 = 516.
    const Row rows[] = {
        {0, "NONE", "None", 0},
        {1, "1", "1", 49},
        {9, "9", "9", 57},
        {10, "0", "0", 48},
        {11, "F1", "F1", 112},
        {22, "F12", "F12", 123},
        {23, "NUMPAD_1", "Numpad 1", 97},
        {32, "NUMPAD_0", "Numpad 0", 96},
        {33, "TAB", "Tab", 9},
        {34, "SPACE", "Space", 32},
        {35, "RETURN", "Return", 13},
        {36, "UP", "Up arrow", 38},
        {37, "DOWN", "Down arrow", 40},
        {38, "RIGHT", "Right arrow", 39},
        {39, "LEFT", "Left arrow", 37},
        {40, "PAGE_UP", "Page up", 33},
        {41, "PAGE_DOWN", "Page down", 34},
        {42, "HOME", "Home", 36},
        {43, "END", "End", 35},
        {44, "MOUSE_BUTTON_0", "Left mouse button", 1000},
        {45, "MOUSE_BUTTON_1", "Right mouse button", 1001},
        {46, "MOUSE_BUTTON_2", "Middle mouse button", 1002},
        {47, "MOUSE_WHEEL_UP", "Mouse wheel up", 1004},
        {48, "MOUSE_WHEEL_DOWN", "Mouse wheel down", 1005},
        {49, "JOYSTICK_1_AXIS_X", "Joystick 1 Axis X", 300},
        {54, "JOYSTICK_1_AXIS_RZ", "Joystick 1 Axis RZ", 305},
        {56, "JOYSTICK_1_SLIDER_2", "Joystick 1 Slider 2", 307},
        {57, "JOYSTICK_1_SLIDER_3", "", 308},
        {58, "JOYSTICK_1_SLIDER_4", "", 309},
        {59, "JOYSTICK_1_BUTTON_1", "Joystick 1 Button 1", 310},
        {88, "JOYSTICK_1_BUTTON_30", "Joystick 1 Button 30", 339},
        {105, "JOYSTICK_2_BUTTON_7", "Joystick 2 Button 7", 516},
        {208, "JOYSTICK_4_BUTTON_30", "Joystick 4 Button 30", 939},
        // The hats after every button: the hat as a whole, then its eight directions.
        {209, "JOYSTICK_1_POV", "Joystick 1 Hat", 1100},
        {210, "JOYSTICK_1_POV_UP", "Joystick 1 Hat up", 1101},
        {211, "JOYSTICK_1_POV_UP_RIGHT", "Joystick 1 Hat up-right", 1102},
        {212, "JOYSTICK_1_POV_RIGHT", "Joystick 1 Hat right", 1103},
        {215, "JOYSTICK_1_POV_DOWN_LEFT", "Joystick 1 Hat down-left", 1106},
        {217, "JOYSTICK_1_POV_UP_LEFT", "Joystick 1 Hat up-left", 1108},
        {218, "JOYSTICK_1_POV_2", "Joystick 1 Hat 2", 1110},
        {221, "JOYSTICK_1_POV_2_RIGHT", "Joystick 1 Hat 2 right", 1113},
        {245, "JOYSTICK_2_POV", "Joystick 2 Hat", 1140},
        {352, "JOYSTICK_4_POV_4_UP_LEFT", "Joystick 4 Hat 4 up-left", 1258},
        {353, "", "", kInputNameEndCode},
    };
    for (const Row& r : rows) {
        const InputName& row = inputNameTable[r.index];
        EXPECT_STREQ(r.config, row.configName) << r.index;
        EXPECT_STREQ(r.display, row.displayName) << r.index;
        EXPECT_EQ(r.code, row.code) << r.index;
    }

    // Lookups go by whole names and codes, and every one is unique.
    std::set<std::int32_t> codes;
    std::set<std::string> names;
    for (int i = 0; i < kInputNameCount; ++i) {
        const InputName& row = inputNameTable[i];
        codes.insert(row.code);
        names.insert(row.configName);
        // Compares addresses, not contents, so a lookup that stops at an earlier row with the same
        // code fails too.
        EXPECT_EQ(&row, FindInputByCode(row.code));
        EXPECT_EQ(&row, FindInputByConfigName(row.configName, static_cast<std::uint32_t>(std::strlen(row.configName))));
        for (const char* c = row.configName; *c != '\0'; ++c) EXPECT_FALSE(*c >= 'a' && *c <= 'z') << row.configName;
    }
    // A set drops duplicates, so a repeated code leaves it smaller than the row count.
    EXPECT_EQ(static_cast<std::size_t>(kInputNameCount), codes.size());
    EXPECT_EQ(static_cast<std::size_t>(kInputNameCount), names.size());
    EXPECT_EQ(nullptr, FindInputByCode(kInputNameEndCode));
    // Joystick 1's named buttons end at 339, so the next code has no row even though a controller
    // with more buttons can report it.
    EXPECT_EQ(nullptr, FindInputByCode(340));
    EXPECT_EQ(nullptr, FindInputByConfigName("", 0));
    EXPECT_EQ(nullptr, FindInputByConfigName("F1X", 3));
    EXPECT_EQ(nullptr, FindInputByConfigName("f1", 2));
    // The length decides where the name ends, not a terminator: two characters of "F1X" are F1,
    // while all three match nothing.
    EXPECT_EQ(&inputNameTable[11], FindInputByConfigName("F1X", 2));
}

TEST(InputNameTable, HatCodesDecodeToTheirJoystickHatAndDirection)
{
    struct Case { std::int32_t code; bool isHat; HatCode hat; };
    // A code is 1100 + 40 * (joystick - 1) + 10 * (hat - 1) + direction, so 4, 4, 8 gives 1100 +
    // 120 + 30 + 8 = 1258. Directions stop at 8, which leaves 1109 and 1139 as gaps between hats,
    // and 1260 would need a fifth joystick.
    const Case cases[] = {
        {1100, true, {1, 1, 0}},  {1103, true, {1, 1, 3}},  {1108, true, {1, 1, 8}},
        {1110, true, {1, 2, 0}},  {1138, true, {1, 4, 8}},
        {1140, true, {2, 1, 0}},  {1258, true, {4, 4, 8}},
        {1109, false, {}},        {1139, false, {}},  {1259, false, {}},  {1260, false, {}},  {1099, false, {}},
        {1037, false, {}},        {0, false, {}},
    };
    for (const Case& t : cases) {
        HatCode hat{};
        EXPECT_EQ(t.isHat, DecodeHatCode(t.code, hat)) << t.code;
        // For a rejected code only the return value is checked, not what the output holds.
        if (!t.isHat) continue;
        EXPECT_EQ(t.hat.joystick, hat.joystick) << t.code;
        EXPECT_EQ(t.hat.hat, hat.hat) << t.code;
        EXPECT_EQ(t.hat.direction, hat.direction) << t.code;
        EXPECT_EQ(t.code, JoystickHatCode(hat.joystick, hat.hat, hat.direction));
    }
}
