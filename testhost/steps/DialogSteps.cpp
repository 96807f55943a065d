// The user's steps in the module's dialogs: reading what a dialog shows,
// clicking its controls, list rows and close box, typing into its edit boxes,
// all with real input; and the simulator's restart.
#include <windows.h>

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "app/StepRegistry.h"
#include "steps/DialogFind.h"

namespace testhost {

namespace {

// Size in bytes of the buffers for column titles, list cells and tab titles; longer texts are cut.
constexpr int kListTextSize = 256;

// The trace is UTF-8; the module's texts are of the ANSI code page (its degree sign).
std::string Utf8(const char* ansi)
{
    // The buffers fit each other: 1024 UTF-16 units need at most 3 bytes each in UTF-8, hence
    // 3072. Length -1 converts the closing zero as well. If a conversion fails, for instance on a
    // text too long for the buffer, the ANSI bytes are returned as they are, and the trace
    // replaces what is not valid.
    wchar_t wide[1024] = {};
    char utf8[3072] = {};
    if (MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide, 1024) == 0) return ansi;
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr) == 0) return ansi;
    return utf8;
}

// Returns UTF-8, so results can be compared directly with text from the scenario's JSON. A window
// text longer than 1023 bytes is cut.
std::string TextOf(HWND w)
{
    char text[1024] = {};
    GetWindowTextA(w, text, sizeof text);
    return Utf8(text);
}

std::string ClassOf(HWND w)
{
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

// What EnumThreadWindows carries to MatchDialog through its LPARAM. A null caption accepts any
// dialog; the string it points to must outlive the enumeration.
struct DialogSearch {
    const std::string* caption;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND w, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    // "#32770" is the window class Windows gives its dialogs and message boxes. TRUE goes on to
    // the next window; FALSE stops at the match.
    if (!IsWindowVisible(w) || ClassOf(w) != "#32770") return TRUE;
    if (search->caption != nullptr && TextOf(w) != *search->caption) return TRUE;  // both UTF-8
    search->found = w;
    return FALSE;
}

}  // namespace

HWND FindDialog(const Json& args)
{
    // Both the active window and the enumeration belong to the calling thread, so this must run on
    // the thread that owns the dialogs.
    HWND active = GetActiveWindow();
    const std::string caption = args.value("caption", "");
    // The shortcut applies only without a caption. If the active window is no dialog, the search
    // below takes the first visible one. An empty "caption" is still a caption, and matches only a
    // dialog without a title.
    if (!args.contains("caption") && active != nullptr && ClassOf(active) == "#32770") return active;
    DialogSearch search{args.contains("caption") ? &caption : nullptr, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

// Reads a list view through its messages. The buffers are passed as plain pointers, which works
// because the list lives in this process.
Json ListState(HWND list)
{
    Json columns = Json::array();
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // A list without a header gives no columns, and its rows then come out as empty arrays.
    const int columnCount = header != nullptr ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < columnCount; ++i) {
        char title[kListTextSize] = {};
        LVCOLUMNA c = {};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.pszText = title;
        c.cchTextMax = sizeof title;
        SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c));
        columns.push_back({{"title", Utf8(title)}, {"width", c.cx}, {"left", (c.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_LEFT}});
    }
    Json rows = Json::array();
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // Caps the trace row at 1024 list rows; the count itself is not recorded.
    for (int r = 0; r < count && r < 1024; ++r) {
        Json row = Json::array();
        for (int i = 0; i < columnCount; ++i) {
            char text[kListTextSize] = {};
            LVITEMA item = {};
            item.iSubItem = i;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&item));
            row.push_back(Utf8(text));
        }
        rows.push_back(row);
    }
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    return {{"columns", columns},
            {"rows", rows},
            {"selected", static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))},
            {"report", (style & LVS_TYPEMASK) == LVS_REPORT},
            {"singleSelection", (style & LVS_SINGLESEL) != 0},
            {"showSelectionAlways", (style & LVS_SHOWSELALWAYS) != 0}};
}

// What is recorded depends on the window class, compared without case as Windows does. Lists and
// tab controls return early with their own fields; the rest get their text, and buttons their
// state too.
Json ControlState(HWND control)
{
    const std::string cls = ClassOf(control);
    Json c = {{"class", cls}, {"enabled", IsWindowEnabled(control) != FALSE}};
    if (_stricmp(cls.c_str(), "SysListView32") == 0) {
        c["list"] = ListState(control);
        return c;
    }
    c["visible"] = IsWindowVisible(control) != FALSE;
    if (_stricmp(cls.c_str(), "SysTabControl32") == 0) {
        Json tabs = Json::array();
        const int count = static_cast<int>(SendMessageA(control, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count && i < 64; ++i) {
            char title[kListTextSize] = {};
            TCITEMA item = {};
            item.mask = TCIF_TEXT;
            item.pszText = title;
            item.cchTextMax = sizeof title;
            SendMessageA(control, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            tabs.push_back(Utf8(title));
        }
        c["tabs"] = tabs;
        c["selected"] = static_cast<int>(SendMessageA(control, TCM_GETCURSEL, 0, 0));
        return c;
    }
    c["text"] = TextOf(control);
    if (_stricmp(cls.c_str(), "Button") == 0) {
        const LONG kind = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        // Push buttons and group boxes have no check mark to report. For the other kinds only
        // BST_CHECKED counts, so a three-state box in its middle state reads as false.
        if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_GROUPBOX) {
            c["checked"] = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        }
        c["default"] = kind == BS_DEFPUSHBUTTON;
    }
    return c;
}

// Records what a dialog shows, by control id ("-1" gathers the static texts).
void DialogRead(StepContext& c, const Step& step)
{
    // The event is written even when no dialog is found, with "found" false and none of the
    // dialog's fields.
    HWND dialog = FindDialog(step.args);
    Json e = {{"name", step.args.value("name", "")}, {"found", dialog != nullptr}};
    if (dialog != nullptr) {
        e["caption"] = TextOf(dialog);
        Json controls = Json::object();
        Json statics = Json::array();
        // Labels and frames that share one id (those of a page of a dialog
        // with pages) are gathered with the static texts too.
        std::map<int, int> uses;
        // A first pass counts the ids, because whether an id is shared must be known before its
        // first control is filed. Only direct children are visited.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            ++uses[static_cast<short>(GetDlgCtrlID(child))];
        }
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            // The cast to short brings an id of 65535 back to -1, the usual id of static texts.
            const int id = static_cast<short>(GetDlgCtrlID(child));
            if (id == -1 || uses[id] > 1) {
                statics.push_back(TextOf(child));
            } else {
                // Ids are unique at this point, so no control overwrites another under the same
                // key.
                controls[std::to_string(id)] = ControlState(child);
            }
        }
        e["controls"] = controls;
        e["statics"] = statics;
        e["focus"] = static_cast<short>(GetDlgCtrlID(GetFocus()));
        RECT r = {};
        GetWindowRect(dialog, &r);
        e["rect"] = {r.left, r.top, r.right, r.bottom};
    }
    c.TraceLog().Event("dialogState", e);
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The close box: the middle of the stretch of the caption, from the right,
// that the window hit-tests as such.
bool CloseBoxPoint(HWND dialog, POINT& at)
{
    RECT r = {};
    GetWindowRect(dialog, &r);
    // About the middle of the caption's height: below the frame, then half a caption button down.
    const int y = r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYSIZE) / 2;
    int right = -1, left = -1;
    // Walks left from the last pixel inside the window, since a RECT's right edge lies outside it.
    // If x from 380 to 397 tests as the close box, right becomes 397 and left ends at 380; the
    // first miss after that stops the walk, and the click goes to 388.
    for (int x = r.right - 1; x > r.left; --x) {
        const bool close = SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE;
        if (close && right < 0) right = x;
        if (close) left = x;
        if (!close && right >= 0) break;
    }
    // No point answered as a close box, so there is nothing to click.
    if (right < 0) return false;
    at = {(left + right) / 2, y};
    return true;
}

// Where a click on the step's target lands: a control, a row of a list, the close box.
bool TargetPoint(HWND dialog, const Json& a, POINT& at)
{
    // Comes first because a close box has no "id", and at("id") throws without one. The point is
    // given in screen coordinates in every branch, as MoveToScreen takes them.
    if (a.value("target", "") == "close") return CloseBoxPoint(dialog, at);
    HWND control = GetDlgItem(dialog, a.at("id").get<int>());
    if (control == nullptr) return false;
    RECT r = {};
    if (a.contains("tab")) {
        // The tab of that index of a tab control, as a user clicks it.
        if (!SendMessageA(control, TCM_GETITEMRECT, a.at("tab").get<WPARAM>(), reinterpret_cast<LPARAM>(&r))) return false;
        // The tab's rectangle is relative to the control. Passing 2 points converts both corners
        // of the RECT.
        MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
        at = Centre(r);
        return true;
    }
    // -1 means no row was asked for, and the control itself is clicked. "rowText" takes the place
    // of "row" when both are given.
    int row = a.value("row", -1);
    if (a.contains("rowText")) {
        // The first row whose first column reads so.
        const std::string text = a.at("rowText").get<std::string>();
        LVFINDINFOA find = {};
        find.flags = LVFI_STRING;
        find.psz = text.c_str();
        row = static_cast<int>(SendMessageA(control, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
        if (row < 0) return false;
    }
    if (row >= 0) {
        // Scrolls the row into view before it is measured; the rectangle of a hidden row would lie
        // outside the list.
        SendMessageA(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        // LVM_GETITEMRECT reads from r.left which part of the row is wanted, so this must be set
        // before the call overwrites it.
        r.left = LVIR_LABEL;
        if (!SendMessageA(control, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) return false;
        MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
        // Eight pixels inside the label, at half its height: a label that starts at x = 100 is
        // clicked at 108, however wide it is.
        at = {r.left + 8, (r.top + r.bottom) / 2};
        return true;
    }
    // Already in screen coordinates, so no mapping is needed.
    GetWindowRect(control, &r);
    at = Centre(r);
    return true;
}

void DialogClick(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    HWND dialog = FindDialog(a);
    POINT at = {};
    // The order guards TargetPoint from a null dialog. When there is no target, no input is sent
    // and "at" is traced as 0, 0.
    bool ok = dialog != nullptr && TargetPoint(dialog, a, at);
    if (ok) {
        const std::string button = a.value("button", "left");
        ok = c.UserInput().MoveToScreen(at.x, at.y);
        // The click stands before "&& ok" so that it is made even if the move reported failure; ok
        // keeps either failure.
        ok = c.UserInput().Click(button) && ok;
    }
    Json e = a;
    // Event lets a row's own "t" replace the time it stamps, so the step's planned time must go
    // for the real one to show. "do" only repeats what the event's name says.
    e.erase("t");
    e.erase("do");
    e["ok"] = ok;
    e["at"] = {at.x, at.y};
    c.TraceLog().Event("dialogClick", e);
}

// Clicks into the edit box, selects its text with the keyboard and types the new text over it.
void DialogType(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    HWND dialog = FindDialog(a);
    Input& input = c.UserInput();
    POINT at = {};
    bool ok = dialog != nullptr && TargetPoint(dialog, a, at);
    if (ok) {
        // Here the click depends on the move, while the keys below are sent whatever happened
        // before.
        ok = input.MoveToScreen(at.x, at.y) && input.Click("left");
        // Home, Shift+End and Delete clear the line the caret is in, so the new text replaces the
        // old instead of joining it.
        ok = input.KeyStroke(VK_HOME, nlohmann::json::array(), "press") && ok;
        ok = input.KeyStroke(VK_END, nlohmann::json::array({"shift"}), "press") && ok;
        ok = input.KeyStroke(VK_DELETE, nlohmann::json::array(), "press") && ok;
        for (const char ch : a.value("text", std::string())) {
            // The low byte is the virtual key and bit 0x100 means Shift. On a US layout "A" gives
            // 0x141: key 0x41 with Shift.
            const SHORT key = VkKeyScanA(ch);
            if (key == -1) {
                // The keyboard layout has no key for this character. It is left out and the step
                // counts as failed, but the rest is still typed.
                ok = false;
                continue;
            }
            const Json mods = (key & 0x100) != 0 ? nlohmann::json::array({"shift"}) : nlohmann::json::array();
            ok = input.KeyStroke(key & 0xFF, mods, "press") && ok;
        }
    }
    Json e = a;
    e.erase("t");
    e.erase("do");
    e["ok"] = ok;
    c.TraceLog().Event("dialogType", e);
}

void ReloadModule(StepContext& c, const Step&) { c.ReloadModule(); }

// The names are the words a scenario writes in "do". The functions share one signature, which is
// why ReloadModule accepts a step it does not read.
const StepTable kSteps{
    {"dialogRead", DialogRead},
    {"dialogClick", DialogClick},
    {"dialogType", DialogType},
    {"reloadModule", ReloadModule},
};

}  // namespace

}  // namespace testhost
