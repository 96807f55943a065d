// The hat look through the whole module: the binding, the frame tick and the
// cockpit view the host shows.
#include <gtest/gtest.h>

#include <string>

#include "host/Messages.h"
#include "host/ViewRecord.h"
#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "module/Commands.h"
#include "module/FrameTick.h"
#include "module/InputRouter.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;
namespace vr = orbisight::view_record;

namespace {

// A running module in the virtual cockpit, one controller with one hat.
struct Cockpit {
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    explicit Cockpit(const std::string& entries)
    {
        host.joysticks.Attach(1);
        host.joysticks[0].hats = 1;
        StartModule(m);
        m.settings.InternalViewActive = 1;
        const std::string text = "[Keyboard]\n" + entries;
        ParseBindings(text.data(), text.size(), "Keyboard", m.keyBindings);
        host.platform.now = 100000;
        for (int i = 0; i < 3; ++i) Tick(1000);  // past the warm-up
    }
    void Tick(std::uint32_t ms = 20)
    {
        host.platform.now += ms;
        FrameTick(m);
    }
    void Ticks(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5); ++i) Tick();
    }
    // The head heading the record holds, in degrees.
    double HeadHeading() { return scene.Record<std::int16_t>(vr::kHeadHeading) / 65536.0 * 360.0; }
};

}  // namespace

TEST(HatLookInTheCockpit, TheHatTurnsTheHeadAndLetGoItGlidesBack)
{
    Cockpit k("HatLook=JOYSTICK_1_POV\n");
    EXPECT_NEAR(0.0, k.HeadHeading(), 0.01);
    k.host.joysticks[0].Push(0, 9000);  // right
    k.Ticks(1.0);
    EXPECT_NEAR(35.0, k.HeadHeading(), 1.0);
    EXPECT_NEAR(35.0, k.m.pilot.hatLook.angles.y, 1.0);
    EXPECT_NEAR(0.0, k.m.pilot.head.headAngles.y, 1e-6) << "the view's own head stays";
    k.host.joysticks[0].Centre(0);
    k.Ticks(0.25);
    EXPECT_NEAR(17.5, k.HeadHeading(), 1.5);
    k.Ticks(0.3);
    EXPECT_NEAR(0.0, k.HeadHeading(), 0.01);

    // Pushed again, up-left this time.
    k.host.joysticks[0].Push(0, 31500);
    k.Ticks(0.5);
    EXPECT_NEAR(-17.5, k.m.pilot.hatLook.angles.y, 1.0);
    EXPECT_NEAR(-17.5, k.m.pilot.hatLook.angles.x, 1.0);
}

TEST(HatLookInTheCockpit, OnlyInTheVirtualCockpitAndOnlyForAHat)
{
    // A spot view: no look round.
    Cockpit k("HatLook=JOYSTICK_1_POV\n");
    k.scene.SetViewKind(kViewKindSpot);
    k.Tick();
    k.host.joysticks[0].Push(0, 9000);
    k.Ticks(0.5);
    EXPECT_EQ(0.0, k.m.pilot.hatLook.angles.y);

    // Bound to a key there is no hat to follow: the key goes on to the host.
    Cockpit key("HatLook=H\n");
    EXPECT_EQ(0, RouteInput(key.m, key.m.hostMainWindow, kMsgKeyDown, 'H', 0));
    key.host.joysticks[0].Push(0, 9000);
    key.Ticks(0.5);
    EXPECT_EQ(0.0, key.m.pilot.hatLook.angles.y);
}
