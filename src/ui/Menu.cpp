#include "ui/Menu.h"

#include "settings/Settings.h"

namespace orbisight {

const MenuEntry kMenuEntries[kMenuEntryCount] = {
    {kMenuFlyById, "Activate Fly-by", &Settings::FlyByActive},
    {kMenuApproachViewId, "Activate Approach View", &Settings::ApproachActive},
    {0, nullptr, nullptr},
    {kMenuInternalViewId, "Internal pilot view", &Settings::InternalViewActive},
    {kMenuExternalViewId, "External pilot view", &Settings::ExternalViewActive},
    {0, nullptr, nullptr},
    {kMenuTrafficViewId, "Traffic track view", &Settings::TrafficViewActive},
    {kMenuLookAtViewId, "Scenery padlock view", &Settings::LookAtViewActive},
    {0, nullptr, nullptr},
    {kMenuWheelZoomId, "Enable wheel zoom in VC", &Settings::EnableWheelZoom},
    {kMenuMouseInSpotId, "Use mouse in Spot view", &Settings::UseMouseInSpot},
    {kMenuSoundId, "Sound on", &Settings::SoundOn},
    {kMenuHeadTrackerId, "Head tracker", &Settings::HeadTrackerListening},
    {0, nullptr, nullptr},
    {kMenuSaveViewsId, "Save view config...", nullptr},
    {kMenuLoadViewsId, "Load view config...", nullptr},
    {0, nullptr, nullptr},
    {kMenuSetupId, "Setup...", nullptr},
    {kMenuKeysId, "Keys...", nullptr},
    {kMenuAboutId, "About...", nullptr},
};

namespace {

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
