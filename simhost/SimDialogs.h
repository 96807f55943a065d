#pragma once
// Dialogs and menus for the native tests: every control a map entry by id, the
// user's actions scripted per opening, and a menu bar of plain records.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ports/Dialogs.h"

namespace orbisight::sim {

struct SimList {
    struct Row {
        std::uintptr_t data = 0;
        std::vector<std::string> texts;
    };
    std::vector<std::pair<std::string, int>> columns;  // title, width in pixels
    std::vector<Row> rows;
    std::set<int> selected;

    // The texts of one row joined with '|', for compact comparisons.
    std::string RowText(int row) const;
};

class SimDialogControls final : public DialogControls {
public:
    std::uint32_t GetText(int id, char* buffer, std::uint32_t size) override;
    void SetText(int id, const char* text) override { texts[id] = text; }
    bool IsChecked(int id) override { return checks[id]; }
    void SetChecked(int id, bool checked) override { checks[id] = checked; }
    void AddListColumn(int id, int column, const char* title, int widthPixels) override;
    void ClearList(int id) override { lists[id].rows.clear(); }
    void InsertListRow(int id, int row, std::uintptr_t data) override;
    void SetListText(int id, int row, int column, const char* text) override;
    int SelectedListRows(int id, int* firstRow) override;
    std::uintptr_t ListRowData(int id, int row) override;
    void AddTab(int id, int index, const char* title) override;
    int SelectedTab(int id) override { return selectedTabs[id]; }
    void SelectTab(int id, int index) override { selectedTabs[id] = index; }
    void ShowControls(int id, bool shown) override { this->shown[id] = shown; }
    void Focus(int id) override { focus = id; }
    WindowHandle Window() override { return window; }
    void CentreDialog() override { ++centred; }
    void EndDialog(int code) override;

    WindowHandle window = 0;
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
    std::map<int, SimList> lists;
    std::map<int, std::vector<std::string>> tabs;
    std::map<int, int> selectedTabs;
    std::map<int, bool> shown;  // a control never shown or hidden is as the template has it: shown
    int focus = 0;
    int centred = 0;
    bool ended = false;
    int endCode = 0;
};

// One open dialog as the script sees it.
struct SimDialog {
    int templateId;
    SimDialogControls& controls;
    DialogHandler& handler;

    void Press(int id) { handler.Command(controls, id); }
    void Type(int id, const std::string& text) { controls.texts[id] = text; }
    void Check(int id, bool on) { controls.checks[id] = on; }
    void Select(int list, std::set<int> rows) { controls.lists[list].selected = std::move(rows); }
    void Tick() { handler.Tick(controls); }
    // A click on a tab, and Ctrl+Tab (1) or Ctrl+Shift+Tab (-1).
    void PickTab(int tabControl, int index)
    {
        controls.selectedTabs[tabControl] = index;
        handler.TabSelected(controls, tabControl);
    }
    void StepPage(int step) { handler.StepPage(controls, step); }
    void Release(std::uint32_t message, std::uintptr_t wParam) { handler.InputReleased(controls, message, wParam); }
};

class SimDialogs final : public Dialogs {
public:
    // Each Run takes the next script; with none left the dialog is only opened
    // and, never ended, returns -1.
    int Run(int templateId, WindowHandle owner, DialogHandler& handler) override;
    std::intptr_t Send(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    void ShowNotice(WindowHandle owner, const char* text) override { notices.push_back({owner, text}); }

    struct Notice {
        WindowHandle owner;
        std::string text;
    };
    std::vector<Notice> notices;

    struct Opening {
        int templateId;
        WindowHandle owner;
        bool capturesInput;
        SimDialogControls shown;  // the controls as the dialog filled them
        int endCode;
    };
    struct Sent {
        WindowHandle window;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };

    std::deque<std::function<void(SimDialog&)>> scripts;
    std::vector<Opening> openings;
    std::vector<Sent> sent;
    WindowHandle nextWindow = 0x5000;
};

class SimMenus final : public Menus {
public:
    struct Item {
        std::uint32_t id = 0;
        std::string text;
        bool separator = false;
        bool checked = false;
        MenuHandle popup = 0;
    };

    MenuHandle CreatePopup() override;
    bool AppendItem(MenuHandle menu, std::uint32_t id, const char* text, bool checked) override;
    bool AppendSeparator(MenuHandle menu) override;
    bool AppendPopup(MenuHandle menu, MenuHandle popup, const char* text) override;
    MenuHandle MenuBar(WindowHandle window) override;
    MenuHandle SubMenu(MenuHandle menu, int position) override;
    int ItemCount(MenuHandle menu) override;
    void SetChecked(MenuHandle menu, std::uint32_t id, bool checked) override;
    bool RemoveItem(MenuHandle menu, int position) override;

    // A bar of four popups for the window, as the host's own menu bar; returns the bar.
    MenuHandle GiveWindowMenuBar(WindowHandle window);

    std::map<MenuHandle, std::vector<Item>> menus;
    std::map<WindowHandle, MenuHandle> bars;
    MenuHandle nextHandle = 0x700;
    int popupsCreated = 0;
};

}  // namespace orbisight::sim
