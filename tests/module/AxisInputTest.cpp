// Joystick axes through the whole module: the binding, the frame tick and the
// cockpit view the host shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/ViewRecord.h"
#include "input/Bindings.h"
#include "math/WalkingGeo.h"
#include "module/Commands.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "pilot/MouseControl.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;
namespace vr = orbisight::view_record;

namespace {

constexpr int kX = 0, kY = 1, kSlider = 6;
constexpr std::int32_t kMiddle = 32768;

// A running module in the virtual cockpit with one controller, its axes
// resting where `rest` says before the first read.
struct Cockpit {
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    explicit Cockpit(const std::string& entries, std::int32_t rest = kMiddle)
    {
        host.joysticks.Attach(1);
        for (std::int32_t& a : host.joysticks[0].axes) a = rest;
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
    void Move(int axis, std::int32_t value, double seconds = 0.1)
    {
        host.joysticks[0].Move(axis, value);
        Ticks(seconds);
    }
    double HeadHeading() { return scene.Record<std::int16_t>(vr::kHeadHeading) / 65536.0 * 360.0; }
    double Zoom() { return scene.Record<std::int16_t>(vr::kZoom) / 64.0; }
};

}  // namespace

TEST(AxesInTheCockpit, ALeverEndToEndGivesTheZoomRangeOnceMoved)
{
    Cockpit k("ZoomAxis=JOYSTICK_1_SLIDER_1\n", 60000);
    const double before = k.Zoom();
    EXPECT_NEAR(before, k.m.pilot.head.zoom, 1e-9);
    k.Ticks(1.0);
    EXPECT_EQ(before, k.Zoom()) << "a lever resting where it was found zooms nothing";

    k.Move(kSlider, kAxisLeast);
    EXPECT_NEAR(kLeastZoom, k.Zoom(), 1.0 / 64);
    k.Move(kSlider, kAxisGreatest);
    EXPECT_EQ(kGreatestZoom, k.Zoom()) << "the very end, not a step short of it";
    k.Move(kSlider, kMiddle);
    EXPECT_NEAR(2.83, k.Zoom(), 0.02) << "half way, half the ratio: 0.25 x 128^0.5";
}

TEST(AxesInTheCockpit, TheWheelTakesTheZoomOverUntilTheLeverMovesAgain)
{
    Cockpit k("ZoomAxis=JOYSTICK_1_SLIDER_1,INVERSE\n");
    k.Move(kSlider, kAxisGreatest);
    EXPECT_NEAR(kLeastZoom, k.Zoom(), 1.0 / 64) << "inverted";
    ApplyWheel(k.m.pilot, kViewKindVirtualCockpit, 5.0, false);
    k.Ticks(0.5);
    EXPECT_NEAR(kLeastZoom * 2.0, k.Zoom(), 1.0 / 64) << "the wheel's zoom holds while the lever rests";
    k.Move(kSlider, kAxisGreatest - 2000);
    EXPECT_NEAR(0.29, k.Zoom(), 1.0 / 64) << "the lever moved: its zoom again";
}

TEST(AxesInTheCockpit, AnAbsoluteStickTurnsTheLookAndLetGoBringsItBack)
{
    Cockpit k("HeadYawAxis=JOYSTICK_1_AXIS_X\nHeadPitchAxis=JOYSTICK_1_AXIS_Y\n");
    k.Move(kX, kAxisGreatest);
    EXPECT_NEAR(135.0, k.HeadHeading(), 0.1) << "full right: the yaw range";
    EXPECT_NEAR(0.0, k.m.pilot.head.headAngles.y, 1e-6) << "the view's own head stays";
    k.Move(kY, kAxisGreatest);
    EXPECT_NEAR(-80.0, k.m.pilot.axisLook.angles.x, 0.01) << "pulled back: looks up by the pitch range";
    k.m.settings.AxisYawRange = 90.0;
    k.Move(kX, 16384);
    EXPECT_NEAR(-45.0, k.HeadHeading(), 0.1) << "half left, with the range the user set";
    k.Move(kX, kMiddle);
    k.Move(kY, kMiddle);
    EXPECT_NEAR(0.0, k.HeadHeading(), 0.01);
    EXPECT_NEAR(0.0, k.m.pilot.axisLook.angles.x, 0.01);
}

TEST(AxesInTheCockpit, AStickDrivesNothingUntilMovedAndAZoneHoldsItStill)
{
    // Off-centre at rest from the start: nothing turns.
    Cockpit k("HeadYawAxis=JOYSTICK_1_AXIS_X,NZ10\nHeadPitchAxis=JOYSTICK_1_AXIS_Y,RATE\n", 50000);
    k.Ticks(1.0);
    EXPECT_EQ(0.0, k.HeadHeading());
    EXPECT_EQ(0.0, k.m.pilot.head.headAngles.x);
    // Moved, then resting near the middle with its jitter: the zone holds it.
    k.Move(kX, kAxisGreatest);
    for (const std::int32_t jitter : {kMiddle + 2500, kMiddle - 3000, kMiddle + 1200, kMiddle - 2000}) {
        k.Move(kX, jitter);
        EXPECT_EQ(0.0, k.m.pilot.axisLook.angles.y) << jitter;
    }
}

TEST(AxesInTheCockpit, ARateStickTurnsTheHeadOnAndKeysWinWhileHeld)
{
    Cockpit k("HeadYawAxis=JOYSTICK_1_AXIS_X,RATE\n");
    k.Move(kX, 49152, 1.0);  // half right for a second, at 90 degrees a second full
    EXPECT_NEAR(45.0, k.m.pilot.head.headAngles.y, 1.5);
    k.Move(kX, kMiddle, 1.0);
    EXPECT_NEAR(45.0, k.m.pilot.head.headAngles.y, 1.5) << "let go, the head stays where it turned";
    EXPECT_NEAR(k.m.pilot.head.headAngles.y, k.HeadHeading(), 0.01);

    // A head key held: the key turns the head alone.
    k.Move(kX, kAxisGreatest, 0.02);
    const double at = k.m.pilot.head.headAngles.y;
    k.m.pilot.held.PilotHeadLeft = 1;
    k.Ticks(1.0);
    EXPECT_NEAR(at - 35.0, k.m.pilot.head.headAngles.y, 1.0) << "the key's own rate, the stick's not added";
    k.m.pilot.held.PilotHeadLeft = 0;
    k.Ticks(1.0);
    EXPECT_NEAR(at - 35.0 + 90.0, k.m.pilot.head.headAngles.y, 2.0) << "the key let go: the stick again";
}

TEST(AxesInTheCockpit, AControllerThatStopsAnsweringEndsItsLook)
{
    Cockpit k("HeadYawAxis=JOYSTICK_1_AXIS_X\n");
    k.Move(kX, kAxisGreatest);
    EXPECT_NEAR(135.0, k.HeadHeading(), 0.1);
    k.host.joysticks[0].Unplug();
    k.Ticks(0.2);
    EXPECT_NEAR(0.0, k.HeadHeading(), 0.01);
    k.host.joysticks[0].PlugBack();
    k.Ticks(0.5);
    EXPECT_NEAR(0.0, k.HeadHeading(), 0.01) << "back, it drives again only once moved";
    k.Move(kX, kAxisGreatest - 5000);
    EXPECT_GT(k.HeadHeading(), 100.0);
}

// The free camera's sticks, through the bindings and the frame: nothing until
// the camera is out and the stick moved after it came out, then the stick's
// share of the camera's speed, with the binding's dead zone and inversion.
TEST(AxesInTheCockpit, FreeCameraSticksFlyItOnlyOnceMovedWhileItIsOut)
{
    Cockpit k("FreeCameraMoveAxis=JOYSTICK_1_AXIS_Y\nFreeCameraTurnAxis=JOYSTICK_1_AXIS_X,NZ10,INVERSE\n");
    k.m.settings.FreeCameraSpeed = 10.0;
    k.Move(kY, kAxisLeast);  // pushed before the camera is out
    const auto toggle = [&k] {
        KeyBinding b{};
        std::snprintf(b.command, sizeof b.command, "ToggleFreeCamera");
        DispatchCommand(k.m, b);
    };
    toggle();
    k.Ticks(0.5);
    const FreeCameraPose start = k.m.pilot.freeCamera.pose;
    k.Ticks(1.0);
    EXPECT_EQ(start.eye.latitudeDeg, k.m.pilot.freeCamera.pose.eye.latitudeDeg)
        << "held forward since before the start: not moved, flies nothing";

    k.Move(kY, kMiddle, 0.02);
    k.Move(kX, kMiddle - 3000);  // within the dead zone
    const FreeCameraPose centred = k.m.pilot.freeCamera.pose;
    k.Move(kY, 16384, 1.0);  // half forward for a second
    const Vector3 flown = GeoToLocal(k.m.pilot.freeCamera.pose.eye, centred.eye);
    EXPECT_NEAR(5.0, std::hypot(flown.x, flown.z), 0.3) << "half the camera's 10 m/s";
    EXPECT_NEAR(centred.heading, k.m.pilot.freeCamera.pose.heading, 1e-9) << "the turn stick rests in its zone";

    k.Move(kY, kMiddle, 0.02);
    k.Move(kX, kAxisLeast, 1.0);  // full left, inverted: a turn right
    EXPECT_NEAR(centred.heading + 90.0, k.m.pilot.freeCamera.pose.heading, 2.0);

    toggle();
    k.Ticks(0.2);
    const FreeCameraPose after = k.m.pilot.freeCamera.pose;
    k.Ticks(0.5);
    EXPECT_EQ(after.heading, k.m.pilot.freeCamera.pose.heading) << "the camera in: its sticks drive nothing";
}
