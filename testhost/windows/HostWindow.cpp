/*
 * Plays the simulator's side in Win32: a main window with a menu bar, a view inside it or standing
 * alone, and the drawing of a picture or a simple horizon. Create registers the window classes and
 * must come first; CreateLate later swaps a lone view for a main window with a view of its own.
 * Both window procedures reach the one instance through g_window and gather input and commands in
 * its lists, which the Take methods hand over and empty. SetDisplay stores what to show, Repaint
 * asks for a paint, and the view's WM_PAINT draws it.
 */
#include "windows/HostWindow.h"

#include <windowsx.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <cctype>
#include <cstring>
#include <utility>

namespace testhost {

namespace {

constexpr UINT kFrameMessage = 0x466;
constexpr int kMainWidth = 800, kMainHeight = 600;
constexpr UINT_PTR kFrameTimer = 0x4F53;

// Windows calls the window procedures without an object, so they find theirs here. One pointer
// serves one HostWindow at a time.
HostWindow* g_window = nullptr;

// The simulator's own menu bar, with command ids of its own (none in the
// module's range 30720-30735).
struct MenuItem {
    // Null marks a separator, whose id isn't used.
    const char* text;
    UINT id;
};
struct MenuSpec {
    const char* title;
    std::vector<MenuItem> items;
};

const std::vector<MenuSpec>& HostMenus()
{
    static const std::vector<MenuSpec> menus = {
        {"&Flights", {{"&Select a Flight...", 40001}, {"&Save Flight...", 40002}, {"&Reset Flight", 40003}, {nullptr, 0}, {"E&xit", 40004}}},
        {"&World", {{"&Go to Airport...", 40101}, {"&Time and Season...", 40102}, {"&Weather...", 40103}}},
        {"&Aircraft", {{"&Select Aircraft...", 40201}, {"&Fuel and Payload...", 40202}, {"&Realism Settings...", 40203}}},
        {"&Views", {{"&New View", 40301}, {"&Close View", 40302}, {"View &Mode", 40303}, {"&Zoom In", 40304}, {"Zoom &Out", 40305}}},
        {"&Options", {{"&Settings...", 40401}, {"&Controls...", 40402}, {"&Pause", 40403}}},
        {"&Help", {{"&Contents", 40501}, {"&About...", 40502}}},
    };
    return menus;
}

// Reduces a caption to a form that can be compared: no ampersands, lower case, nothing from the
// tab on. "&Save\tCtrl+S" becomes "save". Dots stay, so a path has to write "Save Flight..." with
// them.
std::string Plain(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '&') continue;
        if (*p == '\t') break;
        // tolower is defined only for unsigned char values and EOF; a plain char above 127 may be
        // negative.
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return out;
}

// Reads the live menu, so items added to it since BuildMenuBar show up too. It stops at 256 items
// a menu, and a submenu found at depth 8 is listed by its text alone.
Json DescribeMenu(HMENU menu, int depth)
{
    Json items = Json::array();
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && i < 256; ++i) {
        char text[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        // The call overwrites cch with the text's length, so the structure is built anew for each
        // item.
        info.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        Json item = {{"text", (info.fType & MFT_SEPARATOR) ? std::string("-") : std::string(text)}};
        if (!(info.fType & MFT_SEPARATOR) && info.hSubMenu == nullptr) item["id"] = info.wID;
        if (info.fState & MFS_CHECKED) item["checked"] = true;
        if ((info.fState & MFS_GRAYED) && !(info.fType & MFT_SEPARATOR)) item["grayed"] = true;
        if (info.hSubMenu != nullptr && depth < 8) item["items"] = DescribeMenu(info.hSubMenu, depth + 1);
        items.push_back(item);
    }
    return items;
}

// Follows path down the menus, one caption a level: "Flights", "Reset Flight" gives 40003. Returns
// 0 when nothing matches and also when the path ends on a submenu, which has no command to send.
// path must have more than level entries.
UINT FindIn(HMENU menu, const std::vector<std::string>& path, std::size_t level)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count && i < 256; ++i) {
        char text[256] = {};
        if (GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) <= 0) continue;
        if (Plain(text) != Plain(path[level].c_str())) continue;
        HMENU sub = GetSubMenu(menu, i);
        if (level + 1 == path.size()) return sub == nullptr ? GetMenuItemID(menu, i) : 0;
        if (sub != nullptr) {
            // A branch without the rest of the path doesn't end the search: a later item with the
            // same caption may still lead there.
            if (UINT id = FindIn(sub, path, level + 1)) return id;
        }
    }
    return 0;
}

bool IsInputMessage(UINT m)
{
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST);
}

}  // namespace

// The popups become part of the bar, so destroying the bar destroys them as well.
HMENU HostWindow::BuildMenuBar()
{
    HMENU bar = CreateMenu();
    for (const MenuSpec& spec : HostMenus()) {
        HMENU popup = CreatePopupMenu();
        for (const MenuItem& item : spec.items) {
            if (item.text == nullptr) {
                AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(popup, MF_STRING, item.id, item.text);
            }
        }
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), spec.title);
    }
    return bar;
}

bool HostWindow::RegisterClasses(std::string& error)
{
    // Set before a window exists, because CreateWindowExA already sends messages to the
    // procedures, and they use this pointer unchecked.
    g_window = this;
    WNDCLASSA main = {};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = MainProc;
    main.hInstance = GetModuleHandleA(nullptr);
    main.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    main.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    main.lpszClassName = "FS98MAIN";
    WNDCLASSA view = main;
    view.lpfnWndProc = ViewProc;
    view.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    view.lpszClassName = "FS98CHILD";
    if (RegisterClassA(&main) == 0 || RegisterClassA(&view) == 0) {
        error = "RegisterClass failed";
        return false;
    }
    return true;
}

bool HostWindow::CreateMain(std::string& error)
{
    menuBar_ = BuildMenuBar();
    main_ = CreateWindowExA(0, "FS98MAIN", "Microsoft Flight Simulator 2004 - A Century of Flight",
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, kMainWidth, kMainHeight, nullptr, menuBar_,
                            GetModuleHandleA(nullptr), nullptr);
    if (main_ == nullptr) {
        error = "CreateWindow FS98MAIN failed";
        return false;
    }
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
    return true;
}

bool HostWindow::CreateView(HWND parent, std::string& error)
{
    RECT client = {0, 0, kMainWidth, kMainHeight};
    // A lone view takes the full 800 by 600; a child takes the main window's client area, which is
    // smaller by the frame and the menu bar. The rectangle starts at 0, 0, so right and bottom are
    // its width and height.
    if (parent != nullptr) GetClientRect(parent, &client);
    const DWORD style = parent != nullptr ? (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS) : (WS_POPUP | WS_VISIBLE);
    view_ = CreateWindowExA(0, "FS98CHILD", "Virtual Cockpit", style, 0, 0, client.right, client.bottom, parent,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    if (view_ == nullptr) {
        error = "CreateWindow FS98CHILD failed";
        return false;
    }
    return true;
}

bool HostWindow::Create(bool withMainWindow, std::string& error)
{
    if (!RegisterClasses(error)) return false;
    if (withMainWindow && !CreateMain(error)) return false;
    if (!CreateView(main_, error)) return false;
    SetForegroundWindow(main_ != nullptr ? main_ : view_);
    SetFocus(view_);
    return true;
}

// Relies on the classes that Create registered earlier, and doesn't register them again.
bool HostWindow::CreateLate(std::string& error)
{
    // The stand-alone view goes; the main window brings its own.
    if (view_ != nullptr) DestroyWindow(view_);
    // Cleared before CreateMain, because showing the main window brings a WM_SIZE, whose handler
    // would otherwise move a destroyed window.
    view_ = nullptr;
    if (!CreateMain(error)) return false;
    if (!CreateView(main_, error)) return false;
    SetForegroundWindow(main_);
    SetFocus(view_);
    return true;
}

void HostWindow::Record(UINT message, WPARAM wParam, LPARAM lParam, bool view)
{
    if (message == WM_MOUSEMOVE) {
        // Windows also sends a move where the cursor stands when a window
        // comes or goes under it (a dialog closing), as often as the timing
        // of the two makes it: only a move to a new place is the user's.
        POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(view ? view_ : main_, &at);
        if (at.x != lastMove_.x || at.y != lastMove_.y) ++mouseMoves_;
        lastMove_ = at;
        return;
    }
    // A full list drops new messages until TakeSeen empties it. Mouse moves were only counted
    // above, so they take no room here.
    if (seen_.size() >= 4096) return;
    SeenMessage s = {message, wParam, lParam, view, {}};
    int n = 0;
    // Reads the keys as they are now, not as they were when the message was queued. Shift and Alt
    // together give 'S' then 'A'; the unused places stay zero.
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) s.modifiers[n++] = 'S';
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) s.modifiers[n++] = 'C';
    if (GetAsyncKeyState(VK_MENU) & 0x8000) s.modifiers[n++] = 'A';
    seen_.push_back(s);
}

// Each of these leaves an empty list behind, so an entry is handed over once and the size limits
// start afresh.
std::vector<SeenMessage> HostWindow::TakeSeen() { return std::exchange(seen_, {}); }
std::vector<Json> HostWindow::TakeHostCommands() { return std::exchange(hostCommands_, {}); }
std::vector<Json> HostWindow::TakeSysMenuClicks() { return std::exchange(sysMenuNotices_, {}); }

void HostWindow::StartFrameTimer(UINT periodMs, std::function<void()> tick)
{
    tick_ = std::move(tick);
    // The timer hangs on the main window: without one the tick is stored, but no timer runs it.
    if (main_ != nullptr) SetTimer(main_, kFrameTimer, periodMs, nullptr);
}

void HostWindow::StopFrameTimer()
{
    if (main_ != nullptr) KillTimer(main_, kFrameTimer);
    // KillTimer doesn't remove a WM_TIMER already in the queue; with tick_ empty, MainProc lets
    // such a late one pass without effect.
    tick_ = nullptr;
}

LRESULT CALLBACK HostWindow::MainProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostWindow& self = *g_window;
    if (IsInputMessage(message)) self.Record(message, wParam, lParam, false);
    switch (message) {
    case kFrameMessage:
        ++self.frameMessages_;
        return 0;
    case WM_COMMAND:
        // Recorded and not acted on, so even Exit ends nothing. The source is 0 for a menu pick
        // and 1 for an accelerator.
        self.hostCommands_.push_back({{"id", LOWORD(wParam)}, {"source", HIWORD(wParam)}});
        return 0;
    case WM_NCLBUTTONDOWN:
        // The system-menu loop never returns while nobody is there to end it.
        if (wParam == HTSYSMENU) {
            ++self.sysMenuClicks_;
            if (self.sysMenuNotices_.size() < 256) self.sysMenuNotices_.push_back({{"lParam", Hex(static_cast<std::uint32_t>(lParam))}});
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kFrameTimer) {
            if (self.tick_) self.tick_();
            return 0;
        }
        break;
    case WM_ENTERMENULOOP:
        self.menuLoop_ = true;
        break;
    case WM_EXITMENULOOP:
        self.menuLoop_ = false;
        break;
    case WM_SYSCOMMAND:
        // Likewise the menu-bar loop that Alt or F10 would start. A click on
        // the menu bar opens it: only a scenario's menu steps do that, and
        // they end it too. The scenario sees that the keys asked for it.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            // Windows uses the low four bits of wParam itself, so they are masked off for the
            // comparison and for the record.
            self.Record(message, wParam & 0xFFF0, lParam, false);
            return 0;
        }
        break;
    case WM_SIZE:
        // Keeps the view filling the client area. view_ is still null when the main window is
        // first shown.
        if (self.view_ != nullptr) MoveWindow(self.view_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_CLOSE:
        return 0;  // the scenario decides when the simulator ends
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

LRESULT CALLBACK HostWindow::ViewProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    HostWindow& self = *g_window;
    if (IsInputMessage(message)) self.Record(message, wParam, lParam, true);
    switch (message) {
    case kFrameMessage:
        ++self.frameMessages_;
        return 0;
    case WM_PAINT:
        self.Paint(w);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background is erased: Paint covers the whole client area, and erasing first
        // would only flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus(w);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

void HostWindow::SetDisplay(const DisplayInfo& info) { display_ = info; }

void HostWindow::Repaint()
{
    if (view_ != nullptr) InvalidateRect(view_, nullptr, FALSE);
}

// The picture must hold pictureWidth times pictureHeight pixels of 32 bits, since StretchDIBits
// goes by those sizes alone.
void HostWindow::PaintPicture(HDC dc, int width, int height) const
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = display_.pictureWidth;
    info.bmiHeader.biHeight = -display_.pictureHeight;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, width, height, 0, 0, display_.pictureWidth, display_.pictureHeight, display_.picture.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
}

void HostWindow::PaintHorizon(HDC dc, int width, int height) const
{
    const RECT r = {0, 0, width, height};
    // Sky, then the ground below a horizon that follows pitch and bank.
    HBRUSH sky = CreateSolidBrush(RGB(96, 150, 220));
    FillRect(dc, &r, sky);
    DeleteObject(sky);
    const double pixelsPerDegree = height / 50.0;
    const double b = display_.horizonBank * std::numbers::pi / 180.0;
    // At height 600 a degree is 12 pixels, so a horizonPitch of 5 puts the horizon at 300 - 60 =
    // 240, above the middle.
    const double cx = width / 2.0, cy = height / 2.0 - display_.horizonPitch * pixelsPerDegree;
    // Positive bank raises the right wing: the horizon drops on the right.
    const double dx = std::cos(b), dy = std::sin(b);
    // Longer than the window's diagonal, so with the horizon near the middle the ends of the
    // ground lie outside the window at any bank.
    const double reach = width + height;
    // The first two points are the ends of the horizon. The other two are the same ends moved by
    // reach along (-dy, dx), which at zero bank is straight down.
    POINT ground[4] = {
        {static_cast<LONG>(cx - dx * reach), static_cast<LONG>(cy - dy * reach)},
        {static_cast<LONG>(cx + dx * reach), static_cast<LONG>(cy + dy * reach)},
        {static_cast<LONG>(cx + dx * reach - dy * reach), static_cast<LONG>(cy + dy * reach + dx * reach)},
        {static_cast<LONG>(cx - dx * reach - dy * reach), static_cast<LONG>(cy - dy * reach + dx * reach)},
    };
    HBRUSH earth = CreateSolidBrush(RGB(110, 150, 70));
    HGDIOBJ oldBrush = SelectObject(dc, earth);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, ground, 4);
    SelectObject(dc, oldPen);
    // The brush has to leave the device context before it is deleted; the pen below likewise.
    SelectObject(dc, oldBrush);
    DeleteObject(earth);

    // A fixed cross in the middle: where the eye looks.
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 220, 0));
    oldPen = SelectObject(dc, pen);
    MoveToEx(dc, width / 2 - 30, height / 2, nullptr);
    LineTo(dc, width / 2 + 30, height / 2);
    MoveToEx(dc, width / 2, height / 2 - 12, nullptr);
    LineTo(dc, width / 2, height / 2 + 12);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void HostWindow::Paint(HWND w)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r;
    GetClientRect(w, &r);
    const int width = r.right, height = r.bottom;
    // All drawing goes to a bitmap in memory and reaches the window in one copy, so half-drawn
    // frames don't show.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(mem, bitmap);

    if (!display_.picture.empty()) {
        PaintPicture(mem, width, height);
    } else {
        PaintHorizon(mem, width, height);
    }

    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(255, 255, 255));
    HGDIOBJ oldFont = SelectObject(mem, GetStockObject(ANSI_FIXED_FONT));
    int y = display_.picture.empty() ? 6 : 44;  // below the picture's caption
    for (const std::string& line : display_.lines) {
        TextOutA(mem, 8, y, line.c_str(), static_cast<int>(line.size()));
        y += 15;
    }
    SelectObject(mem, oldFont);

    BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    EndPaint(w, &ps);
}

Json HostWindow::DescribeMenuBar() const
{
    HMENU bar = main_ != nullptr ? GetMenu(main_) : nullptr;
    if (bar == nullptr) return Json::array();
    return DescribeMenu(bar, 0);
}

void HostWindow::RebuildMenuBar()
{
    if (main_ == nullptr) return;
    HMENU old = GetMenu(main_);
    menuBar_ = BuildMenuBar();
    SetMenu(main_, menuBar_);
    // SetMenu leaves the replaced bar to the caller, and it may go only once the window no longer
    // uses it. Its submenus go with it, whoever added them, so handles to them end here.
    if (old != nullptr) DestroyMenu(old);
}

// Goes down one submenu a level and fills rect in screen coordinates. False for an empty path, a
// caption not found, or a path that goes on below an item without a submenu.
bool HostWindow::MenuItemRect(const std::vector<std::string>& path, RECT& rect) const
{
    HMENU menu = main_ != nullptr ? GetMenu(main_) : nullptr;
    for (std::size_t level = 0; menu != nullptr && level < path.size(); ++level) {
        const int count = GetMenuItemCount(menu);
        int found = -1;
        for (int i = 0; i < count && i < 256 && found < 0; ++i) {
            char text[256] = {};
            if (GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) > 0 &&
                Plain(text) == Plain(path[level].c_str())) {
                found = i;
            }
        }
        if (found < 0) return false;
        if (level + 1 == path.size()) {
            // The bar's items belong to the main window; an open popup's to no window.
            return GetMenuItemRect(level == 0 ? main_ : nullptr, menu, static_cast<UINT>(found), &rect) != FALSE;
        }
        menu = GetSubMenu(menu, found);
    }
    return false;
}

UINT HostWindow::FindMenuCommand(const std::vector<std::string>& path) const
{
    HMENU bar = main_ != nullptr ? GetMenu(main_) : nullptr;
    // FindIn reads path[0] unchecked, so an empty path has to stop here.
    if (bar == nullptr || path.empty()) return 0;
    return FindIn(bar, path, 0);
}

}  // namespace testhost
