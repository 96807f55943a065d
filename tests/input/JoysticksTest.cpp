#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "module/Commands.h"
#include "input/Joysticks.h"
#include "module/FrameTick.h"
#include "host/HostInterface.h"
#include "module/Lifecycle.h"
#include "host/Messages.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimJoysticks;
using orbisight::sim::SimScene;

namespace {

using Edge = std::pair<std::uint32_t, std::int32_t>;
constexpr std::uint32_t kDown = kMsgJoystickButtonDown;
constexpr std::uint32_t kUp = kMsgJoystickButtonUp;

// Returns the edges the last poll left in the state, as message and code pairs. It does not poll
// by itself, so the caller has to do that first.
std::vector<Edge> Changes(const JoystickState& joysticks)
{
    JoystickEdge edges[kJoystickEdgeCapacity];
    const int count = CollectJoystickEdges(joysticks, edges, kJoystickEdgeCapacity);
    std::vector<Edge> changes;
    for (int i = 0; i < count; ++i) changes.emplace_back(edges[i].message, edges[i].code);
    return changes;
}

// Controllers opened and acquired (the first read only acquires them), ready
// to report what their buttons do.
struct Controllers {
    SimJoysticks port;
    JoystickState slots{};

    // hats: how many each controller says it has.
    explicit Controllers(int count, const std::vector<int>& hats = {})
    {
        port.Attach(count);
        for (std::size_t i = 0; i < hats.size(); ++i) port[static_cast<int>(i)].hats = hats[i];
        EXPECT_EQ(0, OpenJoysticks(port, slots));
        PollJoysticks(port, slots);
    }

    std::vector<Edge> Read()
    {
        PollJoysticks(port, slots);
        return Changes(slots);
    }
};

}  // namespace

TEST(Joysticks, AChangeIsReportedOnceByTheReadThatSawIt)
{
    Controllers c(1);
    EXPECT_TRUE(c.Read().empty());

    c.port[0].Press(2);
    // An input code is 310, plus 200 for each slot before this one, plus the button counted from
    // zero: button 2 of the first controller gives 310 + 0 + 2 = 312.
    EXPECT_EQ((std::vector<Edge>{{kDown, 312}}), c.Read());
    EXPECT_TRUE(c.Read().empty()) << "held, not pressed again";

    c.port[0].Lift(2);
    EXPECT_EQ((std::vector<Edge>{{kUp, 312}}), c.Read());
    EXPECT_TRUE(c.Read().empty());

    // A press and release between two reads is never seen.
    c.port[0].Press(5);
    c.port[0].Lift(5);
    EXPECT_TRUE(c.Read().empty());

    // Only the high bit counts; changes of one read come in ascending order.
    c.port[0].buttons[9] = 0x7F;
    // 0x7F lacks the high bit, so button 9 stays up, while 0xFF and 0x80 both count as down.
    // Buttons 40 and 1 are set in this order but reported as 311 and then 350.
    c.port[0].buttons[40] = 0xFF;
    c.port[0].buttons[1] = 0x80;
    EXPECT_EQ((std::vector<Edge>{{kDown, 311}, {kDown, 350}}), c.Read());
}

TEST(Joysticks, FourControllersInListingOrderAndTheFifthIgnored)
{
    Controllers c(5);
    EXPECT_EQ(4, c.slots.openCount);
    EXPECT_FALSE(c.port[4].created);
    for (int i = 0; i < 5; ++i) {
        c.port[i].Press(0);
        c.port[i].Press(127);
    }
    // Ordered by slot and then by button. Slot 3 with button 127 gives 310 + 600 + 127 = 1037, the
    // last code here.
    EXPECT_EQ((std::vector<Edge>{{kDown, 310}, {kDown, 437}, {kDown, 510}, {kDown, 637}, {kDown, 710},
                                 {kDown, 837}, {kDown, 910}, {kDown, 1037}}),
              c.Read());
}

TEST(Joysticks, AControllerThatFailsToOpenLeavesItsSlotToTheNext)
{
    // -1: creating the device fails; otherwise the opening step that fails.
    for (int failing = -1; failing <= static_cast<int>(JoystickOpenStep::ButtonObjects); ++failing) {
        SimJoysticks port;
        port.Attach(3);
        if (failing < 0) port[1].createFails = true;
        else port[1].failingStep = failing;
        JoystickState slots{};
        EXPECT_EQ(0, OpenJoysticks(port, slots));
        EXPECT_EQ(2, slots.openCount) << failing;
        EXPECT_FALSE(port[1].created) << "released again: " << failing;
        EXPECT_EQ(0u, slots.slots[2].device);

        PollJoysticks(port, slots);
        port[2].Press(0);
        PollJoysticks(port, slots);
        // Controllers 0 and 2 fill slots 0 and 1 without a gap. The third controller therefore
        // reports 510 and not 710: the code follows the slot, not the place in the listing.
        EXPECT_EQ((std::vector<Edge>{{kDown, 510}}), Changes(slots)) << failing;
    }

    // The steps run in their order, and a failure stops them.
    SimJoysticks port;
    port.Attach(2);
    port[0].failingStep = static_cast<int>(JoystickOpenStep::DataFormat);
    JoystickState slots{};
    OpenJoysticks(port, slots);
    using S = JoystickOpenStep;
    // The first controller stops at its second step and adds two entries; the second controller
    // runs all four.
    EXPECT_EQ((std::vector<S>{S::DeviceInfo, S::DataFormat, S::DeviceInfo, S::DataFormat, S::Capabilities,
                              S::ButtonObjects}),
              port.steps);
}

// A hat's position in hundredths of a degree: each of the eight directions
// takes the eighth of the turn around it; centred, and anything out of the
// turn, is no direction.
TEST(Joysticks, HatPositionsToDirections)
{
    struct Case { std::uint32_t position; int direction; };
    const Case cases[] = {
        {0, 1},          {2249, 1},      {2250, 2},     {4500, 2},      {9000, 3},    {13500, 4},
        {18000, 5},      {22500, 6},     {27000, 7},    {31500, 8},     {33749, 8},   {33750, 1},
        {35999, 1},      {36000, 0},     {0xFFFF, 0},   {0xFFFFFFFF, 0}, {0x1234FFFF, 0}, {40000, 0},
    };
    for (const Case& t : cases) EXPECT_EQ(t.direction, HatDirectionOf(t.position)) << t.position;
}

// Each direction of a hat is a button of its own: pushing the hat presses it
// and the hat as a whole, turning it releases the old direction and presses
// the new one, letting it go releases both.
TEST(Joysticks, AHatGivesItsDirectionsAndItselfAsButtons)
{
    Controllers c(2, {1, 2});
    SimJoysticks& port = c.port;
    EXPECT_TRUE(c.Read().empty()) << "centred";

    port[0].Push(0, 9000);  // right
    EXPECT_EQ((std::vector<Edge>{{kDown, 1100}, {kDown, 1103}}), c.Read());
    EXPECT_EQ(3, JoystickHatDirection(c.slots, 1, 1));
    EXPECT_TRUE(c.Read().empty()) << "held";
    port[0].Push(0, 4500);  // on to up-right
    EXPECT_EQ((std::vector<Edge>{{kUp, 1103}, {kDown, 1102}}), c.Read());
    port[0].Centre(0);
    EXPECT_EQ((std::vector<Edge>{{kUp, 1102}, {kUp, 1100}}), c.Read());
    EXPECT_EQ(0, JoystickHatDirection(c.slots, 1, 1));

    // The second controller's second hat, with a button in the same read:
    // buttons first, then the hats.
    port[1].Push(1, 18000);
    port[1].Press(0);
    EXPECT_EQ((std::vector<Edge>{{kDown, 510}, {kDown, 1150}, {kDown, 1155}}), c.Read());
    EXPECT_EQ(5, JoystickHatDirection(c.slots, 2, 2));
    // Unplugged while pushed: released like its buttons.
    port[1].Unplug();
    EXPECT_EQ((std::vector<Edge>{{kUp, 510}, {kUp, 1155}, {kUp, 1150}}), c.Read());

    // No such controller or hat: no direction.
    EXPECT_EQ(0, JoystickHatDirection(c.slots, 3, 1));
    EXPECT_EQ(0, JoystickHatDirection(c.slots, 0, 1));
    EXPECT_EQ(0, JoystickHatDirection(c.slots, 1, 5));
}

// A controller says how many hats it has; the places of the others in its
// state may read anything, 0 (up) among them, and give no input.
TEST(Joysticks, HatsAControllerDoesNotHaveGiveNothing)
{
    struct Case { const char* name; int hats; std::uint32_t position; };
    const Case cases[] = {
        {"no hat, reading 0", 0, 0},
        {"no hat, reading right", 0, 9000},
        {"one hat, the second reading 0", 1, 0},
        {"a count it cannot give", -5, 0},
        {"a hat centred as 0xFFFF", 1, 0xFFFF},
    };
    for (const Case& t : cases) {
        SimJoysticks port;
        port.Attach(1);
        port[0].hats = t.hats;
        for (int h = 0; h < kControllerHats; ++h) port[0].Push(h, t.position);
        if (t.hats == 1) port[0].Push(0, t.position == 0xFFFF ? 0xFFFF : 0xFFFFFFFF);
        JoystickState slots{};
        OpenJoysticks(port, slots);
        PollJoysticks(port, slots);
        PollJoysticks(port, slots);
        EXPECT_TRUE(Changes(slots).empty()) << t.name;
        EXPECT_EQ(0, JoystickHatDirection(slots, 1, 1)) << t.name;
        EXPECT_EQ(0, JoystickHatDirection(slots, 1, 2)) << t.name;
    }

    // Four hats at most, however many it claims.
    SimJoysticks port;
    port.Attach(1);
    port[0].hats = 9;
    JoystickState slots{};
    OpenJoysticks(port, slots);
    EXPECT_EQ(4, slots.slots[0].hatCount);
}

TEST(Joysticks, WithoutTheInputSystemThereAreNoSlots)
{
    SimJoysticks port;
    port.Attach(2);
    port.startFails = true;
    JoystickState slots{};
    EXPECT_EQ(sim::kSimNoInterface, OpenJoysticks(port, slots));
    EXPECT_EQ(0, slots.openCount);
    EXPECT_EQ(0, PollJoysticks(port, slots));
    EXPECT_EQ(0, port[0].polls);
}

TEST(Joysticks, ASilentControllerIsSkippedAndTheOthersStillRead)
{
    Controllers c(3);
    c.port[0].Press(0);
    c.port[2].Press(0);
    // Brings both buttons to the held state; without this read the unplugging below would have no
    // release to report.
    c.Read();

    // Unplugged with its button held: one acquisition attempt per read, its
    // button counts as released once, and the controllers after it go on.
    c.port[0].Unplug();
    c.port[1].Press(4);
    const int acquires = c.port[0].acquires;
    EXPECT_EQ((std::vector<Edge>{{kUp, 310}, {kDown, 514}}), c.Read());
    EXPECT_EQ(acquires + 1, c.port[0].acquires);
    c.port[2].Lift(0);
    EXPECT_EQ((std::vector<Edge>{{kUp, 710}}), c.Read());
    EXPECT_EQ(acquires + 2, c.port[0].acquires);
    EXPECT_TRUE(c.Read().empty());

    // Back: acquired by the first read, read by the next, still held.
    c.port[0].PlugBack();
    EXPECT_TRUE(c.Read().empty());
    EXPECT_EQ((std::vector<Edge>{{kDown, 310}}), c.Read());

    // A state that cannot be read: the error is reported, the rest still read.
    c.port[1].readFails = true;
    c.port[2].Press(1);
    // Polls directly because Read drops the return value. Button 4 of the second controller was
    // still held, so the failed read releases it as 514.
    EXPECT_EQ(sim::kSimInputLost, PollJoysticks(c.port, c.slots));
    EXPECT_EQ((std::vector<Edge>{{kUp, 514}, {kDown, 711}}), Changes(c.slots));
}

TEST(Joysticks, AReadThatOnlyReacquiresRepeatsNoChange)
{
    Controllers c(1);
    c.port[0].Press(3);
    EXPECT_EQ((std::vector<Edge>{{kDown, 313}}), c.Read());
    // Lost and at once taken back: the held button stays held, nothing is repeated.
    c.port[0].acquired = false;
    EXPECT_TRUE(c.Read().empty());
    EXPECT_TRUE(c.Read().empty());
}

TEST(Joysticks, TheCaptureDialogGetsTheChangesAsPostedMessages)
{
    SimHost host;
    host.joysticks.Attach(2);
    Module& m = host.module;
    OpenJoysticks(*m.controllers, m.joysticks);
    host.joysticks[1].Press(6);
    PollJoysticks(*m.controllers, m.joysticks);  // the dialog reads twice when it opens
    PollJoysticks(*m.controllers, m.joysticks);
    host.joysticks[0].Press(0);
    // Polls by itself: no read comes between the press above and this call, yet the press is
    // posted. Button 6 was already seen by the second read before it, so it is no longer a change.
    PostJoystickEdges(*m.controllers, m.joysticks, host.platform, 0x4242);
    ASSERT_EQ(1u, host.platform.posted.size()) << "no press for a button already held";
    EXPECT_EQ(0x4242u, host.platform.posted[0].window);
    EXPECT_EQ(kDown, host.platform.posted[0].message);
    EXPECT_EQ(310u, host.platform.posted[0].wParam);
    EXPECT_EQ(0, host.platform.posted[0].lParam);

    host.joysticks[1].Lift(6);
    PostJoystickEdges(*m.controllers, m.joysticks, host.platform, 0x4242);
    ASSERT_EQ(2u, host.platform.posted.size());
    EXPECT_EQ(kUp, host.platform.posted[1].message);
    EXPECT_EQ(516u, host.platform.posted[1].wParam);
}

namespace {

// A running module in the virtual cockpit with the controllers attached and
// the bindings of a file text.
struct Running {
    // The scene and the reference m are initialised from host, so host has to be declared before
    // them.
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    Running(int controllers, const std::string& entries, int hats = 0)
    {
        host.joysticks.Attach(controllers);
        for (int i = 0; i < controllers; ++i) host.joysticks[i].hats = hats;
        StartModule(m);
        m.settings.InternalViewActive = 1;
        m.keyBindings.count = 0;  // the bindings below, not a first start's
        const std::string text = "[Keyboard]\n" + entries;
        ParseBindings(text.data(), text.size(), "Keyboard", m.keyBindings);
        ScanHostModules(host.memory, m.pilot.host);
        m.router.commandHandler = DispatchCommand;
        Tick();
    }

    void Tick()
    {
        PollJoysticks(*m.controllers, m.joysticks);
        DispatchJoystickEdges(m);
    }
};

}  // namespace

TEST(Joysticks, ABoundButtonRunsItsCommandOncePerPress)
{
    Running r(1, "ToggleFlyBy=JOYSTICK_1_BUTTON_3\n");
    const int before = r.m.settings.FlyByActive;
    // Bindings count controllers and buttons from one and the simulated port counts from zero, so
    // Press(2) is BUTTON_3.
    r.host.joysticks[0].Press(2);
    r.Tick();
    r.Tick();
    EXPECT_EQ(1 - before, r.m.settings.FlyByActive);
    r.host.joysticks[0].Lift(2);
    r.Tick();
    EXPECT_EQ(1 - before, r.m.settings.FlyByActive);
    r.host.joysticks[0].Press(2);
    r.Tick();
    EXPECT_EQ(before, r.m.settings.FlyByActive);
}

// Bound like a button: a DOUBLE binding on a hat direction holds its command
// while the hat is pushed that way, and a plain one runs once per push.
TEST(Joysticks, AHatDirectionBindsLikeAButton)
{
    Running r(1, "PilotHeadRight=JOYSTICK_1_POV_RIGHT,DOUBLE\nToggleFlyBy=JOYSTICK_1_POV_DOWN\n", 1);
    const int flyBy = r.m.settings.FlyByActive;
    r.host.joysticks[0].Push(0, 9000);
    r.Tick();
    EXPECT_EQ(1, r.m.pilot.held.PilotHeadRight);
    r.Tick();
    EXPECT_EQ(1, r.m.pilot.held.PilotHeadRight) << "held";
    r.host.joysticks[0].Push(0, 13500);  // down-right: neither binding
    r.Tick();
    EXPECT_EQ(0, r.m.pilot.held.PilotHeadRight);
    r.host.joysticks[0].Push(0, 18000);
    r.Tick();
    r.Tick();
    EXPECT_EQ(1 - flyBy, r.m.settings.FlyByActive);
    r.host.joysticks[0].Centre(0);
    r.Tick();
    EXPECT_EQ(1 - flyBy, r.m.settings.FlyByActive);
    EXPECT_EQ(0, r.m.pilot.held.PilotHeadRight);
}

TEST(Joysticks, AHeldDoubleBindingEndsWhenItsControllerGoesAway)
{
    Running r(2, "PilotHeadLeft=JOYSTICK_2_BUTTON_1,DOUBLE\n");
    r.host.joysticks[1].Press(0);
    r.Tick();
    EXPECT_EQ(1, r.m.pilot.held.PilotHeadLeft);
    r.Tick();
    EXPECT_EQ(1, r.m.pilot.held.PilotHeadLeft);
    r.host.joysticks[1].Unplug();
    r.Tick();
    EXPECT_EQ(0, r.m.pilot.held.PilotHeadLeft);
    r.Tick();
    EXPECT_EQ(0, r.m.pilot.held.PilotHeadLeft);
}

TEST(Joysticks, AHeldDoubleBindingEndsAtUnloadBeforeTheSettingsAreSaved)
{
    Running r(1, "ToggleFlyBy=JOYSTICK_1_BUTTON_2,DOUBLE\n");
    r.m.settings.FlyByActive = 0;
    r.host.joysticks[0].Press(1);
    r.Tick();
    EXPECT_EQ(1, r.m.settings.FlyByActive);
    // Unloading runs the release half of the held binding, which toggles the setting from 1 back
    // to 0. Were the settings saved before that, the registry would hold 1.
    StopModule(r.m);
    EXPECT_EQ(0, r.m.settings.FlyByActive);
    EXPECT_EQ("0", r.host.registry.Text(kSettingsKeyPath, "FlyByActive"));
    EXPECT_EQ(0, r.host.joysticks.OpenDevices());
    EXPECT_EQ(1, r.host.joysticks[0].unacquires);
    EXPECT_EQ(1, r.host.joysticks.stops);
    EXPECT_EQ(0, r.m.joysticks.openCount);
}
