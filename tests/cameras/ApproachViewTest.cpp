#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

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
        // At zoom 1 the screen's edge is atan(0.5) = 26.6 degrees off the
        // line of sight, as the host draws it (zoom x width pixels at depth 1).
        {"right edge", {800, 300, 800, 600}, {45, 0}, 100 * 0.5 / std::cos(45 * kDegreesToRadians), 100},
        // A tall area scales x instead of y: the bottom edge is 0.5 below.
        {"bottom of a tall area", {300, 800, 600, 800}, {0, 0}, 0, 100 / 0.5},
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

// The ray starts at the eye the host draws from (the reference eyepoint plus
// the eye's offset, in the aircraft's frame), not at the aircraft's reference
// point: far off, a metre of height moves the point by tens of metres. With
// the head level, a cursor dy pixels below the centre of a w-wide view at zoom
// z looks down atan(dy / (z w)), as the host projects.
TEST(GroundPick, UnderTheCursorAsTheHostDrawsIt)
{
    struct Case { double zoom; double eyeFeet[3]; int cursorY; };
    const Case cases[] = {
        {1.0, {0, 0, 0}, 320},
        {1.0, {-1, 3, 4}, 320},  // the test host's reference eyepoint
        {2.0, {0, 10, 0}, 310},
    };
    for (const Case& c : cases) {
        Pick p;
        p.m.pilot.head.zoom = c.zoom;
        p.m.pilot.head.headAngles = {0, 0, 0};
        p.host.platform.clientCursor = {400, c.cursorY, 800, 600};
        for (int a = 0; a < 3; ++a) {
            const auto raw = static_cast<std::int16_t>(c.eyeFeet[a] * 256);
            std::memcpy(p.m.pilot.viewRecordCopy + 0x11C + 2 * a, &raw, sizeof raw);
        }
        p.SetApproach();
        const Vector3 w = p.Point();
        const double eyeHeight = 100 + c.eyeFeet[1] * kMetresPerFoot;
        const double ahead = eyeHeight * c.zoom * 800 / (c.cursorY - 300) + c.eyeFeet[2] * kMetresPerFoot;
        EXPECT_NEAR(ahead, w.z, 1e-4 * ahead) << c.zoom << " " << c.eyeFeet[1];  // the flat ground against the round one
        EXPECT_NEAR(c.eyeFeet[0] * kMetresPerFoot, w.x, 0.05) << c.zoom << " " << c.eyeFeet[1];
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

// Where the approach camera takes over from the fly-by, it travels from the
// place the user saw to the point: at rest at both ends, its largest step at
// most twice its average one, there after the transition time. The fly-by's
// place may carry its longitude a whole turn down, as its offsets give it.
TEST(ApproachCamera, EasedFromWhereTheCameraWasSeen)
{
    Settings s{};
    SetDefaultSettings(s);
    s.ApproachTransitionTime = 3.0;
    const FlightState f = Flying(100);
    for (const double turn : {0.0, -2 * 3.141592653589793}) {
        ApproachState a{};
        a.ApproachPoint = f.position;
        GeoPosition shown = test::Around(f.position, 60, 1391, 300);
        shown.longitude += turn;
        std::vector<double> steps;
        GeoPosition camera{}, last = shown;
        int frames = 0;
        for (; frames < 200; ++frames) {
            ASSERT_EQ(1, ApproachCamera(f, s, 0, &shown, a, camera));
            const Vector3 d = Where(camera, last);
            steps.push_back(std::sqrt(d.x * d.x + d.z * d.z));
            last = camera;
            if (a.easing == 0) break;
        }
        EXPECT_NEAR(3.0 * 30, frames, 1) << "at the point after the transition time; turn " << turn;
        EXPECT_EQ(f.position.latitude, camera.latitude);
        EXPECT_EQ(f.position.longitude, camera.longitude);
        double sum = 0, largest = 0;
        for (double step : steps) sum += step, largest = std::max(largest, step);
        EXPECT_NEAR(1391, sum, 2) << "the short way round; turn " << turn;
        EXPECT_LE(largest, 2 * sum / steps.size()) << turn;
        EXPECT_LT(steps.front(), 1.0) << "sets off from rest where it was seen";
    }
}

// From a cockpit view nothing is placed; back outside the camera is at the
// point at once, as there is no place it was seen at to come from.
TEST(ApproachCamera, NothingFromTheCockpitAtThePointAfter)
{
    Settings s{};
    SetDefaultSettings(s);
    const FlightState f = Flying(100);
    ApproachState a{};
    a.ApproachPoint = f.position;
    const GeoPosition shown = test::Around(f.position, 0, 500, 300);
    GeoPosition camera{};
    ASSERT_EQ(1, ApproachCamera(f, s, 0, &shown, a, camera));
    EXPECT_EQ(0, ApproachCamera(f, s, 1, &shown, a, camera));
    ASSERT_EQ(1, ApproachCamera(f, s, 0, nullptr, a, camera));
    EXPECT_EQ(f.position.latitude, camera.latitude);
    s.ApproachTransitionTime = 0.0;  // no easing at all: a cut
    ReleaseApproachCamera(a);
    ASSERT_EQ(1, ApproachCamera(f, s, 0, &shown, a, camera));
    EXPECT_EQ(f.position.latitude, camera.latitude);
}
