// The module's modal dialogs through user32, their lists through comctl32.
#include "ports/win32/Win32Adapters.h"

#include <commctrl.h>

namespace orbisight {

namespace {

constexpr int kCaptureTextId = 1040;  // the capture dialog's one static text
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kMsgJoystickButtonUp = 0xFE01;
constexpr const char* kCaptureProperty = "KEY";
constexpr const char* kSavedProcProperty = "PROC";

// Works on one open dialog, whose window DialogProc fills in at WM_INITDIALOG before the handler
// is first given these controls. The ids are control ids within that dialog.
class Win32DialogControls final : public DialogControls {
public:
    std::uint32_t GetText(int id, char* buffer, std::uint32_t size) override
    {
        if (size == 0) return 0;
        // Cleared first, so a control that is not there leaves an empty text. The result stays
        // below size: with size 8, at most 7 characters and the length 7 come back.
        buffer[0] = '\0';
        const UINT n = GetDlgItemTextA(dialog, id, buffer, static_cast<int>(size));
        buffer[size - 1] = '\0';
        return n < size ? n : size - 1;
    }
    void SetText(int id, const char* text) override { SetDlgItemTextA(dialog, id, text); }
    bool IsChecked(int id) override { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    void SetChecked(int id, bool checked) override { CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED); }

    void AddListColumn(int id, int column, const char* title, int widthPixels) override
    {
        LVCOLUMNA c{};
        c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        c.fmt = LVCFMT_LEFT;
        c.cx = widthPixels;
        c.pszText = const_cast<char*>(title);
        c.iSubItem = column;
        SendDlgItemMessageA(dialog, id, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&c));
    }
    void ClearList(int id) override { SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0); }
    void InsertListRow(int id, int row, std::uintptr_t data) override
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = const_cast<char*>("");
        // The list keeps this number with the row itself, so ListRowData still finds it after an
        // insertion above has shifted the row's position.
        item.lParam = static_cast<LPARAM>(data);
        SendDlgItemMessageA(dialog, id, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    void SetListText(int id, int row, int column, const char* text) override
    {
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = const_cast<char*>(text);
        SendDlgItemMessageA(dialog, id, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
    int SelectedListRows(int id, int* firstRow) override
    {
        // The search for the first row starts after -1, that is, at the top; *firstRow becomes -1
        // when nothing is selected.
        const int count = static_cast<int>(SendDlgItemMessageA(dialog, id, LVM_GETSELECTEDCOUNT, 0, 0));
        *firstRow = static_cast<int>(SendDlgItemMessageA(dialog, id, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                         MAKELPARAM(LVNI_SELECTED, 0)));
        return count;
    }
    std::uintptr_t ListRowData(int id, int row) override
    {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        // A row that cannot be read gives 0, which the caller cannot tell from a row stored with
        // 0.
        if (!SendDlgItemMessageA(dialog, id, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
        return static_cast<std::uintptr_t>(item.lParam);
    }

    void AddTab(int id, int index, const char* title) override
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(title);
        SendDlgItemMessageA(dialog, id, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    int SelectedTab(int id) override { return static_cast<int>(SendDlgItemMessageA(dialog, id, TCM_GETCURSEL, 0, 0)); }
    void SelectTab(int id, int index) override
    {
        // TCM_SETCURSEL raises no TCN_SELCHANGE, so a tab chosen here does not come back to the
        // handler as TabSelected.
        SendDlgItemMessageA(dialog, id, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    void ShowControls(int id, bool shown) override
    {
        // Walks all the direct children because several controls may share one id, and GetDlgItem
        // would find only the first. SW_SHOWNA shows a control without activating it.
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) == id) ShowWindow(child, shown ? SW_SHOWNA : SW_HIDE);
        }
    }
    void Focus(int id) override
    {
        HWND control = GetDlgItem(dialog, id);
        // Through the dialog manager, which also moves the default button's frame and selects an edit's text.
        if (control != nullptr) SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }

    WindowHandle Window() override { return reinterpret_cast<WindowHandle>(dialog); }

    void CentreDialog() override
    {
        HDC dc = GetDC(dialog);
        if (dc == nullptr) return;
        RECT r{};
        GetWindowRect(dialog, &r);
        // Half the screen less half the dialog: 1920 pixels and a dialog 600 wide give 960 - 300 =
        // 660.
        const int x = GetDeviceCaps(dc, HORZRES) / 2 - (r.right - r.left) / 2;
        const int y = GetDeviceCaps(dc, VERTRES) / 2 - (r.bottom - r.top) / 2;
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ReleaseDC(dialog, dc);
    }

    void EndDialog(int code) override { ::EndDialog(dialog, code); }

    HWND dialog = nullptr;
};

// Lives on the stack of Win32Dialogs::Run for as long as the dialog is open. The window keeps a
// pointer to it in DWLP_USER, and a paged dialog is also linked into the pagedDialog chain, so it
// must not move meanwhile.
struct OpenDialog {
    DialogHandler* handler;
    Win32DialogControls controls;
    HHOOK pageKeys = nullptr;
    OpenDialog* below = nullptr;  // the paged dialog open under this one, if any
};

// The innermost open dialog with pages. Ctrl+Tab never reaches a dialog
// procedure (the dialog manager takes Tab for itself), so the dialog's modal
// loop is watched through its message filter, on this thread only.
OpenDialog* pagedDialog = nullptr;

// Turns Ctrl+Tab into a step to the next page and Ctrl+Shift+Tab into one back. GetKeyState is
// negative while the key is down. Returning 1 swallows the message, so the dialog manager does not
// also move the focus.
LRESULT CALLBACK PageKeysProc(int code, WPARAM wParam, LPARAM lParam)
{
    OpenDialog* open = pagedDialog;
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && open != nullptr && m != nullptr && m->message == WM_KEYDOWN &&
        m->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        HWND d = open->controls.dialog;
        // A message box or an unpaged dialog above this one runs its modal loop through the same
        // filter. Its windows are not children of this dialog, so its keys pass on.
        if (m->hwnd == d || IsChild(d, m->hwnd)) {
            open->handler->StepPage(open->controls, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
            return 1;
        }
    }
    return CallNextHookEx(open != nullptr ? open->pageKeys : nullptr, code, wParam, lParam);
}

// Puts the dialog on top of the chain, remembering the one below. If the hook cannot be installed
// the dialog still works, only without the page keys.
void StartPageKeys(OpenDialog* open)
{
    open->pageKeys = SetWindowsHookExA(WH_MSGFILTER, PageKeysProc, nullptr, GetCurrentThreadId());
    open->below = pagedDialog;
    pagedDialog = open;
}

void EndPageKeys(OpenDialog* open)
{
    // Only the top of the chain is taken off; the paged dialog underneath then gets its keys
    // again.
    if (pagedDialog == open) pagedDialog = open->below;
    if (open->pageKeys != nullptr) UnhookWindowsHookEx(open->pageKeys);
    open->pageKeys = nullptr;
}

// Only releases count, never presses: a key, one of three mouse buttons, or the module's own
// message for a joystick button.
bool IsCapturedRelease(UINT message)
{
    return message == WM_KEYUP || message == WM_SYSKEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
           message == WM_MBUTTONUP || message == kMsgJoystickButtonUp;
}

// The static text may hold the focus or lie under the mouse: its releases go on to the dialog.
LRESULT CALLBACK CaptureTextProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto saved = reinterpret_cast<WNDPROC>(GetPropA(window, kSavedProcProperty));
    if (IsCapturedRelease(message)) {
        // Posted to the dialog, where DialogProc's default case hands it to the handler; the
        // text's own procedure does not see it.
        PostMessageA(GetParent(window), message, wParam, lParam);
        return 0;
    }
    if (saved == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    return CallWindowProcA(saved, window, message, wParam, lParam);
}

void StartCapture(HWND dialog, OpenDialog* open)
{
    // The handler is stored before the text is subclassed, so a release forwarded from the text
    // finds it.
    SetPropA(dialog, kCaptureProperty, open->handler);
    HWND text = GetDlgItem(dialog, kCaptureTextId);
    if (text != nullptr) {
        // The call returns the procedure it replaces. Until that is stored below, CaptureTextProc
        // finds no saved one and falls back to DefWindowProcA.
        const LONG_PTR saved =
            SetWindowLongPtrA(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CaptureTextProc));
        SetPropA(text, kSavedProcProperty, reinterpret_cast<HANDLE>(saved));
    }
}

void EndCapture(HWND dialog)
{
    HWND text = GetDlgItem(dialog, kCaptureTextId);
    if (text != nullptr) {
        const HANDLE saved = GetPropA(text, kSavedProcProperty);
        // The old procedure goes back before its property is removed, so CaptureTextProc is no
        // longer in place when the saved address disappears.
        if (saved != nullptr) SetWindowLongPtrA(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
        RemovePropA(text, kSavedProcProperty);
    }
    RemovePropA(dialog, kCaptureProperty);
}

// Carries the window's messages to the handler of the OpenDialog that Run passed in. Messages that
// arrive before WM_INITDIALOG find DWLP_USER still zero and are left to the dialog manager. What
// WM_INITDIALOG starts (capture, timer, page keys), WM_DESTROY ends under the same conditions, so
// the handler's answers must not change while the dialog is open.
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* open = reinterpret_cast<OpenDialog*>(lParam);
        // Set before the handler's Open: filling an edit control there sends WM_COMMAND straight
        // back into this procedure, which needs both the pointer and the window. The handler must
        // therefore expect Command while its Open is still running.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        open->controls.dialog = dialog;
        if (open->handler->CapturesInput()) StartCapture(dialog, open);
        const UINT tick = open->handler->TickMilliseconds();
        if (tick > 0) SetTimer(dialog, kTickTimer, tick, nullptr);
        if (open->handler->HasPages()) StartPageKeys(open);
        open->handler->Open(open->controls);
        return TRUE;
    }
    auto* open = reinterpret_cast<OpenDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (open == nullptr) return FALSE;
    const bool captures = open->handler->CapturesInput();
    switch (message) {
    case WM_COMMAND:
        // Only the control's id is passed on. The notification code in the high word is dropped,
        // so a change of text or focus arrives like a click.
        open->handler->Command(open->controls, LOWORD(wParam));
        // The capture dialog leaves commands to the default handling.
        return captures ? FALSE : TRUE;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        // Of the notifications only a change of tab is used; idFrom names the tab control, and the
        // handler can ask SelectedTab for the new index.
        if (n == nullptr || n->code != TCN_SELCHANGE || !open->handler->HasPages()) return FALSE;
        open->handler->TabSelected(open->controls, static_cast<int>(n->idFrom));
        return TRUE;
    }
    case WM_TIMER:
        if (wParam != kTickTimer || open->handler->TickMilliseconds() == 0) return FALSE;
        open->handler->Tick(open->controls);
        return TRUE;
    case WM_DESTROY:
        // The dialog gets WM_DESTROY before its children are destroyed, so EndCapture can still
        // find the text and restore it.
        if (open->handler->TickMilliseconds() > 0) KillTimer(dialog, kTickTimer);
        if (captures) EndCapture(dialog);
        if (open->handler->HasPages()) EndPageKeys(open);
        return FALSE;
    default:
        if (captures && IsCapturedRelease(message)) {
            // The capture belongs to whatever the dialog keeps under "KEY".
            auto* handler = static_cast<DialogHandler*>(GetPropA(dialog, kCaptureProperty));
            // Reached both by releases sent to the dialog itself and by those CaptureTextProc
            // posted. wParam goes along unchanged: for a key it is the virtual-key code.
            if (handler != nullptr) handler->InputReleased(open->controls, message, wParam);
            return TRUE;
        }
        return FALSE;
    }
}

}  // namespace

// Shows the dialog and returns only when it has closed, with the code given to EndDialog, or -1
// when the dialog could not be created.
int Win32Dialogs::Run(int templateId, WindowHandle owner, DialogHandler& handler)
{
    if (!commonControlsReady_) {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES;
        // Remembered only on success, so a failed registration of the list and tab classes is
        // tried again at the next dialog.
        commonControlsReady_ = InitCommonControlsEx(&controls) != FALSE;
    }
    OpenDialog open{&handler, {}};
    const INT_PTR result = DialogBoxParamA(*instance_, MAKEINTRESOURCEA(templateId), reinterpret_cast<HWND>(owner),
                                           DialogProc, reinterpret_cast<LPARAM>(&open));
    return static_cast<int>(result);
}

std::intptr_t Win32Dialogs::Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam)
{
    // Returns once the window has handled the message, with its answer, unlike PostWindowMessage,
    // which only queues one.
    return SendMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam);
}

void Win32Dialogs::ShowNotice(WindowHandle owner, const char* text)
{
    MessageBoxA(reinterpret_cast<HWND>(owner), text, "Orbisight", MB_OK | MB_ICONWARNING);
}

}  // namespace orbisight
