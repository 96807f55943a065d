/*
 * Hangs the module's popup on one of the host's own menus, keeps its check marks in step with the
 * settings and fills its submenu of profiles. MenuState ties the calls together: building the
 * popup records the handles, listing needs the submenu handle recorded there, and looking up a
 * chosen id needs the names and count that listing stored. Before any of that runs, compile-time
 * checks compare the line tables with the command table, so an id that clashes or an entry left
 * out stops the build.
 */
#include "ui/Menu.h"

#include <cstdio>
#include <cstring>

#include "settings/Settings.h"

namespace orbisight {

namespace {

// Every command row with an entry's text is shown once, and no line carries a
// command without one; the menu's own lines use ids no command row has.
constexpr bool EveryCommandEntryShownOnce()
{
    for (const CommandInfo& row : commandTable) {
        int shown = 0;
        // Separators carry id 0, so they are skipped here; otherwise a command row whose own id is
        // 0 would count each of them as a showing.
        for (const MenuEntry& entry : kMenuEntries) shown += entry.id != 0 && entry.id == row.menu.id ? 1 : 0;
        for (const MenuEntry& entry : kProfileMenuEntries) shown += entry.id == row.menu.id ? 1 : 0;
        if (shown != (row.menu.text != nullptr ? 1 : 0)) return false;
    }
    for (const MenuEntry& entry : kMenuEntries) {
        // Id 0 and a missing text must go together, because AppendPopup tells separators by the id
        // alone.
        if ((entry.id == 0) != (entry.text == nullptr)) return false;
    }
    return true;
}
static_assert(EveryCommandEntryShownOnce(), "a command's menu entry is missing from the popup or shown twice");

constexpr bool InProfileBlock(std::uint32_t id)
{
    // Half-open range: with 32 places from 30900, id 30931 is inside and 30932 is not.
    return id >= kMenuProfileFirstId && id < kMenuProfileFirstId + kProfileMenuCapacity;
}
constexpr bool ProfileIdsAreTheirOwn()
{
    for (const CommandInfo& row : commandTable) {
        if (InProfileBlock(row.menu.id)) return false;
    }
    for (const MenuEntry& entry : kMenuEntries) {
        if (InProfileBlock(entry.id)) return false;
    }
    for (const MenuEntry& entry : kProfileMenuEntries) {
        if (InProfileBlock(entry.id)) return false;
    }
    return true;
}
static_assert(ProfileIdsAreTheirOwn(), "a menu id falls in the listed profiles' block");

// A host menu holds a few dozen items; the walk stops here whatever it claims.
constexpr int kMenuItemLimit = 1024;

// The entry's flag must be set: reading through a null member pointer is undefined, so callers
// test it first.
bool IsOn(const Settings& settings, const MenuEntry& entry) { return (settings.*entry.flag) != 0; }

bool HoldsPopup(Menus& menus, MenuHandle menu, MenuHandle popup)
{
    const int count = menus.ItemCount(menu);
    // A negative count runs no pass, so a menu that can't be counted is reported as not holding
    // the popup.
    for (int i = 0; i < count && i < kMenuItemLimit; ++i) {
        if (menus.SubMenu(menu, i) == popup) return true;
    }
    return false;
}

void AppendPopup(Menus& menus, MenuHandle hostSubMenu, const Settings& settings, MenuState& state)
{
    const MenuHandle popup = menus.CreatePopup();
    // The state is still untouched here, so the next call to BuildModuleMenu tries again.
    if (popup == 0) return;
    for (const MenuEntry& entry : kMenuEntries) {
        if (entry.id == 0) {
            menus.AppendSeparator(popup);
        } else if (entry.id == kProfilesSubmenuMark) {
            const MenuHandle profiles = menus.CreatePopup();
            // Without a submenu only this line is left out; the rest of the popup is still built.
            if (profiles == 0) continue;
            for (const MenuEntry& line : kProfileMenuEntries) menus.AppendItem(profiles, line.id, line.text, false);
            menus.AppendPopup(popup, profiles, entry.text);
            state.profilesMenu = profiles;
            state.profileCount = 0;
        } else {
            menus.AppendItem(popup, entry.id, entry.text, entry.flag != nullptr && IsOn(settings, entry));
        }
    }
    menus.AppendSeparator(hostSubMenu);
    menus.AppendPopup(hostSubMenu, popup, kModuleMenuText);
    state.popup = popup;
    state.hostSubMenu = hostSubMenu;
}
// A profile's file name as its menu line: without the extension, and an
// ampersand doubled, which the menu would otherwise take for a shortcut mark.
void ProfileMenuText(const char* name, char (&text)[2 * 64])
{
    std::size_t length = std::strlen(name);
    // Setting bit 0x20 folds ASCII capitals to small letters, so ".TXT" matches too. A name that
    // is nothing but the extension keeps it, as its line would otherwise be empty.
    if (length > 4 && name[length - 4] == '.' && (name[length - 3] | 0x20) == 't' && (name[length - 2] | 0x20) == 'x' &&
        (name[length - 1] | 0x20) == 't') {
        length -= 4;
    }
    std::size_t n = 0;
    // Each pass may write two characters, and one more is kept for the terminator. "A&B.TXT" is
    // cut to length 3 and comes out as "A&&B".
    for (std::size_t i = 0; i < length && n + 2 < sizeof text; ++i) {
        if (name[i] == '&') text[n++] = '&';
        text[n++] = name[i];
    }
    text[n] = '\0';
}

}  // namespace

void ListProfilesOnMenu(Menus& menus, const char (*names)[64], int count, int current, MenuState& state)
{
    const MenuHandle sub = state.profilesMenu;
    // Cleared before any early return, so that ProfileOnMenu finds no name while the list is
    // incomplete.
    state.profileCount = 0;
    if (sub == 0 || menus.ItemCount(sub) < 0) return;  // the submenu is gone: nothing to list on
    // Removed from the end, so the positions of the items still to go don't shift.
    for (int n = menus.ItemCount(sub), guard = 0; n > 0 && guard < kMenuItemLimit; --n, ++guard) {
        if (!menus.RemoveItem(sub, n - 1)) return;
    }
    // Held to 0 through the capacity: a count of -1 lists none, 40 lists the first 32.
    const int listed = count < kProfileMenuCapacity ? (count > 0 ? count : 0) : kProfileMenuCapacity;
    for (int i = 0; i < listed; ++i) {
        std::snprintf(state.profileNames[i], sizeof state.profileNames[i], "%s", names[i]);
        char text[2 * 64];
        ProfileMenuText(names[i], text);
        // The place is added to the first id, so the third profile gets 30902, and ProfileOnMenu
        // subtracts it again to find the name.
        menus.AppendItem(sub, kMenuProfileFirstId + static_cast<std::uint32_t>(i), text, i == current);
    }
    state.profileCount = listed;
    if (listed > 0) menus.AppendSeparator(sub);
    for (const MenuEntry& line : kProfileMenuEntries) menus.AppendItem(sub, line.id, line.text, false);
}

const char* ProfileOnMenu(const MenuState& state, std::uint32_t id)
{
    // The bound is the number listed, not the capacity: with three profiles 30902 is accepted and
    // 30903 gives nullptr. The returned pointer is into the state, so the next listing overwrites
    // its text.
    if (id < kMenuProfileFirstId || id >= kMenuProfileFirstId + static_cast<std::uint32_t>(state.profileCount)) return nullptr;
    return state.profileNames[id - kMenuProfileFirstId];
}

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
        // A new popup gets its check marks as it is appended, so there is nothing left to refresh.
        AppendPopup(menus, hostSubMenu, settings, state);
        return;
    }
    for (const MenuEntry& entry : kMenuEntries) {
        if (entry.flag != nullptr) menus.SetChecked(state.popup, entry.id, IsOn(settings, entry));
    }
}


}  // namespace orbisight
