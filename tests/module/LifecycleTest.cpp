#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "module/Lifecycle.h"
#include "host/Messages.h"
#include "host/ViewRecord.h"
#include "module/Commands.h"
#include "input/CommandTable.h"
#include "input/InputNames.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "sound/SoundEffects.h"
#include "tracker/HeadTracker.h"

using namespace orbisight;

TEST(BaseFolder, DropsTheLastTwoComponents)
{
    struct Case { const char* path; const char* base; };
    const Case cases[] = {
        {"C:\\Sim\\Modules\\M.dll", "C:\\Sim"},
        {"M.dll", "M.dll"},
        {"C:\\M.dll", "C:"},
        {"Modules\\M.dll", "Modules"},
    };
    for (const Case& c : cases) {
        char base[260];
        ComputeBaseFolder(c.path, base, sizeof base);
        EXPECT_STREQ(c.base, base) << c.path;
    }
}

using orbisight::sim::SimHost;

namespace {
const std::string kKey = kSettingsKeyPath;
}

TEST(StartModule, PreparesStateFromTheHost)
{
    SimHost host;
    host.registry.SetText(kKey, "FlyByDuration", "25");
    EXPECT_EQ(1, StartModule(host.module));
    Module& m = host.module;
    EXPECT_STREQ("C:\\Sim", m.baseFolder);
    EXPECT_STREQ("C:\\Sim\\Orbisight2004.cfg", m.bindingsFile);
    EXPECT_STREQ("C:\\Sim", m.lastViewFolder);
    EXPECT_EQ(25, m.settings.FlyByDuration);
    EXPECT_EQ(0.6, m.settings.ViewTurbRate);
    EXPECT_EQ(0x1000u, m.hostMainWindow);
    EXPECT_EQ(77u, m.hookThread);
    EXPECT_EQ(2u, host.platform.installedHooks.size());
    EXPECT_NE(0u, m.callWndProcHook);
    EXPECT_NE(0u, m.getMessageHook);
    EXPECT_EQ(&m.keyBindings, m.router.bindingList);
    EXPECT_EQ(kBindingCapacity, m.keyBindings.capacity);
    EXPECT_EQ(&DispatchCommand, m.router.commandHandler);
    EXPECT_TRUE(host.platform.messages.empty());
}

TEST(StartModule, FailuresAreReportedAndStartUpGoesOn)
{
    struct Case { bool noWindow; bool failCall; bool failGet; std::vector<std::string> boxes; };
    const Case cases[] = {
        {true, false, false, {"FS window not found"}},
        {false, true, false, {"Orbisight: Unable to set hook"}},
        {false, false, true, {"Orbisight: Unable to set hook"}},
        {true, true, true, {"FS window not found", "Orbisight: Unable to set hook", "Orbisight: Unable to set hook"}},
    };
    for (const Case& c : cases) {
        SimHost host;
        if (c.noWindow) host.platform.windows.clear();
        host.platform.hookFails[0] = c.failCall;
        host.platform.hookFails[1] = c.failGet;
        host.registry.SetText(kKey, "MaxTracks", "7");
        EXPECT_EQ(1, StartModule(host.module));
        EXPECT_EQ(c.boxes, host.platform.messages);
        EXPECT_EQ(7, host.module.settings.MaxTracks);
        EXPECT_EQ(&host.module.keyBindings, host.module.router.bindingList);
        EXPECT_STREQ("C:\\Sim", host.module.lastViewFolder);

        StopModule(host.module);
        // Only the hooks that were installed are removed.
        EXPECT_EQ(host.platform.installedHooks, host.platform.removedHooks);
        EXPECT_EQ("7", host.registry.Text(kKey, "MaxTracks"));
    }
}

TEST(StartModule, UnsavedSwitchesStartOffWhateverTheRegistryHolds)
{
    SimHost host;
    host.registry.SetText(kKey, "ExternalViewActive", "1");
    host.registry.SetText(kKey, "TrafficViewActive", "1");
    host.registry.SetText(kKey, "InternalViewActive", "1");
    host.module.settings.LookAtViewActive = 1;  // left over from an earlier start
    StartModule(host.module);
    EXPECT_EQ(0, host.module.settings.ExternalViewActive);
    EXPECT_EQ(0, host.module.settings.TrafficViewActive);
    EXPECT_EQ(0, host.module.settings.LookAtViewActive);
    EXPECT_EQ(1, host.module.settings.InternalViewActive);
}

TEST(StopModule, WritesAllSettingsAndRemovesBothHooksInOrder)
{
    SimHost host;
    StartModule(host.module);
    host.module.settings.FlyByActive = 0;
    StopModule(host.module);
    EXPECT_EQ("0", host.registry.Text(kKey, "FlyByActive"));
    EXPECT_EQ("0.250000", host.registry.Text(kKey, "SpotTurbRate"));
    ASSERT_EQ(2u, host.platform.removedHooks.size());
    EXPECT_EQ(0x500u, host.platform.removedHooks[0]);  // WH_CALLWNDPROC first
    EXPECT_EQ(0x501u, host.platform.removedHooks[1]);
}

TEST(Hooks, MessagesTheModuleDoesNotTakeReachTheNextHookUntouched)
{
    SimHost host;
    StartModule(host.module);
    SentMessageRecord sent{0x77, 0x41, kMsgKeyDown, 0x2000};
    EXPECT_EQ(0x55, CallWndProcHook(host.module, kHookAction, 0, reinterpret_cast<std::intptr_t>(&sent)));
    EXPECT_EQ(kMsgKeyDown, sent.message);
    EXPECT_EQ(0x2000u, sent.window);

    QueuedMessageRecord queued{0x2000, kMsgKeyDown, 0x41, 0x77, 0, 0, 0};
    EXPECT_EQ(0x55, GetMessageHook(host.module, kHookAction, kPeekRemove, reinterpret_cast<std::intptr_t>(&queued)));
    EXPECT_EQ(kMsgKeyDown, queued.message);
    EXPECT_EQ(2, host.platform.nextHookCalls);

    // Negative codes and peeks without removal are passed on without a look.
    EXPECT_EQ(0x55, CallWndProcHook(host.module, -1, 0, 0));
    EXPECT_EQ(0x55, GetMessageHook(host.module, 3, kPeekRemove, 0));
    EXPECT_EQ(0x55, GetMessageHook(host.module, kHookAction, 0, reinterpret_cast<std::intptr_t>(&queued)));
    EXPECT_EQ(5, host.platform.nextHookCalls);
}

namespace {

// A started module with a key and a mouse button bound to ToggleFlyBy, whose
// effect (FlyByActive flipping) shows that the router ran the command.
struct RoutingFixture : ::testing::Test {
    SimHost host;
    Module& m = host.module;
    static constexpr WindowHandle kMain = 0x1000;
    static constexpr WindowHandle kView = 0x2000;

    RoutingFixture()
    {
        StartModule(m);
        m.router.commandHandler = DispatchCommand;
        Bind("ToggleFlyBy", 'F');
        Bind("ToggleFlyBy", kInputMouseLeft);
    }
    void Bind(const char* command, std::int32_t code)
    {
        KeyBinding& b = m.keyBindings.items[m.keyBindings.count++];
        b = KeyBinding{};
        std::snprintf(b.command, sizeof b.command, "%s", command);
        b.code = code;
    }
};

}  // namespace

TEST_F(RoutingFixture, WhichMessagesReachTheRouter)
{
    struct Case { int internalView; std::uint32_t message; std::uintptr_t wParam; int consumed; int flips; };
    const Case cases[] = {
        {0, kMsgKeyDown, 'F', 1, 1},
        {0, kMsgKeyUp, 'F', 1, 0},       // the release of the press that ran it: taken, runs nothing
        {0, kMsgLButtonDown, 0, 0, 0},   // mouse input is the host's while the internal view is off
        {1, kMsgLButtonDown, 0, 1, 1},
        {1, kMsgKeyDown, 'F', 1, 1},
        {1, kMsgKeyDown, 'G', 0, 0},     // unbound
        {1, kMsgRButtonDown, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m.settings.InternalViewActive = c.internalView;
        const int before = m.settings.FlyByActive;
        const WindowHandle window = c.message == kMsgLButtonDown || c.message == kMsgRButtonDown ? kView : kMain;
        const int consumed = HandleHostMessage(m, window, c.message, c.wParam, 0);
        EXPECT_EQ(c.consumed, consumed != 0) << std::hex << c.message << " internal " << c.internalView;
        EXPECT_EQ(c.flips ? 1 - before : before, m.settings.FlyByActive) << std::hex << c.message;
        if (c.message == kMsgLButtonDown && consumed) HandleHostMessage(m, kView, kMsgLButtonUp, 0, 0);
    }
}

TEST_F(RoutingFixture, FrameAndMenuMessages)
{
    host.platform.now = 5000;
    EXPECT_EQ(0, HandleHostMessage(m, kMain, kMsgHostFrame, 0, 0));  // ticked and passed on
    EXPECT_EQ(1.0, m.tick.runTime);
    EXPECT_EQ(0, HandleHostMessage(m, kMain, kMsgInitMenu, 0, 0));
    EXPECT_EQ(0, HandleHostMessage(m, kView, kMsgInitMenu, 0, 0));
    EXPECT_EQ(0, HandleHostMessage(m, kView, kMsgCommand, 30720, 0));
    EXPECT_EQ(0, HandleHostMessage(m, kMain, 0x0005, 0, 0));
}

// From the start, before the first full frame: a key bound to a command the
// menu carries does what the menu entry does (the menu has always run its
// commands during the warm-up).
TEST(StartModule, AKeyRunsItsCommandBeforeTheFirstFullFrameAsTheMenuDoes)
{
    constexpr WindowHandle kMain = 0x1000;
    for (const CommandInfo* c = commandTable; c->id != 0; ++c) {
        if (c->menu.id == 0) continue;
        SimHost menu, key;
        StartModule(menu.module);
        StartModule(key.module);
        for (SimHost* h : {&menu, &key}) HandleHostMessage(h->module, kMain, kMsgHostFrame, 0, 0);
        ASSERT_LT(key.module.tick.runTime, 2.0);
        KeyBinding& b = key.module.keyBindings.items[key.module.keyBindings.count++];
        b = KeyBinding{};
        std::snprintf(b.command, sizeof b.command, "%.31s", c->name);
        b.code = 'F';
        key.module.settings.InternalViewActive = menu.module.settings.InternalViewActive = 0;

        EXPECT_EQ(1, HandleHostMessage(menu.module, kMain, kMsgCommand, c->menu.id, 0)) << c->name;
        EXPECT_EQ(1, HandleHostMessage(key.module, kMain, kMsgKeyDown, 'F', 0)) << c->name;
        EXPECT_EQ(0, std::memcmp(&menu.module.settings, &key.module.settings, sizeof(Settings))) << c->name;
        EXPECT_EQ(menu.module.pilot.tower.towerMode, key.module.pilot.tower.towerMode) << c->name;
    }
}

TEST_F(RoutingFixture, AConsumedMessageIsBlankedInTheHookRecordAndNotPassedOn)
{
    SentMessageRecord sent{0, 'F', kMsgKeyDown, kMain};
    EXPECT_EQ(0, CallWndProcHook(m, kHookAction, 0, reinterpret_cast<std::intptr_t>(&sent)));
    EXPECT_EQ(kMsgNull, sent.message);
    EXPECT_EQ(0u, sent.window);

    QueuedMessageRecord queued{kMain, kMsgKeyDown, 'F', 0, 0, 0, 0};
    EXPECT_EQ(0, GetMessageHook(m, kHookAction, kPeekRemove, reinterpret_cast<std::intptr_t>(&queued)));
    EXPECT_EQ(kMsgNull, queued.message);
    EXPECT_EQ(0u, queued.window);
    EXPECT_EQ(0, host.platform.nextHookCalls);
    EXPECT_EQ(1, m.settings.FlyByActive);  // flipped twice

    // Only peeked: neither ticked nor routed.
    host.platform.now = 5000;
    QueuedMessageRecord peeked{kMain, kMsgKeyDown, 'F', 0, 0, 0, 0};
    GetMessageHook(m, kHookAction, 0, reinterpret_cast<std::intptr_t>(&peeked));
    QueuedMessageRecord frame{kMain, kMsgHostFrame, 0, 0, 0, 0, 0};
    GetMessageHook(m, kHookAction, 0, reinterpret_cast<std::intptr_t>(&frame));
    EXPECT_EQ(kMsgKeyDown, peeked.message);
    EXPECT_EQ(1, m.settings.FlyByActive);
    EXPECT_EQ(0.0, m.tick.runTime);
}

namespace {

using orbisight::sim::SimScene;
namespace vr = view_record;

// The library loaded again into the same host: a zero-filled module with the
// same ports, as the loader maps it afresh.
void LoadAgain(SimHost& host)
{
    host.module.~Module();
    new (&host.module) Module{};
    Module& m = host.module;
    m.platform = &host.platform;
    m.memory = &host.memory;
    m.services = &host.services;
    m.registry = &host.registry;
    m.random = &host.random;
    m.fileDialogs = &host.fileDialogs;
    m.dialogs = &host.dialogs;
    m.menus = &host.menus;
    m.controllers = &host.joysticks;
    m.trackerDatagrams = &host.trackerDatagrams;
    m.soundDevice = &host.sound;
}

double HeadHeadingDeg(SimScene& scene) { return scene.Record<std::int16_t>(vr::kHeadHeading) / 65536.0 * 360.0; }

// Frames of 33 ms for so many seconds, the tracker sending the pose before
// each when given.
void FlyPosed(SimHost& host, double seconds, const TrackerPose* pose)
{
    for (double t = 0.0; t < seconds; t += 0.033) {
        if (pose != nullptr) host.trackerDatagrams.SendPose(*pose);
        host.platform.now += 33;
        HandleHostMessage(host.module, 0x1000, kMsgHostFrame, 0, 0);
    }
}

// The same with a pose turned by yawDeg.
void Fly(SimHost& host, double seconds, const double* yawDeg)
{
    const TrackerPose turned{0, 0, 0, yawDeg != nullptr ? *yawDeg : 0.0, 0, 0};
    FlyPosed(host, seconds, yawDeg != nullptr ? &turned : nullptr);
}

// The written view's rotation is level and straight ahead.
void ExpectLookingAhead(SimScene& scene, const char* what)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(row == column ? 1.0 : 0.0, scene.Record<float>(vr::RotationAt(row, column)), 1e-4)
                << what << ", row " << row << " column " << column;
        }
    }
}

}  // namespace

// The tracker's part of the head ends with the module that applied it: the
// record it leaves holds the pilot's own head, so each module loaded after it
// starts from there, however many times the library is loaded again.
TEST(StopModule, LeavesThePilotsOwnHeadInTheViewRecord)
{
    SimHost host;
    SimScene scene(host);
    host.registry.SetText(kKey, "InternalViewActive", "1");
    host.registry.SetText(kKey, "HeadTrackerOn", "1");
    host.platform.now = 100000;
    const double turned = -40.0;
    for (int load = 0; load < 3; ++load) {
        if (load > 0) LoadAgain(host);
        StartModule(host.module);
        Fly(host, 1.5, nullptr);
        EXPECT_NEAR(0.0, HeadHeadingDeg(scene), 0.01) << "load " << load << ": the record before the tracker";
        Fly(host, 2.0, &turned);
        ASSERT_EQ(1, host.module.headTracker.listening);
        EXPECT_NEAR(turned, HeadHeadingDeg(scene), 0.01) << "load " << load << ": the user's head turned";
        StopModule(host.module);
        EXPECT_NEAR(0.0, HeadHeadingDeg(scene), 0.01) << "load " << load << ": the pilot's own head left behind";
    }
}

// The host's record holds no bank the module can read back, so a change of
// the host's (its zoom here) made while the tracker rolls the head must not
// turn the tracker's roll into the pilot's own: once the tracker stops, is
// centred, or the module leaves, the head is level again.
TEST(FrameTick, AHostChangeUnderARolledTrackerLeavesTheHeadLevel)
{
    enum class End { kSilence, kCentred, kStopped };
    for (const End end : {End::kSilence, End::kCentred, End::kStopped}) {
        const int n = static_cast<int>(end);
        SimHost host;
        SimScene scene(host);
        host.registry.SetText(kKey, "InternalViewActive", "1");
        host.registry.SetText(kKey, "HeadTrackerOn", "1");
        host.platform.now = 100000;
        StartModule(host.module);
        FlyPosed(host, 1.5, nullptr);
        ExpectLookingAhead(scene, "before the tracker");

        const TrackerPose rolled{0, 0, 0, 0, 0, 25};
        FlyPosed(host, 1.0, &rolled);
        ASSERT_GT(std::fabs(host.module.pilot.tracker.angles.z), 10.0) << n;
        scene.SetRecord<std::int16_t>(vr::kZoom, scene.Record<std::int16_t>(vr::kZoom) + 32);
        FlyPosed(host, 0.5, &rolled);
        EXPECT_NEAR(0.0, host.module.pilot.head.headAngles.z, 1e-4) << n << ": the pilot's own bank";

        if (end == End::kSilence) {
            FlyPosed(host, 2.0, nullptr);
        } else if (end == End::kCentred) {
            CentreHeadTracker(host.module.headTracker);
            FlyPosed(host, host.module.settings.TransitionTime + 0.5, &rolled);
        } else {
            StopModule(host.module);
        }
        EXPECT_NEAR(0.0, host.module.pilot.head.headAngles.z, 1e-4) << n;
        ExpectLookingAhead(scene, end == End::kSilence ? "silence" : end == End::kCentred ? "centred" : "stopped");
    }
}

// Nothing of the module's sound outlives it: at the host's deinit every slot,
// the listener and the device go (also a device whose opening the frames had
// not yet seen end); at a detach without deinit the slots stop and go but the
// device stays, and at the process's end the device is not touched.
TEST(StopModule, GivesBackEverySoundAsTheMomentAllows)
{
    struct Case {
        StopMoment moment;
        bool openingUnseen;  // the device opened on its thread, the frames still asking
        int playing;
        int held;
        int closes;
    };
    const Case cases[] = {
        {StopMoment::BeforeUnload, false, 0, 0, 1},
        {StopMoment::BeforeUnload, true, 0, 0, 1},
        {StopMoment::AtDetach, false, 0, 0, 0},
        {StopMoment::AtProcessEnd, false, 2, kSoundSlotCount, 0},
    };
    for (const Case& c : cases) {
        SimHost host;
        Module& m = host.module;
        StartModule(m);
        if (c.openingUnseen) {
            host.sound.openPolls = 1000;
            UpdateSounds(m.sound, &host.sound, host.platform, m.hostMainWindow, m.baseFolder);
            ASSERT_EQ(nullptr, m.sound.soundDevice);
        } else {
            host.LoadSounds();
            ASSERT_EQ(1, PlaySoundEffect(m.sound, 1, kSoundWind4to9, 1));
            ASSERT_EQ(1, PlaySoundEffect(m.sound, 1, kSoundScreech1, 0));
            ASSERT_EQ(2, host.sound.PlayingCount());
            ASSERT_TRUE(host.sound.listenerOpen);
        }
        ASSERT_TRUE(host.sound.DeviceOpen());

        StopModule(m, c.moment);
        const int moment = static_cast<int>(c.moment);
        EXPECT_EQ(c.playing, host.sound.PlayingCount()) << moment;
        EXPECT_EQ(c.held, host.sound.HeldCount()) << moment;
        EXPECT_EQ(c.closes, host.sound.closes) << moment;
        EXPECT_EQ(c.closes == 0, host.sound.DeviceOpen()) << moment;
        if (c.closes != 0) {
            EXPECT_FALSE(host.sound.listenerOpen) << moment;
        }
        for (std::size_t id = 1; id < host.sound.buffers.size() && c.held == 0; ++id) {
            EXPECT_FALSE(host.sound.buffers[id].has3D) << moment << " buffer " << id;
        }
    }
}

// The ten cockpit views and the two points come back after a restart: kept at
// unload when they changed, read back at start; nothing is written for a
// flight that changed nothing, and RestoreViews 0 neither reads nor writes.
namespace {

const char kLastViews[] = "C:\\Sim\\Orbisight\\Views\\Last.obv";

struct Restart {
    sim::SimHost first, second;
    Restart()
    {
        first.platform.UseTemporaryFolder();
        second.platform.fileRoot = first.platform.fileRoot;  // the same disk, the next run
    }
};

}  // namespace

TEST(LastViews, ComeBackAfterARestartAndAreWrittenOnlyWhenChanged)
{
    Restart r;
    ASSERT_EQ(1, StartModule(r.first.module));
    Module& m = r.first.module;
    m.presets.slots[3] = ViewPreset{kPresetCockpit, {1.5, 3.25, 4.0}, {10.0, -45.0, 0.0}, 2.0};
    m.padlock.LookAtPoint = GeoPosition{47.464 * kDegreesToRadians, -122.308 * kDegreesToRadians, 433.0};
    m.approach.ApproachPoint = GeoPosition{47.5 * kDegreesToRadians, -122.3 * kDegreesToRadians, 500.0};
    m.approach.approachPointPicked = 1;
    StopModule(m);
    ASSERT_TRUE(r.first.platform.HasFile(kLastViews));
    const std::string text = r.first.platform.FileText(kLastViews);
    EXPECT_NE(std::string::npos, text.find("View.3=0,1.5000,3.2500,4.0000,10.0000,-45.0000,0.0000,2.0000")) << text;
    EXPECT_NE(std::string::npos, text.find("LookAt=47.464000000,-122.308000000,433.0000")) << text;

    ASSERT_EQ(1, StartModule(r.second.module));
    Module& n = r.second.module;
    EXPECT_EQ(0, std::memcmp(&m.presets, &n.presets, sizeof n.presets));
    EXPECT_NEAR(m.padlock.LookAtPoint.latitude, n.padlock.LookAtPoint.latitude, 1e-12);
    EXPECT_NEAR(m.padlock.LookAtPoint.longitude, n.padlock.LookAtPoint.longitude, 1e-12);
    EXPECT_EQ(433.0, n.padlock.LookAtPoint.altitudeFeet);
    EXPECT_NEAR(m.approach.ApproachPoint.latitude, n.approach.ApproachPoint.latitude, 1e-12);
    EXPECT_EQ(1, n.approach.approachPointSet);  // the first frame does not move it to the aircraft

    // Nothing changed: the file is left as it is.
    r.second.platform.SetFileText(kLastViews, "untouched");
    StopModule(n);
    EXPECT_EQ("untouched", r.second.platform.FileText(kLastViews));
}

TEST(LastViews, AFirstFramesApproachPointIsNotKeptAndTheSwitchTurnsItAllOff)
{
    Restart r;
    ASSERT_EQ(1, StartModule(r.first.module));
    Module& m = r.first.module;
    // The aircraft's first position is that flight's approach point, no one's choice.
    m.approach.ApproachPoint = GeoPosition{0.8, -2.1, 300.0};
    m.approach.approachPointSet = 1;
    m.presets.slots[0] = ViewPreset{kPresetCockpit, {1.0, 3.0, 5.0}, {0, 0, 0}, 1.0};
    StopModule(m);
    EXPECT_EQ(std::string::npos, r.first.platform.FileText(kLastViews).find("Approach=")) << "not the user's";

    // RestoreViews 0: the file is not read at start, nor written at unload.
    r.second.registry.SetText(kKey, "RestoreViews", "0");
    ASSERT_EQ(1, StartModule(r.second.module));
    EXPECT_TRUE(PresetIsEmpty(r.second.module.presets.slots[0]));
    r.second.module.presets.slots[1] = ViewPreset{kPresetCockpit, {2.0, 3.0, 5.0}, {0, 0, 0}, 1.0};
    r.second.platform.SetFileText(kLastViews, "untouched");
    StopModule(r.second.module);
    EXPECT_EQ("untouched", r.second.platform.FileText(kLastViews));
}

TEST(LastViews, AFileThatCannotBeWrittenIsSaidInTheLogAndLeavesTheOldOne)
{
    Restart r;
    ASSERT_EQ(1, StartModule(r.first.module));
    r.first.platform.SetFileText(kLastViews, "View.0=0,1,2,3,0,0,0,1\n");
    r.first.platform.diskFull = true;
    r.first.module.presets.slots[5] = ViewPreset{kPresetCockpit, {1.0, 3.0, 5.0}, {0, 0, 0}, 1.0};
    StopModule(r.first.module);
    EXPECT_EQ("View.0=0,1,2,3,0,0,0,1\n", r.first.platform.FileText(kLastViews));
    EXPECT_NE(std::string::npos, r.first.platform.FileText("C:\\Sim\\Orbisight.log").find("views were not kept"));
}
