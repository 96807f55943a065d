/*
 * Builds one table of input names while compiling and searches it at run time, so a code can be
 * turned into its names and a configuration name back into its code. Helper functions append rows
 * for keys, mouse inputs, joystick axes and buttons, then hats, all through one running row count
 * that also says where the next row goes. The finished table is constant, and both lookups walk it
 * from the start until they meet the end row's code.
 */
#include "input/InputNames.h"

namespace orbisight {

namespace {

// The extra row holds the end marker; count is the next free row while building and excludes that
// marker once done.
struct InputNameRows {
    InputName rows[kInputNameCount + 1];
    int count;
};

// Writes from index at and returns the index of the terminator, so the next call overwrites it and
// the pieces join up. Text that doesn't fit is cut, with the last byte kept for the terminator; at
// must be below size.
constexpr int CopyText(char* out, int at, int size, const char* text)
{
    for (int i = 0; text[i] != '\0' && at < size - 1; ++i) out[at++] = text[i];
    out[at] = '\0';
    return at;
}

constexpr int CopyNumber(char* out, int at, int size, int number)
{
    char digits[12] = {};
    int n = 0;
    // Digits come out lowest first and are copied back in reverse: 30 is stored as '0', '3' and
    // written as "30". Testing after the body lets 0 yield one digit, which "NUMPAD_0" needs. The
    // number must not be negative.
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (n > 0 && at < size - 1) out[at++] = digits[--n];
    out[at] = '\0';
    return at;
}

constexpr void Add(InputNameRows& t, const char* config, const char* display, std::int32_t code)
{
    InputName& row = t.rows[t.count++];
    CopyText(row.configName, 0, sizeof row.configName, config);
    CopyText(row.displayName, 0, sizeof row.displayName, display);
    row.code = code;
}

// "<prefix><n><middle><separator><k><suffix>" into a name field; the
// separator and k only where k is given (above 0).
constexpr void Compose(char* out, int size, const char* prefix, int n, const char* middle, const char* separator,
                       int k, const char* suffix)
{
    int at = CopyText(out, 0, size, prefix);
    at = CopyNumber(out, at, size, n);
    at = CopyText(out, at, size, middle);
    if (k > 0) {
        at = CopyText(out, at, size, separator);
        at = CopyNumber(out, at, size, k);
    }
    CopyText(out, at, size, suffix);
}

// "<prefix><n><suffix>" into a name field.
constexpr void Compose(char* out, int size, const char* prefix, int n, const char* suffix)
{
    // The suffix goes in as the middle text, and k = 0 drops the separator and second number.
    Compose(out, size, prefix, n, suffix, "", 0, "");
}

constexpr void AddJoystick(InputNameRows& t, int n)
{
    struct Axis { const char* config; const char* display; };
    constexpr Axis axes[10] = {
        {"_AXIS_X", " Axis X"},         {"_AXIS_Y", " Axis Y"},         {"_AXIS_Z", " Axis Z"},
        {"_AXIS_RX", " Axis RX"},       {"_AXIS_RY", " Axis RY"},       {"_AXIS_RZ", " Axis RZ"},
        {"_SLIDER_1", " Slider 1"},     {"_SLIDER_2", " Slider 2"},
        {"_SLIDER_3", nullptr},         {"_SLIDER_4", nullptr},
    };
    const std::int32_t base = kJoystickBase[n - 1];
    for (int j = 0; j < 10; ++j) {
        InputName& row = t.rows[t.count++];
        Compose(row.configName, sizeof row.configName, "JOYSTICK_", n, axes[j].config);
        // The last two sliders have no text of their own in the dialog.
        if (axes[j].display != nullptr) Compose(row.displayName, sizeof row.displayName, "Joystick ", n, axes[j].display);
        // The order of axes[] sets the codes: for joystick 2, "_AXIS_X" gets 500 and "_SLIDER_4"
        // gets 509.
        row.code = base + j;
    }
    // Only the first 30 buttons get rows, so looking up the code of button 31 finds nothing,
    // though JoystickButtonCode can compute it.
    for (int k = 1; k <= kJoystickNamedButtons; ++k) {
        InputName& row = t.rows[t.count++];
        Compose(row.configName, sizeof row.configName, "JOYSTICK_", n, "_BUTTON_", "", k, "");
        Compose(row.displayName, sizeof row.displayName, "Joystick ", n, " Button ", "", k, "");
        row.code = JoystickButtonCode(n, k);
    }
}

// "JOYSTICK_1_POV_UP_RIGHT", "Joystick 1 Hat up-right"; the second to
// fourth hats carry their number ("JOYSTICK_1_POV_2_UP", "Joystick 1 Hat 2 up").
constexpr void AddHats(InputNameRows& t, int n)
{
    struct Direction { const char* config; const char* display; };
    constexpr Direction directions[1 + kHatDirections] = {
        {"", ""},                          {"_UP", " up"},       {"_UP_RIGHT", " up-right"},
        {"_RIGHT", " right"},              {"_DOWN_RIGHT", " down-right"}, {"_DOWN", " down"},
        {"_DOWN_LEFT", " down-left"},      {"_LEFT", " left"},   {"_UP_LEFT", " up-left"},
    };
    for (int h = 1; h <= kJoystickHats; ++h) {
        for (int d = 0; d <= kHatDirections; ++d) {
            InputName& row = t.rows[t.count++];
            // The first hat goes without its number.
            const int number = h > 1 ? h : 0;
            Compose(row.configName, sizeof row.configName, "JOYSTICK_", n, "_POV", "_", number, directions[d].config);
            Compose(row.displayName, sizeof row.displayName, "Joystick ", n, " Hat", " ", number, directions[d].display);
            // For example, joystick 2, hat 3, direction 1 gives 1100 + 40 + 20 + 1 = 1161, named
            // "JOYSTICK_2_POV_3_UP".
            row.code = JoystickHatCode(n, h, d);
        }
    }
}

constexpr InputNameRows BuildInputNames()
{
    // Zeroing every row leaves unwritten names as empty strings, including the end row's.
    InputNameRows t{};
    Add(t, "NONE", "None", 0);
    // Runs 1 to 9 and then 0, since 10 % 10 is 0; the numpad loop below does the same.
    for (int d = 1; d <= 10; ++d) {
        const char text[2] = {static_cast<char>('0' + d % 10), '\0'};
        Add(t, text, text, '0' + d % 10);
    }
    for (int f = 1; f <= 12; ++f) {
        InputName& row = t.rows[t.count++];
        Compose(row.configName, sizeof row.configName, "F", f, "");
        Compose(row.displayName, sizeof row.displayName, "F", f, "");
        row.code = 111 + f;
    }
    for (int d = 1; d <= 10; ++d) {
        InputName& row = t.rows[t.count++];
        Compose(row.configName, sizeof row.configName, "NUMPAD_", d % 10, "");
        Compose(row.displayName, sizeof row.displayName, "Numpad ", d % 10, "");
        row.code = 96 + d % 10;
    }
    Add(t, "TAB", "Tab", 9);
    Add(t, "SPACE", "Space", 32);
    Add(t, "RETURN", "Return", 13);
    Add(t, "UP", "Up arrow", 38);
    Add(t, "DOWN", "Down arrow", 40);
    Add(t, "RIGHT", "Right arrow", 39);
    Add(t, "LEFT", "Left arrow", 37);
    Add(t, "PAGE_UP", "Page up", 33);
    Add(t, "PAGE_DOWN", "Page down", 34);
    Add(t, "HOME", "Home", 36);
    Add(t, "END", "End", 35);
    Add(t, "MOUSE_BUTTON_0", "Left mouse button", kInputMouseLeft);
    Add(t, "MOUSE_BUTTON_1", "Right mouse button", kInputMouseRight);
    Add(t, "MOUSE_BUTTON_2", "Middle mouse button", kInputMouseMiddle);
    Add(t, "MOUSE_WHEEL_UP", "Mouse wheel up", kInputWheelUp);
    Add(t, "MOUSE_WHEEL_DOWN", "Mouse wheel down", kInputWheelDown);
    for (int n = 1; n <= 4; ++n) AddJoystick(t, n);
    for (int n = 1; n <= 4; ++n) AddHats(t, n);
    // The count isn't raised here, so it still equals kInputNameCount for the check below.
    t.rows[t.count].code = kInputNameEndCode;  // the end row
    return t;
}

constexpr InputNameRows kInputNames = BuildInputNames();
// A row added or removed above without changing kInputNameCount stops the build.
static_assert(kInputNames.count == kInputNameCount);
static_assert(kInputNames.rows[kInputNameCount].code == kInputNameEndCode);

bool SameText(const char* name, const char* text, std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length; ++i) {
        if (name[i] == '\0' || name[i] != text[i]) return false;
    }
    // Without this, a mere prefix would match, such as "F1" against "F12".
    return name[length] == '\0';
}

}  // namespace

const InputName (&inputNameTable)[kInputNameCount + 1] = kInputNames.rows;

const InputName* FindInputByCode(std::int32_t code)
{
    // The end code is tested first, so searching for kInputNameEndCode itself gives nullptr.
    for (const InputName* row = inputNameTable; row->code != kInputNameEndCode; ++row) {
        if (row->code == code) return row;
    }
    return nullptr;
}

const InputName* FindInputByConfigName(const char* text, std::uint32_t length)
{
    // A text this long can't equal a terminated name, and refusing it keeps SameText's final read
    // of name[length] inside the field.
    if (length >= sizeof inputNameTable[0].configName) return nullptr;
    for (const InputName* row = inputNameTable; row->code != kInputNameEndCode; ++row) {
        if (SameText(row->configName, text, length)) return row;
    }
    return nullptr;
}

}  // namespace orbisight
