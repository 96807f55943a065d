/*
 * Checks the head angles that keep a fixed ground point in view, how that point is picked, how the
 * look-at view and traffic tracking switch each other off, and the raised eye of tower mode. The
 * angle tests call the padlock directly or through one camera step, on flight states made by hand.
 * The tower tests run whole frames on a simulated host instead, because the eye position and the
 * end of the mode at lift-off show only after a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "module/ViewOutput.h"
#include "module/FrameTick.h"
#include "simhost/SimScene.h"
#include "tests/cameras/CameraFixture.h"

using namespace orbisight;
using namespace orbisight::sim;
using orbisight::test::Around;
using orbisight::test::Flying;

namespace {

// Runs one padlock update on fresh settings. An update that returns 0 comes back as NaN, which
// fails a near comparison, so a padlock that did nothing cannot pass for one that gave angles.
HeadDirection Padlock(const FlightState& f, const GeoPosition& point, int active = 1)
{
    Settings s{};
    s.LookAtViewActive = active;
    HeadDirection head{-1, -1};
    if (UpdatePadlock(f, s, PadlockState{point}, head) == 0) return {std::nan(""), std::nan("")};
    return head;
}

}  // namespace

TEST(ScenePadlock, HeadAnglesTowardThePoint)
{
    // 1 km due east along the parallel at 45 N, level, heading north: the
    // point lies slightly below the local horizontal.
    FlightState f = Flying(1000);
    f.position.latitude = 45 * kDegreesToRadians;
    // Arc length over the radius of the parallel, which is the sphere's radius at the aircraft's
    // altitude times cos(latitude).
    const double dLon = 1000.0 / ((kEarthRadius + 1000 * kMetresPerFoot) * std::cos(f.position.latitude));
    const HeadDirection east = Padlock(f, {f.position.latitude, f.position.longitude + dLon, 1000});
    // The direct line to a point on the same parallel sets off slightly north of east: half of the
    // 0.0127 degree longitude step times sin(45) is 0.0045, hence 89.996. The pitch is half the
    // 0.009 degree arc that 1 km spans on the sphere.
    EXPECT_NEAR(89.996, east.headingDegrees, 0.0005);
    EXPECT_NEAR(0.0045, east.pitchDegrees, 0.0002);

    // Behind: not clamped. The aircraft's own heading counts.
    EXPECT_NEAR(180.0, Padlock(f, Around(f.position, 180, 2000, 1000)).headingDegrees, 0.01);
    f.heading = 90;
    // Bearing 0 less heading 90: a point to the left has a negative angle.
    EXPECT_NEAR(-90.0, Padlock(f, Around(f.position, 0, 2000, 1000)).headingDegrees, 0.01);

    // No point, or the padlock off: the head is left alone.
    EXPECT_TRUE(std::isnan(Padlock(f, {0, 0, 1000}).headingDegrees));
    EXPECT_TRUE(std::isnan(Padlock(f, Around(f.position, 0, 2000, 1000), 0).headingDegrees));
}

TEST(ScenePadlock, TheStepTurnsTheHeadAtOnce)
{
    SimHost host;
    Module& m = host.module;
    SetDefaultSettings(m.settings);
    m.flight = Flying(1000);
    m.settings.LookAtViewActive = 1;
    m.padlock.LookAtPoint = Around(m.flight.position, 120, 3000, 0);
    // Only the bank, 7, should survive; pitch and heading are replaced by the padlock's angles.
    m.pilot.head.headTarget = {0, 0, 7};
    ExternalCameraStep(m);
    EXPECT_NEAR(120.0, m.pilot.head.headAngles.y, 0.01);
    EXPECT_GT(m.pilot.head.headAngles.x, 0.0);  // below: looking down
    EXPECT_EQ(7.0, m.pilot.head.headAngles.z);   // the bank goal is kept
    // Angle and goal agree after a single step, so no turn is left to ease in later frames.
    EXPECT_EQ(m.pilot.head.headAngles.y, m.pilot.head.headTarget.y);
}

TEST(ScenePadlock, PadlockAndTrackingExcludeEachOther)
{
    Settings s{};
    TrafficState traffic{};
    s.TrafficViewActive = 1;
    s.TrafficLockActive = 1;
    traffic.TrafficIndex = 2;
    std::strcpy(traffic.LockedTrafficName, "N1");
    ToggleLookAtView(s, traffic);
    EXPECT_EQ(1, s.LookAtViewActive);
    EXPECT_EQ(0, s.TrafficViewActive);
    EXPECT_EQ(0, s.TrafficLockActive);
    EXPECT_EQ(0, traffic.TrafficIndex);
    EXPECT_STREQ("", traffic.LockedTrafficName);
    // Tracking is switched on again here so that the next toggle has something to clear, and the
    // one after it could wrongly bring it back.
    ToggleTrafficView(s, traffic);
    EXPECT_EQ(0, s.LookAtViewActive);
    ToggleLookAtView(s, traffic);
    ToggleLookAtView(s, traffic);  // off again: tracking stays off
    EXPECT_EQ(0, s.LookAtViewActive);
    EXPECT_EQ(0, s.TrafficViewActive);
}

TEST(ScenePadlock, ThePickedPointIsOnTheGround)
{
    SimHost host;
    Module& m = host.module;
    m.settings.InternalViewActive = 1;
    m.flight = Flying(100 / kMetresPerFoot + 20);
    m.flight.groundAltitudeFeet = 20;
    m.flight.heightAboveGroundFeet = 100 / kMetresPerFoot;
    m.pilot.head.zoom = 1;
    // From 100 m up, a line of sight 45 degrees down meets flat ground 100 m ahead, the distance
    // expected below.
    m.pilot.head.headAngles = {45, 0, 0};
    const std::int32_t kind = 2;
    std::memcpy(m.pilot.viewRecordCopy + 0x20, &kind, sizeof kind);
    SetLookAtView(host.platform, 0x1000, m.settings, m.flight, m.pilot, m.padlock);
    EXPECT_EQ(20.0, m.padlock.LookAtPoint.altitudeFeet);  // no offset added
    EXPECT_NEAR(100.0, orbisight::test::Where(m.padlock.LookAtPoint, m.flight.position).z, 0.02);
}

namespace {

// The virtual cockpit on the ground with the internal view on, past the warm-up.
struct Tower {
    // Must stay declared before the scene and the module reference, since members are initialised
    // in this order and both are made from it.
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;

    Tower()
    {
        SetDefaultSettings(m.settings);
        m.settings.InternalViewActive = 1;
        m.settings.FlyByActive = 0;
        m.tick.runTime = 3.0;
        host.platform.now = 100000;
        scene.SetGround(100.0, true);
        // One frame with tower mode off, so that the eye position the tests save first is the
        // ordinary one.
        Frame();
    }
    void Frame()
    {
        host.platform.now += 33;
        FrameTick(m);
    }
};

}  // namespace

TEST(TowerMode, ToggledTwiceOnTheGround)
{
    Tower t;
    // Saved before the toggle, to show that leaving tower mode puts the eye back.
    const Vector3 eye = t.m.pilot.head.eyePosition;
    t.m.settings.TowerHeight = 80;
    ToggleTowerMode(t.m.settings, t.m.pilot.tower, t.host.services);
    t.m.settings.TowerHeight = 300;  // taken at the next toggle only
    t.Frame();
    EXPECT_EQ(1, t.m.pilot.tower.towerMode);
    EXPECT_EQ(0.0, t.m.pilot.head.eyePosition.x);
    EXPECT_EQ(80.0, t.m.pilot.head.eyePosition.y);
    EXPECT_EQ(0.0, t.m.pilot.head.eyePosition.z);
    ToggleTowerMode(t.m.settings, t.m.pilot.tower, t.host.services);
    t.Frame();
    EXPECT_EQ(0, t.m.pilot.tower.towerMode);
    EXPECT_EQ(eye.y, t.m.pilot.head.eyePosition.y);
    EXPECT_EQ(eye.z, t.m.pilot.head.eyePosition.z);
    // The second toggle took the new height although it switched the mode off.
    EXPECT_EQ(300.0, t.m.pilot.tower.towerHeight);
    using Events = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // One key event for each toggle, the first number differing between on and off; the frames in
    // between add none.
    EXPECT_EQ((Events{{0x1020F, 0}, {0x1020E, 0}}), t.host.services.keyEvents);
}

TEST(TowerMode, EndsAtTakeOffWhileTheInternalViewIsOn)
{
    Tower t;
    const Vector3 eye = t.m.pilot.head.eyePosition;
    ToggleTowerMode(t.m.settings, t.m.pilot.tower, t.host.services);
    t.Frame();
    t.Frame();
    t.scene.SetGround(100.0, false);  // lift-off
    t.Frame();
    // No toggle was called: the frame that first sees the aircraft off the ground ends the mode
    // and restores the eye.
    EXPECT_EQ(0, t.m.pilot.tower.towerMode);
    EXPECT_EQ(eye.y, t.m.pilot.head.eyePosition.y);
    t.Frame();
    t.Frame();
    // Two more frames in the air have passed, so a count of 2 shows that the ending event was sent
    // once and not repeated. It is an ASSERT because the next line indexes the second event.
    ASSERT_EQ(2u, t.host.services.keyEvents.size());
    EXPECT_EQ(0x1020Eu, t.host.services.keyEvents[1].first);

    // With the internal view off, tower mode rides through a take-off.
    Tower off;
    ToggleTowerMode(off.m.settings, off.m.pilot.tower, off.host.services);
    off.m.settings.InternalViewActive = 0;
    off.scene.SetGround(100.0, false);
    off.Frame();
    EXPECT_EQ(1, off.m.pilot.tower.towerMode);
    // Only the event from switching on; the frame after lift-off sent no ending one.
    EXPECT_EQ(1u, off.host.services.keyEvents.size());
}
