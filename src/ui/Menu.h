#pragma once
// The module's popup menu on the host's menu bar.
#include <cstdint>
#include <iterator>

#include "input/CommandTable.h"
#include "ports/Dialogs.h"
#include "ports/Platform.h"
#include "settings/Settings.h"

namespace orbisight {

// The profiles the submenu lists by name, the first ones by name order: a
// menu longer than this is no longer a choice at a glance, and the rest are
// still reached with the next and previous profile commands.
constexpr int kProfileMenuCapacity = 32;
// The listed profiles' ids, one a place: a block apart from the commands' ids.
constexpr std::uint32_t kMenuProfileFirstId = 30900;

// Where the popup was put, so that it is appended only once per host menu bar.
struct MenuState {
    MenuHandle popup;
    MenuHandle hostSubMenu;
    // The profiles' submenu, and the file names it lists, by place.
    MenuHandle profilesMenu;
    std::int32_t profileCount;
    char profileNames[kProfileMenuCapacity][64];
};

// The popup's command ids are with the command table (input/CommandTable.h):
// an entry that carries a command is named in its row.
constexpr int kHostSubMenuPosition = 3;  // the fourth menu of the host's bar
constexpr const char* kModuleMenuText = "Orbi&sight 2004";

// One line of the popup: id 0 is a separator; flag, when set, is the switch its
// check mark shows. The lines that carry a command take all three from its row.
struct MenuEntry {
    std::uint32_t id;
    const char* text;
    std::int32_t Settings::*flag;
};

// The line that opens the profiles' submenu: an id no command or entry has.
constexpr std::uint32_t kProfilesSubmenuMark = 1;
constexpr const char* kProfilesSubmenuText = "Profiles";

namespace menu_lines {

constexpr MenuEntry kSeparator{0, nullptr, nullptr};

// The line of a command's menu entry, from its row.
consteval MenuEntry Carrying(const char* command)
{
    const CommandMenuEntry& menu = commandTable[CommandRow(command)].menu;
    return {menu.id, menu.text, menu.mark};
}

// The popup's lines in their order.
inline constexpr MenuEntry kLines[] = {
    Carrying("ToggleFlyBy"),
    Carrying("ToggleApproachView"),
    kSeparator,
    Carrying("ToggleInternalView"),
    Carrying("ToggleExternalView"),
    Carrying("ToggleFreeCamera"),
    kSeparator,
    Carrying("ToggleTrafficView"),
    Carrying("ToggleLookAtView"),
    kSeparator,
    Carrying("ToggleWheelZoom"),
    Carrying("ToggleUseMouseInSpot"),
    {kMenuSoundId, "Sound on", &Settings::SoundOn},
    Carrying("ToggleHeadTracker"),
    Carrying("CentreHeadTracker"),
    Carrying("ResetZoom"),
    kSeparator,
    {kMenuSaveViewsId, "Save view config...", nullptr},
    {kMenuLoadViewsId, "Load view config...", nullptr},
    {kProfilesSubmenuMark, kProfilesSubmenuText, nullptr},
    kSeparator,
    {kMenuSetupId, "Setup...", nullptr},
    {kMenuTrackerDialogId, "Head tracker...", nullptr},
    {kMenuKeysId, "Keys...", nullptr},
    {kMenuAboutId, "About...", nullptr},
};

// The profiles' submenu.
inline constexpr MenuEntry kProfileLines[] = {
    {kMenuMakeProfileId, "Make profile...", nullptr},
    Carrying("NextProfile"),
    Carrying("PreviousProfile"),
};

}  // namespace menu_lines

inline constexpr const auto& kMenuEntries = menu_lines::kLines;
inline constexpr const auto& kProfileMenuEntries = menu_lines::kProfileLines;
constexpr int kMenuEntryCount = static_cast<int>(std::size(kMenuEntries));

// On every WM_INITMENU of the host main window: appends the popup to the host's
// fourth menu when it is not there yet (or the host rebuilt its menus), and sets
// every check mark from the settings as they stand.
void BuildModuleMenu(Menus& menus, WindowHandle hostMainWindow, const Settings& settings, MenuState& state);

// The profiles' submenu built anew: the profiles by name (file names in
// order, shown without their ".txt"), the one at place current checked (-1:
// none), then the submenu's own lines. The names are kept for the choice.
void ListProfilesOnMenu(Menus& menus, const char (*names)[64], int count, int current, MenuState& state);

// The file name of the profile a listed id stands for, or nullptr.
const char* ProfileOnMenu(const MenuState& state, std::uint32_t id);

}  // namespace orbisight
