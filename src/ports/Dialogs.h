#pragma once
// Modal dialogs from the module's own templates, and the controls of an open one.
// The dialogs' behaviour (what is shown, what is read back, what a button does)
// is portable; the window system only runs the dialog and reaches its controls.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

// The controls of one open dialog, each by its id.
class DialogControls {
public:
    virtual ~DialogControls() = default;

    // The control's text, cut to size - 1 characters and always terminated; returns its length.
    virtual std::uint32_t GetText(int id, char* buffer, std::uint32_t size) = 0;
    virtual void SetText(int id, const char* text) = 0;
    // Check boxes and radio buttons.
    virtual bool IsChecked(int id) = 0;
    virtual void SetChecked(int id, bool checked) = 0;

    // Report-view lists: columns, rows with one number of the module's own each, their texts.
    virtual void AddListColumn(int id, int column, const char* title, int widthPixels) = 0;
    virtual void ClearList(int id) = 0;
    virtual void InsertListRow(int id, int row, std::uintptr_t data) = 0;
    virtual void SetListText(int id, int row, int column, const char* text) = 0;
    // How many rows are selected; *firstRow := the first of them (-1 for none).
    virtual int SelectedListRows(int id, int* firstRow) = 0;
    virtual std::uintptr_t ListRowData(int id, int row) = 0;

    // A tab control's tabs (added in order from 0), and the one selected.
    virtual void AddTab(int id, int index, const char* title) = 0;
    virtual int SelectedTab(int id) = 0;
    virtual void SelectTab(int id, int index) = 0;
    // Shows or hides every control of that id (the labels and frames of a page share one).
    virtual void ShowControls(int id, bool shown) = 0;
    // The keyboard focus to the control.
    virtual void Focus(int id) = 0;

    // The dialog window itself.
    virtual WindowHandle Window() = 0;
    // Moves the dialog to the centre of the screen, keeping its size.
    virtual void CentreDialog() = 0;
    // Closes the dialog; Run returns code.
    virtual void EndDialog(int code) = 0;
};

// What one dialog does with what happens to it.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual void Open(DialogControls& controls) = 0;
    // A button or a command key (1 for Enter on the default button, 2 for Escape and the close box).
    virtual void Command(DialogControls& controls, int id) = 0;

    // A capturing dialog takes the mouse and is handed every key, mouse button
    // and joystick button release, including those its static text receives.
    virtual bool CapturesInput() const { return false; }
    // A dialog that ticks is handed Tick every so many milliseconds while it is open (0: never).
    virtual std::uint32_t TickMilliseconds() const { return 0; }
    virtual void Tick(DialogControls&) {}
    virtual void InputReleased(DialogControls&, std::uint32_t /*message*/, std::uintptr_t /*wParam*/) {}

    // A dialog with pages: the user picked another tab of the tab control of
    // that id, or pressed Ctrl+Tab (step 1) or Ctrl+Shift+Tab (step -1).
    virtual bool HasPages() const { return false; }
    virtual void TabSelected(DialogControls&, int /*id*/) {}
    virtual void StepPage(DialogControls&, int /*step*/) {}
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs the dialog of that template modally, owned by owner; returns its end code
    // (-1 when it could not be shown).
    virtual int Run(int templateId, WindowHandle owner, DialogHandler& handler) = 0;
    // Sends a message to a window and waits for its answer.
    virtual std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) = 0;
    // A message box with an OK button, owned by window, under the module's name;
    // returns once the user has closed it.
    virtual void ShowNotice(WindowHandle owner, const char* text) = 0;
};

using MenuHandle = std::uintptr_t;

// The host's menu bar and the module's popup on it.
class Menus {
public:
    virtual ~Menus() = default;
    virtual MenuHandle CreatePopup() = 0;
    virtual bool AppendItem(MenuHandle menu, std::uint32_t id, const char* text, bool checked) = 0;
    virtual bool AppendSeparator(MenuHandle menu) = 0;
    virtual bool AppendPopup(MenuHandle menu, MenuHandle popup, const char* text) = 0;
    // The window's menu bar, or 0.
    virtual MenuHandle MenuBar(WindowHandle window) = 0;
    // The popup at a position of a menu, or 0 (also for a plain item).
    virtual MenuHandle SubMenu(MenuHandle menu, int position) = 0;
    // The number of items, or -1 for a menu that does not exist (any more).
    virtual int ItemCount(MenuHandle menu) = 0;
    virtual void SetChecked(MenuHandle menu, std::uint32_t id, bool checked) = 0;
    // Takes the item at a position out of a menu (a popup it opens is
    // destroyed with it); false when there is none there.
    virtual bool RemoveItem(MenuHandle menu, int position) = 0;
};

}  // namespace orbisight
