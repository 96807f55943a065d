#include "ui/Menu.h"

#include "settings/Settings.h"

namespace orbisight {

namespace {

// Every command row with an entry's text is shown once, and no line carries a
// command without one; the menu's own lines use ids no command row has.
constexpr bool EveryCommandEntryShownOnce()
{
    for (const CommandInfo& row : commandTable) {
        int shown = 0;
        for (const MenuEntry& entry : kMenuEntries) shown += entry.id != 0 && entry.id == row.menu.id ? 1 : 0;
        for (const MenuEntry& entry : kProfileMenuEntries) shown += entry.id == row.menu.id ? 1 : 0;
        if (shown != (row.menu.text != nullptr ? 1 : 0)) return false;
    }
    for (const MenuEntry& entry : kMenuEntries) {
        if ((entry.id == 0) != (entry.text == nullptr)) return false;
    }
    return true;
}
static_assert(EveryCommandEntryShownOnce(), "a command's menu entry is missing from the popup or shown twice");

// A host menu holds a few dozen items; the walk stops here whatever it claims.
constexpr int kMenuItemLimit = 1024;

bool IsOn(const Settings& settings, const MenuEntry& entry) { return (settings.*entry.flag) != 0; }

bool HoldsPopup(Menus& menus, MenuHandle menu, MenuHandle popup)
{
    const int count = menus.ItemCount(menu);
    for (int i = 0; i < count && i < kMenuItemLimit; ++i) {
        if (menus.SubMenu(menu, i) == popup) return true;
    }
    return false;
}

void AppendPopup(Menus& menus, MenuHandle hostSubMenu, const Settings& settings, MenuState& state)
{
    const MenuHandle popup = menus.CreatePopup();
    if (popup == 0) return;
    for (const MenuEntry& entry : kMenuEntries) {
        if (entry.id == 0) {
            menus.AppendSeparator(popup);
        } else if (entry.id == kProfilesSubmenuMark) {
            const MenuHandle profiles = menus.CreatePopup();
            if (profiles == 0) continue;
            for (const MenuEntry& line : kProfileMenuEntries) menus.AppendItem(profiles, line.id, line.text, false);
            menus.AppendPopup(popup, profiles, entry.text);
        } else {
            menus.AppendItem(popup, entry.id, entry.text, entry.flag != nullptr && IsOn(settings, entry));
        }
    }
    menus.AppendSeparator(hostSubMenu);
    menus.AppendPopup(hostSubMenu, popup, kModuleMenuText);
    state.popup = popup;
    state.hostSubMenu = hostSubMenu;
}




}  // namespace

void BuildModuleMenu(Menus& menus, WindowHandle hostMainWindow, const Settings& settings, MenuState& state)
{
    if (hostMainWindow == 0) return;
    const MenuHandle bar = menus.MenuBar(hostMainWindow);
    if (bar == 0) return;
    const MenuHandle hostSubMenu = menus.SubMenu(bar, kHostSubMenuPosition);
    if (hostSubMenu == 0) return;
    // Appended once: the host keeps its menus between openings, and a popup
    // added on every opening would fill its menu with copies.
    if (state.popup == 0 || state.hostSubMenu != hostSubMenu || !HoldsPopup(menus, hostSubMenu, state.popup)) {
        AppendPopup(menus, hostSubMenu, settings, state);
        return;
    }
    for (const MenuEntry& entry : kMenuEntries) {
        if (entry.flag != nullptr) menus.SetChecked(state.popup, entry.id, IsOn(settings, entry));
    }
}


}  // namespace orbisight
