#include <gtest/gtest.h>

#include <string>

#include "module/Commands.h"
#include "input/InputNames.h"
#include "module/InputRouter.h"
#include "host/HostInterface.h"
#include "module/Lifecycle.h"
#include "host/Messages.h"
#include "simhost/SimScene.h"
#include "tests/input/BindingText.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

namespace {

constexpr WindowHandle kMainWindow = 0x1000;
constexpr WindowHandle kViewWindow = 0x2000;
constexpr WindowHandle kDialogWindow = 0x3000;
constexpr std::uintptr_t kF1 = 112;
constexpr std::uintptr_t kVirtualKeyUp = 38;
constexpr std::uintptr_t kVirtualKeyDown = 40;

// A host with a virtual cockpit view, the frame tick's command handler in
// place and the bindings of a file text.
struct Router {
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    explicit Router(const std::string& entries)
    {
        host.platform.windowClasses[kDialogWindow] = "#32770";
        m.settings.InternalViewActive = 1;
        ScanHostModules(host.memory, m.pilot.host);
        m.router.commandHandler = DispatchCommand;
        m.keyBindings.capacity = kBindingCapacity;
        const std::string text = "[Keyboard]\n" + entries;
        ParseBindings(text.data(), text.size(), "Keyboard", m.keyBindings);
        m.router.bindingList = &m.keyBindings;
    }

    int Send(std::uint32_t message, std::uintptr_t wParam = 0, WindowHandle window = kViewWindow)
    {
        return RouteInput(m, window, message, wParam, 0);
    }
    int KeyDown(std::uintptr_t key) { return Send(kMsgKeyDown, key); }
    int KeyUp(std::uintptr_t key) { return Send(kMsgKeyUp, key); }
    void Hold(bool shift, bool control, bool alt)
    {
        host.platform.keysDown[kVirtualKeyShift] = shift;
        host.platform.keysDown[kVirtualKeyControl] = control;
        host.platform.keysDown[kVirtualKeyAlt] = alt;
    }
};

}  // namespace

TEST(RouteInput, ModifiersMustMatchExactly)
{
    struct Case { const char* options; bool shift; bool control; bool alt; bool fires; };
    const Case cases[] = {
        {"", false, false, false, true},
        {"", true, false, false, false},
        {"", false, true, false, false},
        {",SHIFT", true, false, false, true},
        {",SHIFT", false, false, false, false},
        {",SHIFT", true, true, false, false},
        {",SHIFT,CONTROL", true, true, false, true},
        {",CONTROL,SHIFT", true, true, true, false},
        {",ALT", false, false, true, true},
    };
    for (const Case& c : cases) {
        Router r(std::string("ToggleFlyBy=F1") + c.options);
        r.Hold(c.shift, c.control, c.alt);
        EXPECT_EQ(c.fires ? 1 : 0, r.KeyDown(kF1)) << c.options << c.shift << c.control << c.alt;
        EXPECT_EQ(c.fires ? 1 : 0, r.m.settings.FlyByActive) << c.options;
        // The release of a key pressed with Alt goes on to the host (see below).
        EXPECT_EQ(c.fires && !c.alt ? 1 : 0, r.KeyUp(kF1)) << c.options;
    }
}

TEST(RouteInput, AnInverseBindingNeverFires)
{
    Router r("ToggleFlyBy=F1,INVERSE\nToggleBuffeting=F1,SHIFT,INVERSE\n");
    for (int mask = 0; mask < 8; ++mask) {
        r.Hold((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0);
        EXPECT_EQ(0, r.KeyDown(kF1));
        EXPECT_EQ(0, r.KeyUp(kF1));
    }
    EXPECT_EQ(0, r.m.settings.FlyByActive);
    EXPECT_EQ(0, r.m.settings.BuffetTurbOn);
}

TEST(RouteInput, AutoRepeatWithAndWithoutDouble)
{
    {  // every press runs the command, the release is swallowed
        Router r("ToggleFlyBy=F1\n");
        const int flips[] = {1, 0, 1};
        for (int expected : flips) {
            EXPECT_EQ(1, r.KeyDown(kF1));
            EXPECT_EQ(expected, r.m.settings.FlyByActive);
        }
        EXPECT_EQ(1, r.KeyUp(kF1));
        EXPECT_EQ(1, r.m.settings.FlyByActive);
        EXPECT_EQ(0, r.KeyUp(kF1));  // a release with nothing pressed passes on
    }
    {  // DOUBLE: on at the press, repeats swallowed, back at the release
        Router r("ToggleFlyBy=F1,DOUBLE\n");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(1, r.KeyDown(kF1));
            EXPECT_EQ(1, r.m.settings.FlyByActive);
        }
        EXPECT_EQ(1, r.KeyUp(kF1));
        EXPECT_EQ(0, r.m.settings.FlyByActive);
        EXPECT_EQ(0, r.KeyUp(kF1));
    }
}

TEST(RouteInput, HeldPilotCommands)
{
    {  // DOUBLE: the flag is set exactly while the key is held
        Router r("PilotForward=W,DOUBLE\n");
        r.KeyDown('W');
        EXPECT_EQ(1, r.m.pilot.held.PilotForward);
        r.KeyDown('W');
        EXPECT_EQ(1, r.m.pilot.held.PilotForward);
        r.KeyUp('W');
        EXPECT_EQ(0, r.m.pilot.held.PilotForward);
    }
    {  // without: a tap sets it, the next tap clears it
        Router r("PilotForward=W\n");
        r.KeyDown('W');
        r.KeyUp('W');
        EXPECT_EQ(1, r.m.pilot.held.PilotForward);
        r.KeyDown('W');
        r.KeyUp('W');
        EXPECT_EQ(0, r.m.pilot.held.PilotForward);
    }
    {  // every held command flips its own flag, and only with a pilot view
        Router r("PilotBackward=A PilotStepRight=B PilotStepLeft=C PilotHeadRight=D PilotHeadLeft=E PilotHeadUp=F "
                 "PilotHeadDown=G PilotTiltRight=H PilotTiltLeft=I PilotCrouch=J PilotUp=K PilotDown=L\n");
        std::int32_t HeldCommands::*flags[] = {
            &HeldCommands::PilotBackward,  &HeldCommands::PilotStepRight, &HeldCommands::PilotStepLeft,
            &HeldCommands::PilotHeadRight, &HeldCommands::PilotHeadLeft,  &HeldCommands::PilotHeadUp,
            &HeldCommands::PilotHeadDown,  &HeldCommands::PilotTiltRight, &HeldCommands::PilotTiltLeft,
            &HeldCommands::PilotCrouch,    &HeldCommands::PilotUp,        &HeldCommands::PilotDown,
        };
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(1, r.KeyDown('A' + i));
            r.KeyUp('A' + i);
            for (int j = 0; j < 12; ++j) EXPECT_EQ(j <= i ? 1 : 0, r.m.pilot.held.*flags[j]) << i << " " << j;
        }
    }
}

TEST(RouteInput, PilotCommandsNeedAViewThePilotDrives)
{
    struct Case { std::int32_t kind; bool handled; };
    const Case cases[] = {
        {kViewKindVirtualCockpit, true}, {kViewKindSpot, true},    {kViewKindWalking, true},
        {kViewKindCockpit, false},       {kViewKindOther3d, false},
    };
    for (const Case& c : cases) {
        Router r("PilotForward=W ToggleMouseLook=L\n");
        r.scene.SetViewKind(c.kind);
        EXPECT_EQ(c.handled ? 1 : 0, r.KeyDown('W')) << c.kind;
        EXPECT_EQ(c.handled ? 1 : 0, r.m.pilot.held.PilotForward) << c.kind;
        EXPECT_EQ(c.handled ? 1 : 0, r.KeyDown('L')) << c.kind;
        EXPECT_EQ(c.handled ? 1 : 0, r.m.pilot.mouse.mouseLook) << c.kind;
    }
    {  // no view at all: the keys pass to the host and nothing is left pressed
        Router r("PilotForward=W\n");
        r.m.pilot.host = HostModuleTable{};
        EXPECT_EQ(0, r.KeyDown('W'));
        EXPECT_EQ(0, r.KeyUp('W'));
        EXPECT_EQ(0, r.m.keyBindings.items[0].active);
    }
}

TEST(RouteInput, PilotCommandsOnlyWithTheInternalViewOn)
{
    Router r("PilotForward=W\nPilotHeadLeft=H,DOUBLE\nToggleMouseLook=L\nToggleFlyBy=F1\n");
    r.m.settings.InternalViewActive = 0;
    EXPECT_EQ(0, r.KeyDown('W')) << "a tap would leave the walk on for when the view comes on";
    EXPECT_EQ(0, r.KeyDown('L'));
    EXPECT_EQ(0, r.m.pilot.held.PilotForward);
    EXPECT_EQ(0, r.m.pilot.mouse.mouseLook);
    EXPECT_EQ(1, r.KeyDown(kF1)) << "the named commands work as ever";
    // Held with the view on, released after it went off: the release still ends it.
    r.m.settings.InternalViewActive = 1;
    EXPECT_EQ(1, r.KeyDown('H'));
    r.m.settings.InternalViewActive = 0;
    EXPECT_EQ(1, r.KeyUp('H'));
    EXPECT_EQ(0, r.m.pilot.held.PilotHeadLeft);
}

TEST(RouteInput, MouseModeTogglesForgetTheCursorWhenSwitchedOff)
{
    Router r("ToggleMouseLook=L ToggleMouseMove=M\n");
    r.m.pilot.mouse.lastCursor[0] = 10;
    r.m.pilot.mouse.lastCursor[1] = 20;
    r.KeyDown('L');
    r.KeyDown('M');
    EXPECT_EQ(1, r.m.pilot.mouse.mouseLook);
    EXPECT_EQ(1, r.m.pilot.mouse.mouseMove);
    EXPECT_EQ(10, r.m.pilot.mouse.lastCursor[0]);
    r.KeyDown('L');
    EXPECT_EQ(0, r.m.pilot.mouse.mouseLook);
    EXPECT_EQ(0, r.m.pilot.mouse.lastCursor[0]);
    EXPECT_EQ(0, r.m.pilot.mouse.lastCursor[1]);
}

TEST(RouteInput, OneInputRunsEveryMatchingBindingInOrder)
{
    Router r("ToggleFlyBy=F1 Unknown=F1 PilotForward=F1 ToggleFlyBy=F1,SHIFT\n");
    EXPECT_EQ(1, r.KeyDown(kF1));
    EXPECT_EQ(1, r.m.settings.FlyByActive);
    EXPECT_EQ(1, r.m.pilot.held.PilotForward);
    // The binding no handler knows consumed nothing and changed nothing.
    EXPECT_EQ(0, r.m.keyBindings.items[1].active);
    EXPECT_EQ(0, r.m.keyBindings.items[1].rearm);
    EXPECT_EQ(0, r.m.keyBindings.items[3].active);

    Router unknown("Unknown=F1 ButtonClickLeft=MOUSE_BUTTON_0\n");
    EXPECT_EQ(0, unknown.KeyDown(kF1));
    EXPECT_EQ(0, unknown.Send(kMsgLButtonDown));
}

TEST(RouteInput, CommandsThatReportNotHandledLeaveTheBindingIdle)
{
    Router r("Setup=F1,DOUBLE\n");
    EXPECT_EQ(0, r.KeyDown(kF1));
    EXPECT_EQ(0, r.m.keyBindings.items[0].active);
    EXPECT_EQ(0, r.KeyUp(kF1));

    // Without a command handler only the pilot commands work.
    Router early("ToggleFlyBy=F1 PilotForward=F2\n");
    early.m.router.commandHandler = nullptr;
    EXPECT_EQ(0, early.KeyDown(kF1));
    EXPECT_EQ(0, early.m.settings.FlyByActive);
    EXPECT_EQ(1, early.KeyDown(kF1 + 1));
}

TEST(RouteInput, ALostReleaseIsRecoveredAtTheNextPress)
{
    {  // without DOUBLE the next press runs the command again
        Router r("ToggleFlyBy=F1\n");
        r.KeyDown(kF1);
        EXPECT_EQ(1, r.KeyDown(kF1));
        EXPECT_EQ(0, r.m.settings.FlyByActive);
    }
    {  // with DOUBLE the next press is swallowed and its release runs the command
        Router r("ToggleFlyBy=MOUSE_BUTTON_0,DOUBLE\n");
        r.Send(kMsgLButtonDown);
        r.m.settings.InternalViewActive = 0;
        EXPECT_EQ(0, HandleHostMessage(r.m, kViewWindow, kMsgLButtonUp, 0, 0));  // the release never arrives
        r.m.settings.InternalViewActive = 1;
        EXPECT_EQ(1, r.Send(kMsgLButtonDown));
        EXPECT_EQ(1, r.m.settings.FlyByActive);
        EXPECT_EQ(1, r.Send(kMsgLButtonUp));
        EXPECT_EQ(0, r.m.settings.FlyByActive);
    }
}

TEST(RouteInput, AReleaseEndsItsPressWhateverTheModifiersAreByThen)
{
    // Each binding is pressed with its own modifiers; the modifiers then
    // change (let go first, or another one added) before the key is released.
    struct Case {
        const char* entry;
        std::uint32_t pressMask;
        std::uint32_t releaseMask;
    };
    const Case cases[] = {
        {"PilotForward=UP,CONTROL,DOUBLE", kBindingControl, 0},
        {"PilotForward=UP,CONTROL,DOUBLE", kBindingControl, kBindingControl | kBindingShift},
        {"PilotForward=UP,SHIFT,CONTROL,DOUBLE", kBindingShift | kBindingControl, kBindingShift},
        {"PilotForward=UP,SHIFT,CONTROL,DOUBLE", kBindingShift | kBindingControl, kBindingControl},
        {"PilotForward=UP,ALT,DOUBLE", kBindingAlt, 0},
        {"PilotForward=UP,DOUBLE", 0, kBindingShift},
    };
    for (const Case& c : cases) {
        Router r(std::string(c.entry) + "\n");
        r.Hold((c.pressMask & kBindingShift) != 0, (c.pressMask & kBindingControl) != 0, (c.pressMask & kBindingAlt) != 0);
        EXPECT_EQ(1, r.KeyDown(kVirtualKeyUp)) << c.entry;
        EXPECT_EQ(1, r.m.pilot.held.PilotForward) << c.entry;
        r.Hold((c.releaseMask & kBindingShift) != 0, (c.releaseMask & kBindingControl) != 0,
               (c.releaseMask & kBindingAlt) != 0);
        EXPECT_EQ((c.pressMask & kBindingAlt) != 0 ? 0 : 1, r.KeyUp(kVirtualKeyUp)) << c.entry << " " << c.releaseMask;
        EXPECT_EQ(0, r.m.pilot.held.PilotForward) << c.entry << " " << c.releaseMask;
        EXPECT_EQ(0, r.m.keyBindings.items[0].active) << c.entry;
    }
    {  // a named command held with DOUBLE, and a tap's release swallowed whatever the modifiers
        Router r("ToggleFlyBy=F1,SHIFT,DOUBLE\nToggleBuffeting=F2,CONTROL\n");
        r.Hold(true, false, false);
        r.KeyDown(kF1);
        r.Hold(false, true, false);
        r.KeyDown(kF1 + 1);
        EXPECT_EQ(1, r.m.settings.FlyByActive);
        r.Hold(false, false, false);
        EXPECT_EQ(1, r.KeyUp(kF1));
        EXPECT_EQ(0, r.m.settings.FlyByActive);
        EXPECT_EQ(1, r.KeyUp(kF1 + 1));
        EXPECT_EQ(1, r.m.settings.BuffetTurbOn);
    }
    {  // a release ends only what a press of the same input started
        Router r("PilotForward=UP,CONTROL,DOUBLE\nPilotBackward=DOWN,CONTROL,DOUBLE\n");
        r.Hold(false, true, false);
        r.KeyDown(kVirtualKeyUp);
        r.Hold(false, false, false);
        EXPECT_EQ(0, r.KeyUp(kVirtualKeyDown));
        EXPECT_EQ(1, r.m.pilot.held.PilotForward);
        EXPECT_EQ(0, r.m.pilot.held.PilotBackward);
        EXPECT_EQ(0, r.KeyDown(kVirtualKeyUp));  // an auto-repeat without Ctrl is not the binding's
        EXPECT_EQ(1, r.KeyUp(kVirtualKeyUp));
        EXPECT_EQ(0, r.m.pilot.held.PilotForward);
        EXPECT_EQ(0, r.KeyUp(kVirtualKeyUp));  // and a second release passes on
    }
}

TEST(RouteInput, AHeldPilotCommandEndsAtItsReleaseInAnyView)
{
    // Pressed in the walker's or the cockpit's view, released after the view
    // changed to one the pilot does not drive: the command still ends.
    Router r("PilotForward=UP,CONTROL,DOUBLE\nToggleMouseLook=MOUSE_BUTTON_2,DOUBLE\n");
    r.Hold(false, true, false);
    r.KeyDown(kVirtualKeyUp);
    r.Hold(false, false, false);
    r.Send(kMsgMButtonDown);
    EXPECT_EQ(1, r.m.pilot.held.PilotForward);
    EXPECT_EQ(1, r.m.pilot.mouse.mouseLook);
    r.scene.SetViewKind(kViewKindCockpit);
    EXPECT_EQ(1, r.KeyUp(kVirtualKeyUp));
    EXPECT_EQ(1, r.Send(kMsgMButtonUp));
    EXPECT_EQ(0, r.m.pilot.held.PilotForward);
    EXPECT_EQ(0, r.m.pilot.mouse.mouseLook);
    EXPECT_EQ(0, r.KeyDown(kVirtualKeyUp));  // a new press still needs a pilot view
}

TEST(RouteInput, LosingTheFocusReleasesEveryHeldCommand)
{
    struct Case {
        const char* what;
        WindowHandle window;
        std::uint32_t message;
        std::uintptr_t wParam;
        bool releases;
    };
    const Case cases[] = {
        {"the main window's focus to a dialog", kMainWindow, kMsgKillFocus, kDialogWindow, true},
        {"the view window's focus to nothing", kViewWindow, kMsgKillFocus, 0, true},
        {"another program active", kMainWindow, kMsgActivateApp, 0, true},
        {"the focus from the main window to a view", kMainWindow, kMsgKillFocus, kViewWindow, false},
        {"the focus from a view to the main window", kViewWindow, kMsgKillFocus, kMainWindow, false},
        {"a dialog's own focus", kDialogWindow, kMsgKillFocus, 0, false},
        {"this program active again", kMainWindow, kMsgActivateApp, 1, false},
    };
    for (const Case& c : cases) {
        Router r("PilotForward=UP,CONTROL,DOUBLE\nPilotHeadLeft=H\nToggleMouseLook=MOUSE_BUTTON_2,DOUBLE\n"
                 "ToggleFlyBy=F1,DOUBLE\n");
        r.Hold(false, true, false);
        r.KeyDown(kVirtualKeyUp);
        r.Hold(false, false, false);
        r.KeyDown('H');
        r.KeyUp('H');  // a tap: the head turns on until the next tap
        r.Send(kMsgMButtonDown);
        r.KeyDown(kF1);
        EXPECT_EQ(0, HandleHostMessage(r.m, c.window, c.message, c.wParam, 0)) << c.what;
        const int held = c.releases ? 0 : 1;
        EXPECT_EQ(held, r.m.pilot.held.PilotForward) << c.what;
        EXPECT_EQ(held, r.m.pilot.held.PilotHeadLeft) << c.what;
        EXPECT_EQ(held, r.m.pilot.mouse.mouseLook) << c.what;
        EXPECT_EQ(held, r.m.settings.FlyByActive) << c.what;
        EXPECT_EQ(c.releases ? 0u : kViewWindow, r.host.platform.capture) << c.what;
        for (int i = 0; i < BindingCount(r.m.keyBindings); ++i) {
            EXPECT_EQ(i == 1 ? 0 : held, r.m.keyBindings.items[i].active) << c.what << " " << i;
        }
        // The releases that come later find nothing to end and pass on.
        EXPECT_EQ(c.releases ? 0 : 1, r.KeyUp(kVirtualKeyUp)) << c.what;
        EXPECT_EQ(0, r.m.pilot.held.PilotForward) << c.what;
    }
}

TEST(RouteInput, SystemKeysAreRoutedSoAltAndF10BindingsFire)
{
    constexpr std::uintptr_t kF10 = 121;
    for (const std::int32_t internalView : {0, 1}) {
        Router r("ToggleFlyBy=B,ALT\nToggleBuffeting=F10\nPilotForward=UP,ALT,DOUBLE\n");
        r.m.settings.InternalViewActive = internalView;
        r.Hold(false, false, true);
        EXPECT_EQ(1, HandleHostMessage(r.m, kMainWindow, kMsgSysKeyDown, 'B', 0)) << internalView;
        EXPECT_EQ(0, HandleHostMessage(r.m, kMainWindow, kMsgSysKeyUp, 'B', 0)) << internalView;  // passed on
        EXPECT_EQ(1, r.m.settings.FlyByActive) << internalView;
        // A pilot command, with the internal view on (off, it is the host's key).
        EXPECT_EQ(internalView, HandleHostMessage(r.m, kViewWindow, kMsgSysKeyDown, kVirtualKeyUp, 0)) << internalView;
        EXPECT_EQ(internalView, r.m.pilot.held.PilotForward) << internalView;
        r.Hold(false, false, false);  // Alt let go first: the arrow's release is a plain key-up
        EXPECT_EQ(0, HandleHostMessage(r.m, kViewWindow, kMsgKeyUp, kVirtualKeyUp, 0)) << internalView;
        EXPECT_EQ(0, r.m.pilot.held.PilotForward) << internalView;
        EXPECT_EQ(1, HandleHostMessage(r.m, kMainWindow, kMsgSysKeyDown, kF10, 0)) << internalView;
        EXPECT_EQ(1, r.m.settings.BuffetTurbOn) << internalView;
        // Alt itself is bound to nothing and stays the host's (its menu key).
        r.Hold(false, false, true);
        EXPECT_EQ(0, HandleHostMessage(r.m, kMainWindow, kMsgSysKeyDown, kVirtualKeyAlt, 0)) << internalView;
        EXPECT_EQ(0, HandleHostMessage(r.m, kDialogWindow, kMsgSysKeyDown, 'B', 0)) << internalView;
    }
}

TEST(RouteInput, AfterABoundAltKeyTheHostSeesNoLoneAlt)
{
    // The host takes Alt pressed and released with nothing between (as far as
    // it saw) as its menu key. After Alt+B ran a command it saw only Alt go
    // down: Alt's release is kept from it and B's release passed on, in either
    // order, so that it sees a key between and its menu key still works after.
    for (const bool altFirst : {false, true}) {
        Router r("ToggleFlyBy=B,ALT,DOUBLE\n");
        r.Hold(false, false, true);
        EXPECT_EQ(0, r.Send(kMsgSysKeyDown, kVirtualKeyAlt));
        EXPECT_EQ(1, r.Send(kMsgSysKeyDown, 'B'));
        EXPECT_EQ(1, r.m.settings.FlyByActive);
        if (altFirst) {
            r.Hold(false, false, false);
            EXPECT_EQ(1, r.Send(kMsgSysKeyUp, kVirtualKeyAlt)) << altFirst;
            EXPECT_EQ(0, r.Send(kMsgKeyUp, 'B')) << altFirst;
        } else {
            EXPECT_EQ(0, r.Send(kMsgSysKeyUp, 'B')) << altFirst;
            r.Hold(false, false, false);
            EXPECT_EQ(1, r.Send(kMsgKeyUp, kVirtualKeyAlt)) << altFirst;
        }
        EXPECT_EQ(0, r.m.settings.FlyByActive) << altFirst;  // the release still ended the held command
        EXPECT_EQ(0, r.m.keyBindings.items[0].active) << altFirst;
        // Alt alone, or with a key nothing is bound to, stays the host's.
        r.Hold(false, false, true);
        EXPECT_EQ(0, r.Send(kMsgSysKeyDown, kVirtualKeyAlt));
        r.Hold(false, false, false);
        EXPECT_EQ(0, r.Send(kMsgSysKeyUp, kVirtualKeyAlt));
        r.Hold(false, false, true);
        EXPECT_EQ(0, r.Send(kMsgSysKeyDown, 'V'));
        EXPECT_EQ(0, r.Send(kMsgSysKeyUp, 'V'));
        r.Hold(false, false, false);
        EXPECT_EQ(0, r.Send(kMsgKeyUp, kVirtualKeyAlt));
    }
    {  // releases lost to another window are not waited for at the next keys
        Router r("ToggleFlyBy=B,ALT\nToggleBuffeting=C\n");  // C: a key that has nothing to do with Alt
        r.Hold(false, false, true);
        r.Send(kMsgSysKeyDown, 'B');
        EXPECT_EQ(0, r.Send(kMsgSysKeyDown, kVirtualKeyAlt));
        r.Hold(false, false, false);
        EXPECT_EQ(0, r.Send(kMsgSysKeyUp, kVirtualKeyAlt));
        r.Hold(false, false, true);
        EXPECT_EQ(1, r.Send(kMsgSysKeyDown, 'B'));
        EXPECT_EQ(0, HandleHostMessage(r.m, kMainWindow, kMsgActivateApp, 0, 0));
        EXPECT_EQ(0, r.Send(kMsgSysKeyUp, 'B'));
        r.Hold(false, false, false);
        EXPECT_EQ(0, r.Send(kMsgKeyUp, kVirtualKeyAlt));
        EXPECT_EQ(1, r.Send(kMsgKeyDown, 'C'));
        EXPECT_EQ(1, r.Send(kMsgKeyUp, 'C'));
    }
}
