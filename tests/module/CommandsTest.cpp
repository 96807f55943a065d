#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "input/Bindings.h"
#include "module/Commands.h"
#include "host/HostInterface.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

namespace {

int Dispatch(Module& m, const char* command)
{
    KeyBinding b{};
    std::snprintf(b.command, sizeof b.command, "%s", command);
    return DispatchCommand(m, b);
}

}  // namespace

TEST(CommandTable, RowsInOrderThenTheEndRow)
{
    struct Row { int index; const char* name; const char* description; };
    const Row rows[] = {
        {0, "ToggleMouseLook", "Toggle mouse panning"},
        {2, "ToggleFlyBy", "Toggle Fly-by"},
        {7, "ToggleInternalView", "Toggle internal view functions"},
        {10, "ToggleUseMouseInSpot", "Toggle mouse usage in spot view"},
        {12, "ToggleTrafficLock", "Lock/unlock current traffic"},
        {15, "Setup", "Show setup dialog box"},
        {16, "LoadPreset", "Load cockpit view preset file"},
        {20, "SetApproachPosition", "Set approach view point"},
        {21, "PilotForward", "Walk forward"},
        {29, "PilotCrouch", "Crouch"},
        {33, "PilotTiltLeft", "Tilt left"},
        {34, "SetCockpitView0", "Define cockpit view 0"},
        {43, "SetCockpitView9", "Define cockpit view 9"},
        {44, "CockpitView0", "Go to  cockpit view 0"},
        {53, "CockpitView9", "Go to  cockpit view 9"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(r.name, commandTable[r.index].name) << r.index;
        EXPECT_STREQ(r.description, commandTable[r.index].description) << r.index;
    }
    std::set<std::int32_t> ids;
    std::set<std::string> names;
    for (int i = 0; i < kCommandCount; ++i) {
        EXPECT_NE(0, commandTable[i].id) << i;
        ids.insert(commandTable[i].id);
        names.insert(commandTable[i].name);
    }
    EXPECT_EQ(static_cast<std::size_t>(kCommandCount), ids.size());
    EXPECT_EQ(static_cast<std::size_t>(kCommandCount), names.size());
    EXPECT_EQ(0, commandTable[kCommandCount].id);
    EXPECT_STREQ("", commandTable[kCommandCount].name);
}

TEST(DispatchCommand, SwitchesFlipAndReportHandled)
{
    struct Case { const char* command; std::int32_t Settings::*flag; };
    const Case cases[] = {
        {"ToggleHeadLatency", &Settings::ViewTurbOn},
        {"ToggleGroundTurbulence", &Settings::GroundTurbOn},
        {"ToggleBuffeting", &Settings::BuffetTurbOn},
        {"ToggleInternalView", &Settings::InternalViewActive},
        {"ToggleWheelZoom", &Settings::EnableWheelZoom},
        {"ToggleUseMouseInSpot", &Settings::UseMouseInSpot},
    };
    for (const Case& c : cases) {
        SimHost host;
        Settings& s = host.module.settings;
        EXPECT_EQ(1, Dispatch(host.module, c.command));
        EXPECT_EQ(1, s.*c.flag) << c.command;
        EXPECT_EQ(1, Dispatch(host.module, c.command));
        EXPECT_EQ(0, s.*c.flag) << c.command;
    }
}

TEST(DispatchCommand, FlyByAndApproachViewExcludeEachOther)
{
    SimHost host;
    Settings& s = host.module.settings;
    s.ApproachActive = 1;
    EXPECT_EQ(1, Dispatch(host.module, "ToggleFlyBy"));
    EXPECT_EQ(1, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);
    EXPECT_EQ(1, Dispatch(host.module, "ToggleFlyBy"));
    EXPECT_EQ(0, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);

    s.FlyByActive = 1;
    EXPECT_EQ(1, Dispatch(host.module, "ToggleApproachView"));
    EXPECT_EQ(1, s.ApproachActive);
    EXPECT_EQ(0, s.FlyByActive);
}

TEST(DispatchCommand, ExternalViewTurnsTheInternalViewOnAndStartsFromTheCockpit)
{
    SimHost host;
    SimScene scene(host);
    ScanHostModules(host.memory, host.module.pilot.host);
    scene.SetViewKind(kViewKindSpot);
    Settings& s = host.module.settings;

    EXPECT_EQ(1, Dispatch(host.module, "ToggleExternalView"));
    EXPECT_EQ(1, s.ExternalViewActive);
    EXPECT_EQ(1, s.InternalViewActive);
    EXPECT_EQ(kViewKindVirtualCockpit, scene.ViewKind());

    scene.SetViewKind(kViewKindSpot);
    EXPECT_EQ(1, Dispatch(host.module, "ToggleExternalView"));
    EXPECT_EQ(0, s.ExternalViewActive);
    EXPECT_EQ(1, s.InternalViewActive);
    EXPECT_EQ(kViewKindSpot, scene.ViewKind());
    EXPECT_EQ(0, host.memory.faults);

    // Without a host view the switches still change.
    SimHost bare;
    EXPECT_EQ(1, Dispatch(bare.module, "ToggleExternalView"));
    EXPECT_EQ(1, bare.module.settings.ExternalViewActive);
    EXPECT_EQ(1, bare.module.settings.InternalViewActive);
    EXPECT_EQ(0, bare.memory.writes);
}

TEST(DispatchCommand, ResultsOfTheOtherCommands)
{
    struct Case { const char* command; int internalView; int result; };
    const Case cases[] = {
        // The dialogs run but report not handled, so their key also reaches the host.
        {"Setup", 1, 0},
        {"LoadPreset", 1, 0},
        // Cockpit views only with the internal view on, also for an empty slot.
        {"SetCockpitView3", 0, 0},
        {"SetCockpitView3", 1, 1},
        {"CockpitView3", 0, 0},
        {"CockpitView3", 1, 1},
        {"ToggleTrafficView", 0, 1},
        {"ToggleTrafficLock", 0, 1},
        {"ToggleLookAtView", 0, 1},
        {"ToggleTowerMode", 0, 1},
        {"SetLookAtView", 0, 1},
        {"SetApproachPosition", 0, 1},
        // The internal-view commands are not dispatched here.
        {"ToggleMouseLook", 1, 0},
        {"ToggleMouseMove", 1, 0},
        {"PilotForward", 1, 0},
        {"PilotCrouch", 1, 0},
        // Names are case-sensitive; no literal, no command.
        {"nexttraffic", 1, 0},
        {"ButtonClickLeft", 1, 0},
        {"", 1, 0},
    };
    for (const Case& c : cases) {
        SimHost host;
        host.module.settings.InternalViewActive = c.internalView;
        EXPECT_EQ(c.result, Dispatch(host.module, c.command)) << c.command;
        EXPECT_EQ(c.internalView, host.module.settings.InternalViewActive) << c.command;
    }
}

TEST(DispatchCommand, MatchesBySubstringInTheListedOrder)
{
    SimHost host;
    Module& m = host.module;
    m.traffic.TrafficIndex = 5;
    EXPECT_EQ(1, Dispatch(m, "NearestTraffic"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, Dispatch(m, "NextTraffic"));
    EXPECT_EQ(3, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "NextTrafficX"));
    EXPECT_EQ(4, m.traffic.TrafficIndex);

    // The earlier literal wins where a name holds two.
    EXPECT_EQ(1, Dispatch(m, "NearestTrafficNextTraffic"));
    EXPECT_EQ(5, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "ToggleTrafficViewNextTraffic"));
    EXPECT_EQ(5, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "SetupToggleFlyBy"));
    EXPECT_EQ(1, m.settings.FlyByActive);
    EXPECT_EQ(1, Dispatch(m, "ToggleApproachViewToggleFlyBy"));
    EXPECT_EQ(0, m.settings.FlyByActive);
    EXPECT_EQ(0, m.settings.ApproachActive);

    // An unterminated name field is read within its 32 bytes.
    KeyBinding b;
    std::memset(b.command, 'x', sizeof b.command);
    std::memcpy(b.command + 21, "NextTraffic", 11);
    EXPECT_EQ(1, DispatchCommand(m, b));
    EXPECT_EQ(6, m.traffic.TrafficIndex);
}

TEST(DispatchCommand, PresetSlotComesFromTheCharacterAfterTheLiteral)
{
    struct Case { const char* name; int position; int slot; };
    const Case cases[] = {
        {"SetCockpitView3", 14, 3}, {"SetCockpitView", 14, 0}, {"SetCockpitViewX", 14, 9},
        {"SetCockpitView/", 14, 0}, {"SetCockpitView\xB5", 14, 0}, {"CockpitView7", 11, 7},
        {"CockpitView-", 11, 0},    {"CockpitView", 11, 0},      {"CockpitView:", 11, 9},
        {"CockpitView0", 11, 0},    {"CockpitView9", 11, 9},
        // The position counts from the name's start, wherever the literal lies.
        {"XCockpitView5", 11, 9},
    };
    for (const Case& c : cases) {
        char name[33] = {};
        std::snprintf(name, sizeof name, "%s", c.name);
        EXPECT_EQ(c.slot, CommandSlot(name, c.position)) << c.name;
    }
}
