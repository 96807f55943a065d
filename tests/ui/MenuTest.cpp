/*
 * Drives the module's popup menu the way the host does, by passing window messages to
 * HandleHostMessage over a simulated host, and then inspects the simulated menus, dialogs and
 * settings that result. A fixture builds the host, names its main window and gives that window a
 * menu bar; a test opens the menu, which appends or refreshes the popup, and chooses entries by
 * id. Marks are read after an opening, as that brings them up to date. The later tests hold menu
 * choices against key presses and follow the profiles' submenu as the folder's contents change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/ProfileFiles.h"
#include "input/Bindings.h"
#include "module/Commands.h"
#include "module/FrameTick.h"
#include "module/InputRouter.h"
#include "host/HostInterface.h"
#include "module/Lifecycle.h"
#include "host/Messages.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "module/MenuActions.h"
#include "module/Profiles.h"
#include "ui/Menu.h"
#include "ui/Resources.h"

using namespace orbisight;
using orbisight::sim::SimDialog;
using orbisight::sim::SimHost;
using orbisight::sim::SimMenus;
using orbisight::sim::SimScene;

namespace {

// A handle unlike the 0x2000 and 0x4321 used for other windows below, so a mix-up of windows shows
// in the results.
constexpr WindowHandle kMain = 0x1000;

// Each fixture owns its simulated host, so settings, menus and counters start afresh wherever one
// is built. The host's menu is looked up through bar, so a test that gives the window a new bar
// has to store the new handle here.
struct MenuFixture {
    SimHost host;
    MenuHandle bar;

    MenuFixture()
    {
        // Set before a message is sent, because menu messages for a window other than this one do
        // nothing.
        host.module.hostMainWindow = kMain;
        bar = host.menus.GiveWindowMenuBar(kMain);
    }
    void Open() { HandleHostMessage(host.module, kMain, kMsgInitMenu, 0, 0); }
    // The result is what the handler hands back to the host, not a sign of success: the Keys entry
    // opens its dialog and still gives 0.
    int Choose(std::uint32_t id) { return HandleHostMessage(host.module, kMain, kMsgCommand, id, 0); }
    // Positions count from 0, so 3 is the fourth menu. The lookup runs at each call and so follows
    // a replaced bar, but a reference kept from an earlier call does not.
    const std::vector<SimMenus::Item>& HostSubMenu() { return host.menus.menus[host.menus.SubMenu(bar, 3)]; }
    // The module's popups on the host's fourth menu.
    int Popups()
    {
        int n = 0;
        // Found by its text and not by the module's stored handle, so a popup left over from an
        // earlier opening would be counted too.
        for (const auto& item : HostSubMenu()) n += item.text == "Orbi&sight 2004" ? 1 : 0;
        return n;
    }
    // Goes through the handle the module holds now, so after a rebuild this is the new popup.
    const std::vector<SimMenus::Item>& Popup() { return host.menus.menus[host.module.menu.popup]; }
    // Searches the popup's own entries, not those of the profiles' submenu. An id that is not
    // there fails the test; the false returned alone would satisfy an EXPECT_FALSE and hide the
    // missing entry.
    bool Checked(std::uint32_t id)
    {
        for (const auto& item : Popup()) {
            if (item.id == id && !item.separator) return item.checked;
        }
        ADD_FAILURE() << "no entry " << id;
        return false;
    }
};

}  // namespace

// The two settings are on before the popup exists, so the marks have to be right from its creation
// and not just from a later refresh.
TEST(Menu, FirstOpeningAppendsItsEntriesWithTheirMarks)
{
    MenuFixture f;
    f.host.module.settings.ApproachActive = 1;
    f.host.module.settings.SoundOn = 1;
    f.Open();

    const auto& sub = f.HostSubMenu();
    ASSERT_EQ(3u, sub.size());  // the host's own entry, a separator, the popup
    EXPECT_TRUE(sub[1].separator);
    EXPECT_EQ("Orbi&sight 2004", sub[2].text);
    // The handle the module remembers has to be the one hanging on the host's menu, as later
    // openings and the helpers above work through it.
    EXPECT_EQ(f.host.module.menu.popup, sub[2].popup);

    // Each line is the id, the text and " +" when checked. Profiles carries id 0 because it opens
    // a submenu and is not a command itself.
    const char* expected[kMenuEntryCount] = {
        "30720 Activate Fly-by", "30721 Activate Approach View +", "-", "30723 Internal pilot view",
        "30724 External pilot view", "30740 Free camera", "-", "30725 Traffic track view", "30726 Scenery padlock view", "-",
        "30727 Enable wheel zoom in VC", "30728 Use mouse in Spot view", "30729 Sound on +",
        "30736 Head tracker", "30737 Centre head tracker", "30739 Reset zoom", "-", "30731 Save view config...",
        "30730 Load view config...", "0 Profiles", "-", "30722 Setup...", "30738 Head tracker...", "30734 Keys...", "30733 About...",
    };
    const auto& popup = f.Popup();
    // Stops the test on a wrong count, since the loop below indexes the popup by kMenuEntryCount.
    ASSERT_EQ(static_cast<std::size_t>(kMenuEntryCount), popup.size());
    for (int i = 0; i < kMenuEntryCount; ++i) {
        const auto& item = popup[i];
        const std::string got =
            item.separator ? "-" : std::to_string(item.id) + " " + item.text + (item.checked ? " +" : "");
        EXPECT_EQ(expected[i], got) << i;
    }
    // The profiles' submenu.
    std::string profiles;
    std::size_t at = 0;
    while (at < popup.size() && popup[at].text != "Profiles") ++at;
    // Without a Profiles entry the search ends at popup.size(), and the lookup below would read
    // past the end.
    ASSERT_LT(at, popup.size());
    for (const auto& item : f.host.menus.menus[popup[at].popup]) profiles += std::to_string(item.id) + " " + item.text + ";";
    // With no profile in the folder the module's own three entries stand alone, with no separator
    // before them.
    EXPECT_EQ("30743 Make profile...;30741 Next profile;30742 Previous profile;", profiles);
}

// The opening message comes again and again in a session, so appending has to happen once and
// later openings may only change marks. The count of popups created also catches one that is made
// and never attached.
TEST(Menu, KeepsOnePopupAndRefreshesItsMarksOnEveryOpening)
{
    MenuFixture f;
    for (int i = 0; i < 25; ++i) f.Open();
    EXPECT_EQ(1, f.Popups());
    EXPECT_EQ(3u, f.HostSubMenu().size());
    EXPECT_EQ(2, f.host.menus.popupsCreated) << "the popup and its profiles' submenu";

    f.host.module.settings.EnableWheelZoom = 1;
    f.host.module.settings.LookAtViewActive = 7;  // any non-zero value is on
    f.Open();
    EXPECT_TRUE(f.Checked(30727));
    // The padlock entry's mark follows LookAtViewActive.
    EXPECT_TRUE(f.Checked(30726));
    f.host.module.settings.EnableWheelZoom = 0;
    f.Open();
    EXPECT_FALSE(f.Checked(30727));
    EXPECT_EQ(1, f.Popups());
}

// Two ways of losing the popup: the whole bar is replaced, or the entry disappears from a menu
// that lives on. In both, the handle the module kept is still non-zero, so the handle alone cannot
// tell that the popup is in place.
TEST(Menu, AppendsAgainWhenTheHostRebuiltItsMenus)
{
    MenuFixture f;
    f.Open();
    const MenuHandle first = f.host.module.menu.popup;
    // A new bar: the old one with the popup is gone.
    f.bar = f.host.menus.GiveWindowMenuBar(kMain);
    f.Open();
    // The second opening after the rebuild must find the new popup and not append another.
    f.Open();
    EXPECT_EQ(1, f.Popups());
    EXPECT_NE(first, f.host.module.menu.popup);

    // The host took the popup off its own menu but kept the menu.
    auto& sub = f.host.menus.menus[f.host.menus.SubMenu(f.bar, 3)];
    // Leaves the host's own entry and drops the separator and the popup after it.
    sub.resize(1);
    f.Open();
    EXPECT_EQ(1, f.Popups());
    // Each append creates two menus: 2 at first, 2 for the new bar and 2 after the removal make 6.
    EXPECT_EQ(6, f.host.menus.popupsCreated) << "three times the popup and its profiles' submenu";
}

// Checks that opening and choosing are both tied to the main window, and that a host without the
// expected menus gets no popup made that would have nowhere to hang.
TEST(Menu, NothingWithoutTheHostsMenusOrForOtherWindows)
{
    MenuFixture f;
    HandleHostMessage(f.host.module, 0x2000, kMsgInitMenu, 0, 0);
    EXPECT_EQ(0, f.host.menus.popupsCreated);
    // The same id sent for the main window would switch the fly-by on; here it is passed over with
    // 0 and the setting stays.
    EXPECT_EQ(0, HandleHostMessage(f.host.module, 0x2000, kMsgCommand, 30720, 0));
    EXPECT_EQ(0, f.host.module.settings.FlyByActive);

    // A bar of fewer than four menus, or no bar at all.
    SimHost bare;
    bare.module.hostMainWindow = kMain;
    HandleHostMessage(bare.module, kMain, kMsgInitMenu, 0, 0);
    // An empty menu serves as the bar, so there is no fourth menu to find in it. It adds one to
    // popupsCreated, which is why the count below is 1 and not 0.
    const MenuHandle shortBar = bare.menus.CreatePopup();
    bare.menus.bars[kMain] = shortBar;
    HandleHostMessage(bare.module, kMain, kMsgInitMenu, 0, 0);
    EXPECT_EQ(1, bare.menus.popupsCreated);  // only the one made here
    EXPECT_EQ(0u, bare.module.menu.popup);
}

// Takes each plain on-off entry round once: off to on with its mark, then back to off without it.
// The external pilot view has its own test because it moves other state as well.
TEST(Menu, EachSwitchFlipsAndShowsItsMarkNextTime)
{
    struct Case {
        std::uint32_t id;
        // A pointer to member lets one loop body read whichever setting belongs to the entry.
        std::int32_t Settings::*flag;
    };
    const Case cases[] = {
        {30720, &Settings::FlyByActive},     {30721, &Settings::ApproachActive},
        {30723, &Settings::InternalViewActive}, {30727, &Settings::EnableWheelZoom},
        {30728, &Settings::UseMouseInSpot},  {30729, &Settings::SoundOn},
    };
    for (const Case& k : cases) {
        MenuFixture f;
        f.Open();
        EXPECT_EQ(1, f.Choose(k.id)) << k.id;
        EXPECT_EQ(1, f.host.module.settings.*k.flag) << k.id;
        // The choice changes the setting; the mark is looked at after the next opening, which
        // refreshes it.
        f.Open();
        EXPECT_TRUE(f.Checked(k.id)) << k.id;
        EXPECT_EQ(1, f.Choose(k.id)) << k.id;
        EXPECT_EQ(0, f.host.module.settings.*k.flag) << k.id;
        f.Open();
        EXPECT_FALSE(f.Checked(k.id)) << k.id;
    }
}

// Switching one on switches the other off, in both directions. Switching one off leaves both off:
// the view that was displaced does not come back.
TEST(Menu, FlyByAndApproachExcludeEachOther)
{
    MenuFixture f;
    Settings& s = f.host.module.settings;
    s.ApproachActive = 1;
    f.Choose(30720);
    EXPECT_EQ(1, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);
    f.Choose(30720);
    EXPECT_EQ(0, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);
    s.FlyByActive = 1;
    f.Choose(30721);
    EXPECT_EQ(1, s.ApproachActive);
    EXPECT_EQ(0, s.FlyByActive);
}

// Turning the external view on from the spot view also turns the internal view on and moves the
// host to the virtual cockpit. Turning it off again clears the external flag alone, so the
// internal view stays on.
TEST(Menu, ExternalPilotViewStartsFromTheVirtualCockpit)
{
    MenuFixture f;
    SimScene scene(f.host);
    // Comes after the scene is built on the host, since the scan works over that host's memory.
    ScanHostModules(f.host.memory, f.host.module.pilot.host);
    scene.SetViewKind(kViewKindSpot);
    EXPECT_EQ(1, f.Choose(30724));
    EXPECT_EQ(1, f.host.module.settings.ExternalViewActive);
    EXPECT_EQ(1, f.host.module.settings.InternalViewActive);
    EXPECT_EQ(kViewKindVirtualCockpit, scene.ViewKind());
    EXPECT_EQ(1, f.Choose(30724));
    EXPECT_EQ(0, f.host.module.settings.ExternalViewActive);
    EXPECT_EQ(1, f.host.module.settings.InternalViewActive);
}

// Calls HandleMenuCommand directly so that a window other than the main one can be passed. That
// separates the dialogs owned by the passed window from the Keys dialog, which belongs to the main
// window. The ids 30719 and 30744 lie just outside the module's run, and with 100 they show that
// foreign commands give 0 and open nothing.
TEST(Menu, ResultsAndDialogsOfTheOtherEntries)
{
    struct Case {
        std::uint32_t id;
        int result;
        int dialog;          // template opened, 0 for none
        WindowHandle owner;  // its owner
    };
    constexpr WindowHandle kOther = 0x4321;
    const Case cases[] = {
        {30722, 1, IDD_SETUP, kOther}, {30733, 1, IDD_ABOUT, kOther}, {30734, 0, IDD_KEYS, kMain},
        {30725, 1, 0, 0}, {30726, 1, 0, 0}, {30735, 1, 0, 0}, {30730, 0, 0, 0}, {30731, 0, 0, 0},
        {30732, 0, 0, 0}, {30719, 0, 0, 0}, {30736, 1, 0, 0}, {30737, 1, 0, 0}, {30738, 1, IDD_TRACKER, kOther},
        {30739, 1, 0, 0}, {30740, 1, 0, 0}, {30741, 1, 0, 0}, {30742, 1, 0, 0}, {30743, 0, 0, 0}, {30744, 0, 0, 0},
        {100, 0, 0, 0},
    };
    for (const Case& k : cases) {
        MenuFixture f;
        // Every dialog is closed by its own closing button at once.
        f.host.dialogs.scripts.push_back([](SimDialog& d) {
            d.Press(d.templateId == IDD_KEYS ? IDC_KEY_CLOSE : IDC_OK);
        });
        EXPECT_EQ(k.result, HandleMenuCommand(f.host.module, kOther, k.id)) << k.id;
        if (k.dialog == 0) {
            EXPECT_TRUE(f.host.dialogs.openings.empty()) << k.id;
        } else {
            // Stops here if nothing opened, since the checks below read the first opening.
            ASSERT_EQ(1u, f.host.dialogs.openings.size()) << k.id;
            EXPECT_EQ(k.dialog, f.host.dialogs.openings[0].templateId) << k.id;
            EXPECT_EQ(k.owner, f.host.dialogs.openings[0].owner) << k.id;
            EXPECT_NE(-1, f.host.dialogs.openings[0].endCode) << k.id;
        }
    }
}

// The head tracker's mark says whether it listens, not only whether it was
// asked to: a port another program holds leaves it unchecked.
TEST(Menu, HeadTrackerIsCheckedOnlyWhileItListens)
{
    // The same steps run with the port free and with it taken; only the mark after the first frame
    // may differ.
    for (const bool taken : {false, true}) {
        MenuFixture f;
        SimScene scene(f.host);
        f.host.trackerDatagrams.portTaken = taken;
        f.host.module.tick.runTime = 3.0;
        f.Open();
        EXPECT_FALSE(f.Checked(kMenuHeadTrackerId));
        EXPECT_EQ(1, f.Choose(kMenuHeadTrackerId));
        EXPECT_EQ(1, f.host.module.settings.HeadTrackerOn);
        // The setting is 1 straight after the choice, but the mark is looked for only once a frame
        // has run, as it shows listening and not the wish to listen.
        FrameTick(f.host.module);
        f.Open();
        // With the port taken the entry stays unchecked although HeadTrackerOn is 1.
        EXPECT_EQ(!taken, f.Checked(kMenuHeadTrackerId)) << "port taken: " << taken;
        EXPECT_EQ(1, f.Choose(kMenuHeadTrackerId));
        FrameTick(f.host.module);
        f.Open();
        EXPECT_FALSE(f.Checked(kMenuHeadTrackerId));
        EXPECT_FALSE(f.host.trackerDatagrams.listening);
    }
}

// An entry that carries a command does what a key bound to that command does:
// chosen from the menu in one module and pressed as a key in another, both
// modules end in the same state.
TEST(Menu, EntriesThatCarryACommandRunItsRowAsAKeyWould)
{
    int carried = 0;
    // The table ends at the row whose id is 0.
    for (const CommandInfo* c = commandTable; c->id != 0; ++c) {
        // A menu id of 0 marks a command without a menu entry.
        if (c->menu.id == 0) continue;
        ++carried;
        // One complete module with its scene. The order of the members matters: scene and m are
        // initialised from f and so have to be declared after it.
        struct Side {
            MenuFixture f;
            SimScene scene{f.host};
            Module& m = f.host.module;
            Side()
            {
                ScanHostModules(f.host.memory, m.pilot.host);
                scene.SetViewKind(kViewKindSpot);
                // The key's path reaches the command through this handler, while the menu's choice
                // goes in through the host message.
                m.router.commandHandler = DispatchCommand;
                // Both sides start from a state with something to lose, such as an approach view
                // to switch off, a traffic index to move and a pose to centre on, so that a
                // command's effects can be seen.
                m.settings.ApproachActive = 1;
                m.settings.TrafficViewActive = 1;
                m.traffic.TrafficIndex = 3;
                m.headTracker.havePose = 1;
                m.headTracker.pose = TrackerPose{1, 2, 3, 4, 5, 6};
                test::PlaceProfile(f.host, "a.txt", 11);
                test::PlaceProfile(f.host, "b.txt", 22);
                std::snprintf(m.profiles.current, sizeof m.profiles.current, "a.txt");
            }
        };
        Side menu, key;
        EXPECT_EQ(1, menu.f.Choose(c->menu.id)) << c->name;
        // A list of one binding that ties key code 0x70 to this row's command by name.
        BindingList list{};
        list.capacity = 1;
        list.count = 1;
        std::snprintf(list.items[0].command, sizeof list.items[0].command, "%s", c->name);
        list.items[0].code = 0x70;
        EXPECT_EQ(1, MatchBindings(key.m, list, 0x70, 0, true)) << c->name;

        // Compared byte for byte, so a setting added later is covered without a change here.
        EXPECT_EQ(0, std::memcmp(&menu.m.settings, &key.m.settings, sizeof(Settings))) << c->name;
        EXPECT_EQ(menu.m.traffic.TrafficIndex, key.m.traffic.TrafficIndex) << c->name;
        EXPECT_EQ(menu.m.pilot.tower.towerMode, key.m.pilot.tower.towerMode) << c->name;
        EXPECT_EQ(menu.scene.ViewKind(), key.scene.ViewKind()) << c->name;
        EXPECT_EQ(menu.m.headTracker.centre.yaw, key.m.headTracker.centre.yaw) << c->name;
        EXPECT_EQ(menu.m.pilot.head.zoomTarget, key.m.pilot.head.zoomTarget) << c->name;
        // And the command did something: the module is not as it started.
        Side untouched;
        const bool changed = std::memcmp(&menu.m.settings, &untouched.m.settings, sizeof(Settings)) != 0 ||
                             menu.m.pilot.tower.towerMode != untouched.m.pilot.tower.towerMode ||
                             menu.m.headTracker.centre.yaw != untouched.m.headTracker.centre.yaw ||
                             menu.m.pilot.head.zoomTarget != untouched.m.pilot.head.zoomTarget;
        EXPECT_TRUE(changed) << c->name;
    }
    EXPECT_EQ(15, carried);  // the fourteen entries that carry a command, and tower mode's id
}

namespace {

// The profiles' submenu as "id text[ +]" lines, "-" for a separator.
std::string ProfilesSubmenu(MenuFixture& f)
{
    std::string lines;
    for (const auto& item : f.host.menus.menus[f.host.module.menu.profilesMenu]) {
        lines += item.separator ? "-" : std::to_string(item.id) + " " + item.text + (item.checked ? " +" : "");
        // Each item ends in a semicolon, so one string comparison covers ids, texts, marks,
        // separators and order together.
        lines += ";";
    }
    return lines;
}

// The module's own entries, which follow the listed profiles.
constexpr const char* kOwnLines = "30743 Make profile...;30741 Next profile;30742 Previous profile;";

}  // namespace

// The submenu lists the profiles in the folder by name, the current one
// checked; a choice switches to it whole (a damaged one is refused), and a
// profile made from the menu is listed at once.
TEST(Menu, TheProfilesSubmenuListsTheFolderAndAChoiceSwitchesToIt)
{
    MenuFixture f;
    Module& m = f.host.module;
    // Placed out of order on purpose. The list is sorted without regard to case: "Tom" comes after
    // "b-instruments", though a capital T sorts before a small b by character code.
    test::PlaceProfile(f.host, "b-instruments.txt", 20);
    test::PlaceProfile(f.host, "Tom & Jerry.txt", 10);
    test::PlaceProfile(f.host, "a-damaged.txt", 30);
    // The value ends in the letter O instead of a zero, so it is not a number.
    f.host.platform.SetFileText("C:\\Sim\\Orbisight\\Profiles\\a-damaged.txt", "FlyByDuration=3O\n");
    f.host.platform.SetFileText("C:\\Sim\\Orbisight\\Profiles\\notes.doc", "not a profile");
    f.Open();
    // Ids run from 30900 by place in the list. The ampersand is doubled because a single one marks
    // a shortcut letter in a menu text; the file's name keeps its single one.
    EXPECT_EQ(std::string("30900 a-damaged;30901 b-instruments;30902 Tom && Jerry;-;") + kOwnLines, ProfilesSubmenu(f));

    const int flyBy = m.settings.FlyByDuration;
    f.Choose(30900);
    EXPECT_EQ(flyBy, m.settings.FlyByDuration) << "damaged: nothing of it taken";
    EXPECT_EQ("", std::string(m.profiles.current));
    f.Choose(30902);
    EXPECT_EQ(10, m.settings.FlyByDuration);
    EXPECT_EQ(10, m.presets.slots[1].position.x) << "its views with it";
    EXPECT_EQ("Tom & Jerry.txt", std::string(m.profiles.current));
    f.Open();
    EXPECT_EQ(std::string("30900 a-damaged;30901 b-instruments;30902 Tom && Jerry +;-;") + kOwnLines, ProfilesSubmenu(f));

    // Queues the file dialog's answer, which the next command takes as the new profile's name.
    f.host.fileDialogs.answers = {"C:\\Sim\\Orbisight\\Profiles\\Another.txt"};
    f.Choose(kMenuMakeProfileId);
    EXPECT_EQ(std::string("30900 a-damaged;30901 Another +;30902 b-instruments;30903 Tom && Jerry;-;") + kOwnLines,
              ProfilesSubmenu(f))
        << "listed and checked without waiting for the next opening";
    // 30902 stood for Tom & Jerry before; with Another listed second it is now b-instruments,
    // whose duration is 20.
    f.Choose(30902);
    EXPECT_EQ(20, m.settings.FlyByDuration) << "the places follow the new list";
}

// At most 32 listed, the first by name; the next and previous commands still
// reach the others. An id past the list does nothing.
TEST(Menu, TheProfilesSubmenuListsThirtyTwoAtMost)
{
    MenuFixture f;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%02d.txt", i);
        // Profiles p00 to p39 carry durations 10 to 49, so a switch to one of them shows in
        // FlyByDuration.
        test::PlaceProfile(f.host, name, 10 + i);
    }
    f.Open();
    const auto& items = f.host.menus.menus[f.host.module.menu.profilesMenu];
    // 32 profiles, a separator and the module's three entries make 36.
    ASSERT_EQ(32u + 1u + 3u, items.size());
    EXPECT_EQ("p31", items[31].text);
    EXPECT_EQ(30931u, items[31].id);
    const int flyBy = f.host.module.settings.FlyByDuration;
    // This id would be p32, the 33rd by name, if the list went on.
    f.Choose(30932);
    EXPECT_EQ(flyBy, f.host.module.settings.FlyByDuration);
    std::snprintf(f.host.module.profiles.current, sizeof f.host.module.profiles.current, "p31.txt");
    // Steps through the folder and not the menu's list, so from p31 it reaches p32.
    EXPECT_EQ(1, SwitchProfile(f.host.module, 1));
    EXPECT_EQ("p32.txt", std::string(f.host.module.profiles.current)) << "beyond the menu's list";
    f.Open();
    EXPECT_EQ(32u + 1u + 3u, f.host.menus.menus[f.host.module.menu.profilesMenu].size()) << "built anew, not added to";
}
