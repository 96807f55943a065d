#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cameras/ApproachView.h"
#include "module/ViewOutput.h"
#include "host/HostInterface.h"
#include "simhost/SimHost.h"
#include "tests/cameras/CameraFixture.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::test::Flying;
using orbisight::test::Where;

TEST(ApproachPoint, TheFirstFrameSetsItOnce)
{
    ApproachState a{};
    FlightState f = Flying(1000);
    InitApproachPoint(f, a);
    const GeoPosition first = f.position;
    f.position.latitude += 0.001;
    InitApproachPoint(f, a);
    EXPECT_EQ(first.latitude, a.ApproachPoint.latitude);
    EXPECT_EQ(first.altitudeFeet, a.ApproachPoint.altitudeFeet);
}

TEST(ApproachPoint, EstimatedFromTheGlidePathWhileUnset)
{
    Settings s{};
    SetDefaultSettings(s);
    FlightState f = Flying(100);
    f.groundAltitudeFeet = 0;
    f.velocity = {0, -3, 60};
    f.track = 90;
    ApproachState a{};
    EstimateApproachPoint(f, s, a);
    // Where the descent line meets the ground: 100 ft x 60 / 3 ahead, 25 ft to
    // the right of an eastward track (south).
    Vector3 w = Where({a.ApproachPoint.latitude, a.ApproachPoint.longitude, f.position.altitudeFeet}, f.position);
    EXPECT_NEAR(609.6, w.x, 0.01);
    EXPECT_NEAR(-7.62, w.z, 0.01);
    EXPECT_EQ(10.0, a.ApproachPoint.altitudeFeet);

    // A set point is kept; a level or vertical path gives no estimate.
    const GeoPosition kept = a.ApproachPoint;
    f.velocity = {0, -3, 30};
    EstimateApproachPoint(f, s, a);
    EXPECT_EQ(kept.latitude, a.ApproachPoint.latitude);
    for (Vector3 v : {Vector3{0, 0, 60}, Vector3{0, -3, 0}}) {
        ApproachState unset{};
        f.velocity = v;
        EstimateApproachPoint(f, s, unset);
        EXPECT_EQ(0.0, unset.ApproachPoint.latitude);
    }
}

namespace {

// The virtual cockpit with the aircraft 100 m above flat ground, level,
// heading north, the cursor at the centre of an 800 x 600 client area.
struct Pick {
    SimHost host;
    Module& m = host.module;

    Pick()
    {
        SetDefaultSettings(m.settings);
        m.settings.InternalViewActive = 1;
        m.hostMainWindow = 0x1000;
        m.flight = Flying(100 / kMetresPerFoot + 500, 0);
        m.flight.groundAltitudeFeet = 500;
        m.flight.heightAboveGroundFeet = 100 / kMetresPerFoot;
        m.pilot.head.zoom = 1.0;
        m.pilot.head.headAngles = {45.0, 0.0, 0.0};  // looking 45 degrees down
        const std::int32_t kind = kViewKindVirtualCockpit;
        std::memcpy(m.pilot.viewRecordCopy + kViewKindOffset, &kind, sizeof kind);
    }
    void SetApproach() { SetApproachPosition(host.platform, m.hostMainWindow, m.settings, m.flight, m.pilot, m.approach); }
    Vector3 Point() const { return Where(m.approach.ApproachPoint, m.flight.position); }
};

}  // namespace

TEST(GroundPick, TheCursorOnTheGround)
{
    struct Case { const char* what; ClientCursor cursor; double head[2]; double east; double north; };
    const Case cases[] = {
        {"centre, 45 down", {400, 300, 800, 600}, {45, 0}, 0, 100},
        {"centre, 45 down to the right", {400, 300, 800, 600}, {45, 90}, 100, 0},
        // d = (0.5, 0, 1.2) before the turn: the right edge is 22.6 degrees off the nose.
        {"right edge", {800, 300, 800, 600}, {45, 0}, 100 * 0.5 / 1.2 / std::cos(45 * kDegreesToRadians), 100},
        // A tall area scales x instead of y: the bottom edge is 0.5 below.
        {"bottom of a tall area", {300, 800, 600, 800}, {0, 0}, 0, 100 * 1.2 / 0.5},
    };
    for (const Case& c : cases) {
        Pick p;
        p.host.platform.clientCursor = c.cursor;
        p.m.pilot.head.headAngles = {c.head[0], c.head[1], 0};
        p.SetApproach();
        const Vector3 w = p.Point();
        EXPECT_NEAR(c.east, w.x, 0.02) << c.what;
        EXPECT_NEAR(c.north, w.z, 0.02) << c.what;
        EXPECT_NEAR(500 + p.m.settings.ApproachViewY, p.m.approach.ApproachPoint.altitudeFeet, 1e-9) << c.what;
    }
}

TEST(GroundPick, NothingPickedLeavesThePoint)
{
    struct Case { const char* what; void (*spoil)(Pick&); };
    const Case cases[] = {
        {"above the horizon", [](Pick& p) { p.m.pilot.head.headAngles.x = -10; }},
        {"internal view off", [](Pick& p) { p.m.settings.InternalViewActive = 0; }},
        {"not the virtual cockpit", [](Pick& p) {
             const std::int32_t kind = kViewKindSpot;
             std::memcpy(p.m.pilot.viewRecordCopy + kViewKindOffset, &kind, sizeof kind);
         }},
        {"no cursor", [](Pick& p) { p.host.platform.clientCursorReadable = false; }},
        {"an empty client area", [](Pick& p) { p.host.platform.clientCursor = {0, 0, 0, 0}; }},
        {"a level ray", [](Pick& p) { p.m.pilot.head.headAngles.x = 0; }},
    };
    for (const Case& c : cases) {
        Pick p;
        p.m.approach.ApproachPoint = {0.5, 0.25, 1234};
        c.spoil(p);
        p.SetApproach();
        EXPECT_EQ(0.5, p.m.approach.ApproachPoint.latitude) << c.what;
        EXPECT_EQ(1234.0, p.m.approach.ApproachPoint.altitudeFeet) << c.what;
    }
    // A pick on the ground, then one on the sky: the altitude stays as set.
    Pick p;
    p.SetApproach();
    const double altitude = p.m.approach.ApproachPoint.altitudeFeet;
    p.m.pilot.head.headAngles.x = -30;
    p.SetApproach();
    EXPECT_EQ(altitude, p.m.approach.ApproachPoint.altitudeFeet);
}
