#pragma once
// The module's popup menu on the host's menu bar.
#include <cstdint>

#include "ports/Dialogs.h"
#include "ports/Platform.h"

namespace orbisight {

struct Settings;

// Where the popup was put, so that it is appended only once per host menu bar.
struct MenuState {
    MenuHandle popup;
    MenuHandle hostSubMenu;
};

// The popup's command ids, as the host's WM_COMMAND carries them.
constexpr std::uint32_t kMenuFlyById = 30720;
constexpr std::uint32_t kMenuApproachViewId = 30721;
constexpr std::uint32_t kMenuSetupId = 30722;
constexpr std::uint32_t kMenuInternalViewId = 30723;
constexpr std::uint32_t kMenuExternalViewId = 30724;
constexpr std::uint32_t kMenuTrafficViewId = 30725;
constexpr std::uint32_t kMenuLookAtViewId = 30726;
constexpr std::uint32_t kMenuWheelZoomId = 30727;
constexpr std::uint32_t kMenuMouseInSpotId = 30728;
constexpr std::uint32_t kMenuSoundId = 30729;
constexpr std::uint32_t kMenuLoadViewsId = 30730;
constexpr std::uint32_t kMenuSaveViewsId = 30731;
constexpr std::uint32_t kMenuAboutId = 30733;
constexpr std::uint32_t kMenuKeysId = 30734;
constexpr std::uint32_t kMenuTowerModeId = 30735;  // handled, though no entry carries it
constexpr std::uint32_t kMenuHeadTrackerId = 30736;  // checked while the tracker listens
constexpr int kMenuEntryCount = 20;
constexpr int kHostSubMenuPosition = 3;  // the fourth menu of the host's bar
constexpr const char* kModuleMenuText = "Orbi&sight 2004";

// One line of the popup: id 0 is a separator; flag, when set, is the switch its check mark shows.
struct MenuEntry {
    std::uint32_t id;
    const char* text;
    std::int32_t Settings::*flag;
};
extern const MenuEntry kMenuEntries[kMenuEntryCount];

// On every WM_INITMENU of the host main window: appends the popup to the host's
// fourth menu when it is not there yet (or the host rebuilt its menus), and sets
// every check mark from the settings as they stand.
void BuildModuleMenu(Menus& menus, WindowHandle hostMainWindow, const Settings& settings, MenuState& state);

}  // namespace orbisight
