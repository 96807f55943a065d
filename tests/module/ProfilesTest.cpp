// Profiles through the module: made from what is set now, switched, refused
// whole when damaged, and the last one used back at the next start.
#include <gtest/gtest.h>

#include <string>

#include "module/Lifecycle.h"
#include "module/Module.h"
#include "module/Profiles.h"
#include "simhost/SimHost.h"
#include "tests/support/ProfileFiles.h"

using namespace orbisight;
using orbisight::sim::SimHost;

namespace {

constexpr const char* kFolder = "C:\\Sim\\Orbisight\\Profiles\\";

struct Started {
    SimHost host;
    Module& m = host.module;
    Started()
    {
        host.platform.UseTemporaryFolder();
        StartModule(m);
    }
    std::string Log() { return host.platform.HasFile("C:\\Sim\\Orbisight.log") ? host.platform.FileText("C:\\Sim\\Orbisight.log") : ""; }
    std::string Registered()
    {
        RegistryValue v{};
        v.rootKey = kLocalMachine;
        std::snprintf(v.keyPath, sizeof v.keyPath, "%s", kSettingsKeyPath);
        std::snprintf(v.valueName, sizeof v.valueName, "%s", kProfileRegistryValue);
        return ReadRegistryString(host.registry, v) != 0 ? v.valueText : "";
    }
};

}  // namespace

TEST(Profiles, MadeFromTheCurrentStateInTheProfilesFolder)
{
    Started s;
    s.m.settings.FlyByDuration = 42;
    s.m.settings.AxisTurnRate = 45.0;
    s.m.presets.slots[2] = ViewPreset{kPresetCockpit, {2, 1, 1}, {5, 10, 0}, 2};
    // The user names it in the save dialog, wherever it points: the profile goes to the folder, as .txt.
    s.host.fileDialogs.answers = {"C:\\Elsewhere\\Sightseeing"};
    EXPECT_EQ(1, MakeProfile(s.m, 0x1000));
    ASSERT_EQ(1u, s.host.fileDialogs.shown.size());
    EXPECT_TRUE(s.host.fileDialogs.shown[0].forSaving);
    EXPECT_EQ("C:\\Sim\\Orbisight\\Profiles", s.host.fileDialogs.shown[0].initialFolder);
    const std::string text = s.host.platform.FileText(std::string(kFolder) + "Sightseeing.txt");
    EXPECT_NE(std::string::npos, text.find("FlyByDuration=42\n"));
    EXPECT_NE(std::string::npos, text.find("AxisTurnRate=45\n"));
    EXPECT_NE(std::string::npos, text.find("View.2=0,2.0000"));
    EXPECT_EQ("Sightseeing.txt", std::string(s.m.profiles.current));
    EXPECT_EQ("Sightseeing.txt", s.Registered());
    // Cancelled: nothing made, the current one stays.
    EXPECT_EQ(0, MakeProfile(s.m, 0x1000));
    EXPECT_EQ("Sightseeing.txt", std::string(s.m.profiles.current));
}

TEST(Profiles, SwitchedInOrderOfNameRoundTheEndsADamagedOneSkippedWhole)
{
    Started s;
    test::PlaceProfile(s.host, "b-instruments.txt", 20);
    test::PlaceProfile(s.host, "A-sightseeing.txt", 10);
    test::PlaceProfile(s.host, "c-damaged.txt", 30);
    const std::string damaged = std::string(kFolder) + "c-damaged.txt";
    std::string text = s.host.platform.FileText(damaged);
    text.replace(text.find("FlyByDuration=30"), 16, "FlyByDuration=3O");
    s.host.platform.SetFileText(damaged, text);
    s.host.platform.SetFileText(std::string(kFolder) + "notes.doc", "not a profile");

    const Settings before = s.m.settings;
    struct Step { int step; const char* current; int flyBy; };
    const Step steps[] = {
        {1, "A-sightseeing.txt", 10},   // none current: the first
        {1, "b-instruments.txt", 20},
        {1, "A-sightseeing.txt", 10},   // the damaged one skipped, round the end
        {-1, "b-instruments.txt", 20},  // back round the start, the damaged one skipped again
        {-1, "A-sightseeing.txt", 10},
    };
    for (const Step& st : steps) {
        EXPECT_EQ(1, SwitchProfile(s.m, st.step));
        EXPECT_EQ(st.current, std::string(s.m.profiles.current));
        EXPECT_EQ(st.flyBy, s.m.settings.FlyByDuration);
        EXPECT_EQ(st.flyBy, s.m.presets.slots[1].position.x) << "its views with it";
        EXPECT_EQ(before.InternalViewActive, s.m.settings.InternalViewActive) << "what no dialog shows stays";
    }
    EXPECT_NE(std::string::npos, s.Log().find("Profile c-damaged.txt is damaged at line 2: not applied"));
    EXPECT_EQ("A-sightseeing.txt", s.Registered());

    // Only a damaged one: nothing applied, the log says so.
    Started alone;
    test::PlaceProfile(alone.host, "c-damaged.txt", 30);
    alone.host.platform.SetFileText(damaged, text);
    const Settings untouched = alone.m.settings;
    EXPECT_EQ(0, SwitchProfile(alone.m, 1));
    EXPECT_EQ(0, std::memcmp(&untouched, &alone.m.settings, sizeof untouched));
    EXPECT_EQ("", std::string(alone.m.profiles.current));
}

TEST(Profiles, TheLastOneUsedComesBackAtTheNextStart)
{
    Started s;
    test::PlaceProfile(s.host, "b.txt", 20);
    ASSERT_EQ(1, SwitchProfile(s.m, 1));
    s.m.settings.FlyByDuration = 25;  // changed since, in the setup dialog
    StopModule(s.m, StopMoment::BeforeUnload);
    StartModule(s.m);
    EXPECT_EQ("b.txt", std::string(s.m.profiles.current));
    EXPECT_EQ(20, s.m.presets.slots[1].position.x) << "its views back";
    EXPECT_EQ(25, s.m.settings.FlyByDuration) << "the settings as the registry kept them";

    // Gone since: said in the log, and the next switch goes on from its name.
    s.host.platform.RemoveFile((std::string(kFolder) + "b.txt").c_str());
    StopModule(s.m, StopMoment::BeforeUnload);
    StartModule(s.m);
    EXPECT_EQ(20, s.m.presets.slots[1].position.x) << "the last flight's views, kept between runs";
    EXPECT_NE(std::string::npos, s.Log().find("Profile b.txt could not be read"));
}
