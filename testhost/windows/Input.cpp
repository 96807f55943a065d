/*
 * Turns key names, button names and positions into INPUT records, injects them with SendInput and
 * pumps the queue until the resulting messages have come out. Keys, moves, buttons and the wheel
 * all end in the array form of Send, which alone waits, judges success and counts failures. MoveTo
 * and MoveBy work from cursor_, the last requested view position, while MoveToScreen leaves it
 * untouched. KeyStroke builds on Key, so each of its events is pumped before the next one is sent.
 */
#include "windows/Input.h"

#include <cctype>

namespace testhost {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Names are in upper case because KeyCode compares them with upper-cased input. Several names may
// give the same code.
const NamedKey kNamedKeys[] = {
    {"SPACE", VK_SPACE},     {"RETURN", VK_RETURN},   {"ENTER", VK_RETURN},   {"TAB", VK_TAB},
    {"ESCAPE", VK_ESCAPE},   {"BACK", VK_BACK},       {"UP", VK_UP},          {"DOWN", VK_DOWN},
    {"LEFT", VK_LEFT},       {"RIGHT", VK_RIGHT},     {"PAGE_UP", VK_PRIOR},  {"PAGE_DOWN", VK_NEXT},
    {"HOME", VK_HOME},       {"END", VK_END},         {"INSERT", VK_INSERT},  {"DELETE", VK_DELETE},
    {"SHIFT", VK_SHIFT},     {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},   {"ALT", VK_MENU},
    {"MENU", VK_MENU},       {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},      {"SUBTRACT", VK_SUBTRACT},
    {"DECIMAL", VK_DECIMAL}, {"DIVIDE", VK_DIVIDE},
};

// These keys share scan codes with others, mostly on the numeric keypad. Without the extended flag
// an arrow key would look like its keypad twin, and the keypad's divide key like the main slash
// key.
bool IsExtended(int vk)
{
    switch (vk) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT:
    case VK_HOME: case VK_END: case VK_INSERT: case VK_DELETE: case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Tries the forms in order: a number as it is, a single letter or digit (whose ASCII code is its
// virtual-key code), F1 to F24, NUMPAD_0 to NUMPAD_9, hexadecimal, then the table. "F12" gives
// VK_F1 + 11; "F25" falls through and ends as 0, the answer for an unknown name.
int Input::KeyCode(const nlohmann::json& key)
{
    if (key.is_number()) return key.get<int>();
    const std::string name = Upper(key.get<std::string>());
    if (name.size() == 1 && (std::isalnum(static_cast<unsigned char>(name[0])) != 0)) return name[0];
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 24) return VK_F1 + n - 1;
    }
    if (name.rfind("NUMPAD_", 0) == 0 && name.size() == 8 && std::isdigit(static_cast<unsigned char>(name[7]))) {
        return VK_NUMPAD0 + (name[7] - '0');
    }
    // The name is upper-cased by now, so "0x1b" arrives as "0X1B" and gives 27.
    if (name.rfind("0X", 0) == 0) return std::stoi(name, nullptr, 16);
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) return k.code;
    }
    return 0;
}

int Input::ModifierCode(const std::string& name)
{
    const std::string n = Upper(name);
    if (n == "SHIFT") return VK_SHIFT;
    if (n == "CTRL" || n == "CONTROL") return VK_CONTROL;
    if (n == "ALT" || n == "MENU") return VK_MENU;
    return 0;
}

bool Input::Send(INPUT& input) { return Send(&input, 1); }

bool Input::Send(INPUT* inputs, UINT count)
{
    if (SendInput(count, inputs, sizeof *inputs) != count) {
        ++failures_;
        return false;
    }
    // Pumping here would take the events away from the loop that should read them, so success in
    // this mode means only that they were queued.
    if (queueOnly_ && queueOnly_()) {
        Sleep(5);
        return true;
    }
    // Wait until the events have come through the queue (the server queues
    // them at once; a few rounds cover a busy machine).
    int seen = 0;
    // The pump may deliver the events over several rounds, so the counts add up; a Click needs
    // two.
    for (int round = 0; round < 200; ++round) {
        seen += pump_();
        if (seen >= static_cast<int>(count)) return true;
        // A modal loop entered by the first event takes the rest itself.
        if (seen > 0 && round > 20) return true;
        Sleep(1);
    }
    ++failures_;
    return false;
}

bool Input::Key(int vk, bool down)
{
    // The virtual key decides which key is meant; the scan code goes along for receivers that read
    // it from the message.
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = static_cast<WORD>(vk);
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(static_cast<UINT>(vk), 0));
    in.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return Send(in);
}

// Unknown modifiers are dropped, and "down" leaves everything held until a matching "up". Key is
// called before "&& ok" is tested, so one failed event does not keep the later releases from being
// sent. Modifiers are released in reverse order.
bool Input::KeyStroke(int vk, const nlohmann::json& modifiers, const std::string& action)
{
    bool ok = true;
    std::vector<int> mods;
    if (modifiers.is_array()) {
        for (const auto& m : modifiers) {
            if (int code = ModifierCode(m.get<std::string>())) mods.push_back(code);
        }
    } else if (modifiers.is_string()) {
        if (int code = ModifierCode(modifiers.get<std::string>())) mods.push_back(code);
    }
    const bool press = action.empty() || action == "press";
    if (press || action == "down") {
        for (int m : mods) ok = Key(m, true) && ok;
        ok = Key(vk, true) && ok;
    }
    if (press || action == "up") {
        ok = Key(vk, false) && ok;
        for (auto it = mods.rbegin(); it != mods.rend(); ++it) ok = Key(*it, false) && ok;
    }
    return ok;
}

bool Input::MoveTo(int x, int y)
{
    POINT p = {x, y};
    if (view_ != nullptr) ClientToScreen(view_, &p);
    // Stored before the move is sent, so a following MoveBy starts from the requested point even
    // if this move fails.
    cursor_ = {x, y};
    return MoveToScreen(p.x, p.y);
}

bool Input::MoveToScreen(int x, int y)
{
    const POINT p = {x, y};
    // A move to where the cursor already is makes no message at all.
    POINT now = {0, 0};
    // Without this return, Send would wait for a message that never comes and count a failure.
    if (GetCursorPos(&now) && now.x == p.x && now.y == p.y) return true;
    // With a width of 1920, x = 100 gives (6553600 + 32768) / 1920 = 3430, which maps back to
    // 100.49, inside pixel 100. Without the half-pixel term it would be 3413, which maps back to
    // 99.99. The 64-bit constants keep the product from overflowing.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute coordinates are 0..65535 over the screen; aim at the pixel's centre.
    in.mi.dx = static_cast<LONG>((p.x * 65536LL + 32768) / w);
    in.mi.dy = static_cast<LONG>((p.y * 65536LL + 32768) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return Send(in);
}

bool Input::MoveBy(int dx, int dy) { return MoveTo(cursor_.x + dx, cursor_.y + dy); }

// Case is ignored, and a name other than RIGHT or MIDDLE means the left button.
INPUT Input::ButtonEvent(const std::string& button, bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    const std::string b = Upper(button);
    if (b == "RIGHT") {
        in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    } else if (b == "MIDDLE") {
        in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    } else {
        in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    return in;
}

bool Input::Button(const std::string& button, bool down)
{
    INPUT in = ButtonEvent(button, down);
    return Send(in);
}

bool Input::Click(const std::string& button)
{
    INPUT in[2] = {ButtonEvent(button, true), ButtonEvent(button, false)};
    return Send(in, 2);
}

bool Input::Wheel(int delta)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // The cast keeps the bits of a negative delta, which turns the wheel towards the user.
    in.mi.mouseData = static_cast<DWORD>(delta);
    return Send(in);
}

}  // namespace testhost
