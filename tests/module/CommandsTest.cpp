/*
 * Runs the command layer against a simulated host: the command table's rows, the dispatcher that
 * acts on a binding's name, and the effects left in settings, pilot, traffic, presets and host
 * record. The early cases call the dispatcher directly, so they see just the commands it handles
 * itself. The later ones press a bound key through the binding matcher, which also reaches the
 * internal-view commands. Each press starts from a fixture whose starting values make the
 * command's effect visible. The last case goes on to run view updates on a simulated clock,
 * because a zoom reset may finish frames after its key press.
 */
#include <gtest/gtest.h>

#include "math/Easing.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ProfileFiles.h"
#include "input/Bindings.h"
#include "module/Commands.h"
#include "module/InputRouter.h"
#include "module/ViewOutput.h"
#include "host/HostInterface.h"
#include "pilot/ViewPresets.h"
#include "pilot/WalkingPilot.h"
#include "settings/ModuleLog.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "ui/Resources.h"

using namespace orbisight;
using orbisight::sim::SimDialog;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

namespace {

// Calls the dispatcher without a key or the router, so a 0 here means only that this handler did
// not take the command. The binding is zeroed and only its name is filled; a name longer than the
// field would be cut to fit.
int Dispatch(Module& m, const char* command)
{
    KeyBinding b{};
    std::snprintf(b.command, sizeof b.command, "%s", command);
    return DispatchCommand(m, b);
}

}  // namespace

// Pins chosen rows by index, so inserting or moving a row shows up here. The preset rows are
// checked at both ends of their blocks, 34 to 43 and 44 to 53, which fixes ten slots for storing
// and ten for recall.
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
        {44, "CockpitView0", "Go to cockpit view 0"},
        {53, "CockpitView9", "Go to cockpit view 9"},
    };
    for (const Row& r : rows) {
        EXPECT_STREQ(r.name, commandTable[r.index].name) << r.index;
        EXPECT_STREQ(r.description, commandTable[r.index].description) << r.index;
    }
    // A set drops repeats, so its size reaches kCommandCount only when no id or name occurs twice.
    std::set<std::int32_t> ids;
    std::set<std::string> names;
    for (int i = 0; i < kCommandCount; ++i) {
        // Zero is kept for the end row, so a real command must not use it as its id.
        EXPECT_NE(0, commandTable[i].id) << i;
        ids.insert(commandTable[i].id);
        names.insert(commandTable[i].name);
    }
    EXPECT_EQ(static_cast<std::size_t>(kCommandCount), ids.size());
    EXPECT_EQ(static_cast<std::size_t>(kCommandCount), names.size());
    // The end row lies at index kCommandCount, one past the last command: the array needs
    // kCommandCount + 1 entries, and adding a command means moving both together.
    EXPECT_EQ(0, commandTable[kCommandCount].id);
    EXPECT_STREQ("", commandTable[kCommandCount].name);
}

// Each switch starts at 0 in a new module, so two dispatches must give 1 and then 0, and both must
// report handled.
TEST(DispatchCommand, SwitchesFlipAndReportHandled)
{
    // A pointer to member names the setting, so one loop can check a different field for each
    // command.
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
        // A new host for each case keeps one switch's result from becoming the next one's starting
        // value.
        SimHost host;
        Settings& s = host.module.settings;
        EXPECT_EQ(1, Dispatch(host.module, c.command));
        EXPECT_EQ(1, s.*c.flag) << c.command;
        EXPECT_EQ(1, Dispatch(host.module, c.command));
        EXPECT_EQ(0, s.*c.flag) << c.command;
    }
}

// Turning either view on clears the other. The starting flag is set by hand so that the clearing
// can be seen.
TEST(DispatchCommand, FlyByAndApproachViewExcludeEachOther)
{
    SimHost host;
    Settings& s = host.module.settings;
    s.ApproachActive = 1;
    EXPECT_EQ(1, Dispatch(host.module, "ToggleFlyBy"));
    EXPECT_EQ(1, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);
    // Switching fly-by off does not bring back the approach view it displaced: both end at 0.
    EXPECT_EQ(1, Dispatch(host.module, "ToggleFlyBy"));
    EXPECT_EQ(0, s.FlyByActive);
    EXPECT_EQ(0, s.ApproachActive);

    s.FlyByActive = 1;
    EXPECT_EQ(1, Dispatch(host.module, "ToggleApproachView"));
    EXPECT_EQ(1, s.ApproachActive);
    EXPECT_EQ(0, s.FlyByActive);
}

// Switching the external view on has two side effects, the internal view and the cockpit view
// kind; switching it off undoes neither.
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

    // The view kind is put back to spot so that the second press can be seen to leave it alone;
    // otherwise the cockpit kind would still stand from the first.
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
    // This host has neither a scene nor a module scan, so the command may change the module's own
    // flags but must write nothing into host memory.
    EXPECT_EQ(0, bare.memory.writes);
}

// The internalView column is both the starting value and the expected final value. A command that
// changes that switch, such as ToggleInternalView, therefore cannot be listed here.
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

// The traffic index serves as a trace of which action ran: nearest sets it to 0, next adds 1, and
// the other commands used here leave it as it was.
TEST(DispatchCommand, MatchesBySubstringInTheListedOrder)
{
    SimHost host;
    Module& m = host.module;
    // Starting from 5 shows that nearest really resets: three steps then end on 3, where without
    // the reset they would end on 8.
    m.traffic.TrafficIndex = 5;
    EXPECT_EQ(1, Dispatch(m, "NearestTraffic"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(1, Dispatch(m, "NextTraffic"));
    EXPECT_EQ(3, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "NextTrafficX"));
    EXPECT_EQ(4, m.traffic.TrafficIndex);

    // The earlier literal wins where a name holds two.
    EXPECT_EQ(1, Dispatch(m, "NearestTrafficNextTraffic"));
    // The index goes from 4 to 5, so the next-traffic literal won although the name begins with
    // the nearest one, which would have given 0. What counts is the order of the dispatcher's
    // tests, not the position in the name.
    EXPECT_EQ(5, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "ToggleTrafficViewNextTraffic"));
    EXPECT_EQ(5, m.traffic.TrafficIndex);
    EXPECT_EQ(1, Dispatch(m, "SetupToggleFlyBy"));
    // Fly-by is tested before Setup: the result is 1 and the flag is set, while Setup alone
    // reports 0.
    EXPECT_EQ(1, m.settings.FlyByActive);
    EXPECT_EQ(1, Dispatch(m, "ToggleApproachViewToggleFlyBy"));
    // Fly-by was on from the step before, so 0 for both flags means that its toggle ran. Had the
    // approach literal won, ApproachActive would be 1.
    EXPECT_EQ(0, m.settings.FlyByActive);
    EXPECT_EQ(0, m.settings.ApproachActive);

    // An unterminated name field is read within its 32 bytes.
    KeyBinding b;
    // The field is filled without a terminator: 21 bytes of x and the 11 letters of the command
    // take up bytes 0 to 31 exactly. A search that relied on a terminating zero would run past the
    // field.
    std::memset(b.command, 'x', sizeof b.command);
    std::memcpy(b.command + 21, "NextTraffic", 11);
    EXPECT_EQ(1, DispatchCommand(m, b));
    EXPECT_EQ(6, m.traffic.TrafficIndex);
}

// The expected slots are the character's code minus that of '0', held to 0 to 9. '/' gives -1 and
// so 0, ':' gives 10 and so 9, and 'X' gives 40 and so 9. In XCockpitView5 the character at
// position 11 is the 'w', not the digit, which again ends at 9.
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
        // The buffer is one byte longer than the 32-byte name field and zeroed, so a name that
        // stops right after the literal has a terminator at the position read. That zero lies
        // below '0' and gives slot 0.
        char name[33] = {};
        std::snprintf(name, sizeof name, "%s", c.name);
        EXPECT_EQ(c.slot, CommandSlot(name, c.position)) << c.name;
    }
}

namespace {

// A virtual cockpit whose bindings run both handlers as the router does, with
// enough of every part set up that each command's effect can be seen: the
// internal view on, a traffic index, a tracker pose, an eyepoint looking at
// the ground under the cursor, presets in every slot.
struct Bound {
    // The host must stay the first member: the scene is built on it and m refers to its module,
    // and members are initialised in the order they are declared.
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    Bound()
    {
        ScanHostModules(host.memory, m.pilot.host);
        // The router reaches the dispatcher through this pointer. Without it, a press could not
        // carry out the commands that DispatchCommand handles.
        m.router.commandHandler = DispatchCommand;
        m.hostMainWindow = 0x1000;
        m.settings.InternalViewActive = 1;
        // An index of 5 keeps the two traffic commands apart: nearest must leave 0 and next must
        // leave 6.
        m.traffic.TrafficIndex = 5;
        m.headTracker.havePose = 1;
        // Six different values, so that a centre taken from the pose can be recognised by its last
        // one, roll 6.
        m.headTracker.pose = {1, 2, 3, 4, 5, 6};
        // Latitude and longitude are in radians here, hence the conversion.
        m.flight.position = {47.0 * kDegreesToRadians, -122.0 * kDegreesToRadians, 400};
        m.flight.heightAboveGroundFeet = 400;
        m.pilot.head.zoom = 1;
        // A positive first angle looks down. At 45 degrees the line of sight meets the ground,
        // which gives the look-at and approach commands a point to store.
        m.pilot.head.headAngles = {45, 0, 0};
        // The x of 0.5 matches none of the presets' values, so storing it into a slot or replacing
        // it by a recall is visible.
        m.pilot.head.eyeTarget = {0.5, 0.25, 0.125};
        const std::int32_t kind = kViewKindVirtualCockpit;
        // The record copy is addressed by byte offset, so the kind is copied in as bytes rather
        // than assigned through a cast pointer.
        std::memcpy(m.pilot.viewRecordCopy + kViewKindOffset, &kind, sizeof kind);
        for (int slot = 0; slot < kPresetSlotCount; ++slot) {
            // Slot n holds x = n + 10, from 10 to 19, so a value found later tells which slot it
            // came from.
            m.presets.slots[slot] = ViewPreset{kPresetCockpit, {slot + 10.0, 1, 1}, {0, 0, 0}, 1};
        }
        // Answers the first dialog with Cancel, so that the Setup command's dialog closes again
        // without a user.
        host.dialogs.scripts.push_back([](SimDialog& d) { d.Press(IDC_CANCEL); });
    }

    // A key bound to the command, pressed: 1 when a handler carried it out.
    int Press(const std::string& command)
    {
        BindingList list{};
        list.capacity = 1;
        list.count = 1;
        std::snprintf(list.items[0].command, sizeof list.items[0].command, "%s", command.c_str());
        // The code stored here must equal the one handed to MatchBindings below, or the only
        // binding in the list would not match.
        list.items[0].code = 0x70;
        return MatchBindings(m, list, 0x70, 0, true);
    }
};

using Effect = std::function<bool(Bound&)>;

// One command's trial: arrange runs before the press, result is what the press must return, and
// done looks at the state afterwards. The default arrange does nothing, so a row leaves it out
// when the fixture's own start is enough.
struct RowCase {
    std::string command;
    int result;
    Effect done;
    std::function<void(Bound&)> arrange = [](Bound&) {};
};

// The lambda captures by value because it is called long after this function has returned;
// capturing the parameters by reference would leave it dangling.
Effect Setting(std::int32_t Settings::*field, std::int32_t value)
{
    return [=](Bound& b) { return b.m.settings.*field == value; };
}

Effect Held(std::int32_t HeldCommands::*flag)
{
    return [=](Bound& b) { return b.m.pilot.held.*flag == 1; };
}

// Builds one case for each table row; a new command needs an entry here. For a handled command,
// the starting state must not already satisfy done, so arrange changes it where necessary. For the
// axis commands and HatLook it is the other way round: done holds from the start and must still
// hold, which shows that the press changed nothing.
std::vector<RowCase> EveryRowsCase()
{
    std::vector<RowCase> cases = {
        {"ToggleMouseLook", 1, [](Bound& b) { return b.m.pilot.mouse.mouseLook == 1; }},
        {"ToggleMouseMove", 1, [](Bound& b) { return b.m.pilot.mouse.mouseMove == 1; }},
        {"ToggleFlyBy", 1, [](Bound& b) { return b.m.settings.FlyByActive == 1 && b.m.settings.ApproachActive == 0; },
         [](Bound& b) { b.m.settings.ApproachActive = 1; }},
        {"ToggleApproachView", 1,
         [](Bound& b) { return b.m.settings.ApproachActive == 1 && b.m.settings.FlyByActive == 0; },
         [](Bound& b) { b.m.settings.FlyByActive = 1; }},
        {"ToggleHeadLatency", 1, Setting(&Settings::ViewTurbOn, 1)},
        {"ToggleFreeCamera", 1,
         [](Bound& b) { return b.m.settings.FreeCameraActive == 1 && b.m.settings.InternalViewActive == 1; },
         [](Bound& b) { b.m.settings.InternalViewActive = 0; }},
        {"CarryFreeCamera", 1, Setting(&Settings::FreeCameraCarried, 1)},
        {"FreeCameraFaster", 1, [](Bound& b) { return b.m.settings.FreeCameraSpeed == 20.0; },
         [](Bound& b) { b.m.settings.FreeCameraSpeed = 10.0; }},
        {"FreeCameraSlower", 1, [](Bound& b) { return b.m.settings.FreeCameraSpeed == 0.5; },
         [](Bound& b) { b.m.settings.FreeCameraSpeed = 0.6; }},  // never below 0.5 m/s
        {"ZoomIn", 1, [](Bound& b) { return std::fabs(b.m.pilot.head.zoom - 1.2) < 1e-9; }},
        {"ZoomOut", 1, [](Bound& b) { return std::fabs(b.m.pilot.head.zoom - 0.8) < 1e-9; },
         [](Bound& b) { b.m.settings.EnableWheelZoom = 0; }},  // a command zooms whatever the wheel's switch says
        {"ToggleGroundTurbulence", 1, Setting(&Settings::GroundTurbOn, 1)},
        {"ToggleBuffeting", 1, Setting(&Settings::BuffetTurbOn, 1)},
        {"ToggleInternalView", 1, Setting(&Settings::InternalViewActive, 0)},
        {"ToggleExternalView", 1,
         [](Bound& b) {
             // The view starts as spot, so finding the cockpit kind proves that the command wrote
             // it.
             return b.m.settings.ExternalViewActive == 1 && b.scene.ViewKind() == kViewKindVirtualCockpit;
         },
         [](Bound& b) { b.scene.SetViewKind(kViewKindSpot); }},
        {"ToggleWheelZoom", 1, Setting(&Settings::EnableWheelZoom, 1)},
        {"ToggleUseMouseInSpot", 1, Setting(&Settings::UseMouseInSpot, 1)},
        {"ToggleTrafficView", 1, Setting(&Settings::TrafficViewActive, 1)},
        {"ToggleTrafficLock", 1, Setting(&Settings::TrafficLockActive, 1)},
        {"ToggleLookAtView", 1, Setting(&Settings::LookAtViewActive, 1)},
        {"ToggleTowerMode", 1, [](Bound& b) { return b.m.pilot.tower.towerMode == 1; }},
        // The dialogs run but report not handled, so their key also reaches the host.
        {"Setup", 0,
         [](Bound& b) {
             // The template is compared as well as the count, so opening some other dialog would
             // not pass for Setup.
             return b.host.dialogs.openings.size() == 1 && b.host.dialogs.openings[0].templateId == IDD_SETUP;
         }},
        {"LoadPreset", 0,
         [](Bound& b) { return b.host.fileDialogs.shown.size() == 1 && !b.host.fileDialogs.shown[0].forSaving; }},
        {"NearestTraffic", 1, [](Bound& b) { return b.m.traffic.TrafficIndex == 0; }},
        {"NextTraffic", 1, [](Bound& b) { return b.m.traffic.TrafficIndex == 6; }},
        {"SetLookAtView", 1, [](Bound& b) { return b.m.padlock.LookAtPoint.latitude != 0.0; }},
        {"SetApproachPosition", 1, [](Bound& b) { return b.m.approach.ApproachPoint.latitude != 0.0; }},
        {"PilotForward", 1, Held(&HeldCommands::PilotForward)},
        {"PilotBackward", 1, Held(&HeldCommands::PilotBackward)},
        {"PilotStepRight", 1, Held(&HeldCommands::PilotStepRight)},
        {"PilotStepLeft", 1, Held(&HeldCommands::PilotStepLeft)},
        {"PilotHeadRight", 1, Held(&HeldCommands::PilotHeadRight)},
        {"PilotHeadLeft", 1, Held(&HeldCommands::PilotHeadLeft)},
        {"PilotHeadUp", 1, Held(&HeldCommands::PilotHeadUp)},
        {"PilotHeadDown", 1, Held(&HeldCommands::PilotHeadDown)},
        {"PilotCrouch", 1, Held(&HeldCommands::PilotCrouch)},
        {"PilotUp", 1, Held(&HeldCommands::PilotUp)},
        {"PilotDown", 1, Held(&HeldCommands::PilotDown)},
        {"PilotTiltRight", 1, Held(&HeldCommands::PilotTiltRight)},
        {"PilotTiltLeft", 1, Held(&HeldCommands::PilotTiltLeft)},
        {"ToggleHeadTracker", 1, Setting(&Settings::HeadTrackerOn, 1)},
        {"CentreHeadTracker", 1, [](Bound& b) { return b.m.headTracker.centre.roll == 6.0; }},
        // Bound to a key there is no hat to follow: not handled, the key goes on to the host.
        {"HatLook", 0, [](Bound& b) { return b.m.pilot.hatLook.joystick == 0; }},
        // The axis commands follow their axis every frame; a key press does nothing and goes on to the host.
        {"ZoomAxis", 0, [](Bound& b) { return b.m.pilot.head.zoom == 3.0; }, [](Bound& b) { b.m.pilot.head.zoom = 3.0; }},
        {"HeadYawAxis", 0, [](Bound& b) { return b.m.pilot.axisLook.angles.y == 0.0; }},
        {"HeadPitchAxis", 0, [](Bound& b) { return b.m.pilot.axisLook.angles.x == 0.0; }},
        {"FreeCameraMoveAxis", 0, [](Bound& b) { return b.m.pilot.freeCamera.axes.move == 0.0; }},
        {"FreeCameraSideAxis", 0, [](Bound& b) { return b.m.pilot.freeCamera.axes.side == 0.0; }},
        {"FreeCameraClimbAxis", 0, [](Bound& b) { return b.m.pilot.freeCamera.axes.climb == 0.0; }},
        {"FreeCameraTurnAxis", 0, [](Bound& b) { return b.m.pilot.freeCamera.axes.turn == 0.0; }},
        {"FreeCameraPitchAxis", 0, [](Bound& b) { return b.m.pilot.freeCamera.axes.pitch == 0.0; }},
        // From the current profile to the next by name, and the previous round the start.
        {"NextProfile", 1,
         [](Bound& b) { return std::string(b.m.profiles.current) == "b.txt" && b.m.settings.FlyByDuration == 22; },
         [](Bound& b) {
             // The number given to each profile comes back in its loaded contents, so 22 shows
             // that b.txt was really loaded and not merely named as current.
             test::PlaceProfile(b.host, "a.txt", 11);
             test::PlaceProfile(b.host, "b.txt", 22);
             std::snprintf(b.m.profiles.current, sizeof b.m.profiles.current, "a.txt");
         }},
        {"PreviousProfile", 1,
         [](Bound& b) { return std::string(b.m.profiles.current) == "b.txt" && b.m.presets.slots[1].position.x == 22; },
         [](Bound& b) {
             // Starting from a.txt, the first by name, the previous profile can only be reached by
             // wrapping round to the last, b.txt.
             test::PlaceProfile(b.host, "a.txt", 11);
             test::PlaceProfile(b.host, "b.txt", 22);
             std::snprintf(b.m.profiles.current, sizeof b.m.profiles.current, "a.txt");
         }},
        {"ResetZoom", 1,
         [](Bound& b) { return b.m.pilot.head.zoomTarget == 1.0 && EaseRunning(b.m.pilot.head.zoomGlide); },
         [](Bound& b) {
             // Zoom and target start together at 3, with half a second for the glide. Right after
             // the press the target is already 1 while the zoom is still on its way, so done
             // checks the target and the running glide rather than the zoom itself.
             b.m.pilot.head.zoom = b.m.pilot.head.zoomTarget = 3.0;
             b.m.settings.TransitionTime = 0.5;
         }},
    };
    // The twenty preset commands are generated from the slot count, so their names and expected
    // values follow one rule.
    for (int slot = 0; slot < kPresetSlotCount; ++slot) {
        // The store takes the eyepoint's goal into its own slot only; the recall sets the goal from its slot.
        cases.push_back({"SetCockpitView" + std::to_string(slot), 1, [slot](Bound& b) {
                             // All slots are checked, not just the one stored to. For
                             // SetCockpitView3, slot 3 must hold 0.5 while slot 4 still holds 14,
                             // so a store into the wrong slot fails too.
                             for (int other = 0; other < kPresetSlotCount; ++other) {
                                 const double x = b.m.presets.slots[other].position.x;
                                 if (x != (other == slot ? 0.5 : other + 10.0)) return false;
                             }
                             return true;
                         }});
        cases.push_back({"CockpitView" + std::to_string(slot), 1,
                         [slot](Bound& b) { return b.m.pilot.head.eyeTarget.x == slot + 10.0; }});
    }
    return cases;
}

}  // namespace

// Every row of the table, bound to a key and pressed, is carried out by its
// own handler and action: each case sees an effect only that action has.
TEST(CommandRows, EveryRowRunsItsOwnActionFromABoundKey)
{
    const std::vector<RowCase> cases = EveryRowsCase();
    // Counts the cases for each table row, so a command added without a case gives 0 and one
    // listed twice gives 2; both fail with the command's name.
    for (int row = 0; row < kCommandCount; ++row) {
        int found = 0;
        for (const RowCase& c : cases) found += c.command == commandTable[row].name ? 1 : 0;
        EXPECT_EQ(1, found) << commandTable[row].name << ": one case per row";
    }
    for (const RowCase& c : cases) {
        // Each case gets its own fixture because commands leave switches, indices and presets
        // changed behind them. Arrange has to come before the press, since it sets the state the
        // command starts from.
        Bound b;
        c.arrange(b);
        EXPECT_EQ(c.result, b.Press(c.command)) << c.command;
        EXPECT_TRUE(c.done(b)) << c.command;
    }
}

// A key for an empty cockpit view seems to do nothing: the log says why, once
// for each view, not at every press; a view with something in it says nothing.
TEST(DispatchCommand, AnEmptyViewsRecallIsToldOfInTheLogOnce)
{
    sim::SimHost host;
    // The temporary folder is set before the log is opened, so that the log file is created there.
    host.platform.UseTemporaryFolder();
    Module& m = host.module;
    OpenModuleLog(m.log, host.platform, "C:\\Sim");
    m.settings.InternalViewActive = 1;
    // Only slot 2 is filled; 4 and 7 keep a new module's empty slots.
    m.presets.slots[2] = ViewPreset{kPresetCockpit, {1.0, 3.0, 5.0}, {0, 0, 0}, 1.0};
    for (const char* command : {"CockpitView4", "CockpitView4", "CockpitView2", "CockpitView7"}) {
        // An empty slot's recall still counts as handled, so the return value cannot tell the user
        // anything; only the log does.
        EXPECT_EQ(1, Dispatch(m, command)) << command;
    }
    const std::string log = host.platform.FileText("C:\\Sim\\Orbisight.log");
    EXPECT_NE(std::string::npos, log.find("Cockpit view 4 is empty")) << log;
    EXPECT_NE(std::string::npos, log.find("Cockpit view 7 is empty")) << log;
    // The first and the last occurrence are at the same place only if there is just one. The check
    // above has already made sure that there is one, as two failed searches would also compare
    // equal.
    EXPECT_EQ(log.find("Cockpit view 4"), log.rfind("Cockpit view 4")) << "once: " << log;
    EXPECT_EQ(std::string::npos, log.find("Cockpit view 2")) << log;
}

namespace {

namespace vr = orbisight::view_record;

// One frame's view update 50 ms after the last, the free camera's switch as the tick copies it.
void Views(Bound& b)
{
    // The clock moves before the update, so the update sees 50 ms gone by; a glide advances only
    // as calls to this function follow each other.
    b.host.platform.now += 50;
    b.m.pilot.freeCamera.active = b.m.settings.FreeCameraActive;
    b.scene.SetRecord<std::int32_t>(walker_record::kWidth, 800);
    b.scene.SetRecord<std::int32_t>(walker_record::kHeight, 600);
    UpdateViews(*b.m.platform, EyepointContextOf(b.m), b.m.pilot);
}

// The record holds zoom as whole 64ths: 64 is a zoom of 1 and 160 is 2.5.
std::int16_t SpotZoomField(Bound& b) { return b.scene.Record<std::int16_t>(vr::kSpotZoom); }

}  // namespace

// ResetZoom brings the outside camera's zoom back to 1 as well as the
// cockpit's: into the host's record at once where it is shown, else at the
// first frame it is (the cockpit's record keeps its field meanwhile); and the
// free camera's, over the glide, ending on 1 exactly.
TEST(DispatchCommand, ResetZoomBringsTheOutsideAndTheFreeCameraBackTo1)
{
    for (const bool shown : {true, false}) {
        Bound b;
        b.host.platform.now = 10000;
        b.scene.SetViewKind(shown ? kViewKindOther3d : kViewKindVirtualCockpit);
        // 160 is 2.5 x 64, so the host's field and the module's own outside zoom agree before the
        // reset.
        b.scene.SetRecord<std::int16_t>(vr::kSpotZoom, 160);
        b.m.pilot.outside.zoom = 2.5;
        EXPECT_EQ(1, b.Press("ResetZoom"));
        // With the outside view shown, the field is 64 straight after the press, before any frame.
        // From the cockpit it must still read 160.
        EXPECT_EQ(shown ? 64 : 160, SpotZoomField(b)) << shown;
        b.scene.SetViewKind(kViewKindOther3d);
        // The outside view is now shown in both runs, and one frame is enough to bring the delayed
        // reset into the record.
        Views(b);
        EXPECT_EQ(64, SpotZoomField(b)) << shown;
        EXPECT_EQ(1, b.Press("ZoomIn"));
        // 1.2 x 64 is 76.8, cut to 76. A step from a leftover 2.5 would give a far larger value,
        // so this shows that the module's own zoom was reset along with the record's field.
        EXPECT_EQ(static_cast<std::int16_t>(1.2 * 64), SpotZoomField(b)) << "the next notch starts from 1";
    }

    Bound b;
    b.host.platform.now = 10000;
    b.m.settings.TransitionTime = 0.5;
    Views(b);
    EXPECT_EQ(1, b.Press("ToggleFreeCamera"));
    // Twenty frames are one second, twice the transition time, so the camera's coming out is over
    // before its zoom is set.
    for (int i = 0; i < 20; ++i) Views(b);
    b.m.pilot.freeCamera.zoom = 4.0;
    Views(b);
    // An assertion that stops the test: the descent below means nothing unless the field really
    // starts at 256.
    ASSERT_EQ(4 * 64, SpotZoomField(b));
    EXPECT_EQ(1, b.Press("ResetZoom"));
    std::int16_t last = SpotZoomField(b);
    for (int i = 0; i < 10; ++i) {
        Views(b);
        // Equal values are allowed because the field keeps whole 64ths, and a small step of the
        // glide may not change it.
        EXPECT_LE(SpotZoomField(b), last) << "on its way down, frame " << i;
        last = SpotZoomField(b);
    }
    // Ten frames of 50 ms add up to the half second of the transition, so the glide must have
    // landed on exactly 64 by now.
    EXPECT_EQ(64, SpotZoomField(b)) << "1 once the glide is over";
}
