#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cameras/LookDirection.h"
#include "cameras/Traffic.h"
#include "module/Commands.h"
#include "simhost/SimTraffic.h"
#include "tests/cameras/CameraFixture.h"

using namespace orbisight;
using namespace orbisight::sim;
using orbisight::test::Around;
using orbisight::test::Flying;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Tracking on, the user flying north at 3000 ft over ground at sea level.
struct Tracking {
    SimHost host;
    SimContainer container{host};
    Module& m = host.module;

    Tracking()
    {
        SetDefaultSettings(m.settings);
        m.settings.TrafficViewActive = 1;
        m.flight = Flying();
    }
    SimAircraft At(const char* name, double bearingDeg, double distanceM, double altitudeFeet = 3000.0)
    {
        const GeoPosition p = Around(m.flight.position, bearingDeg, distanceM, altitudeFeet);
        return {name, p.latitude, p.longitude, p.altitudeFeet};
    }
    // One frame; the head's heading and pitch, NaN when tracking gave none.
    HeadDirection Frame()
    {
        HeadDirection head{kNaN, kNaN};
        if (TrackTraffic(m.flight, m.settings, m.pilot, m.traffic, host.memory, host.services, head) == 0) {
            return {kNaN, kNaN};
        }
        return head;
    }
    // The first frame only binds the container; the next ones read its
    // listing, a share a frame, until it is whole.
    HeadDirection Bound()
    {
        Frame();
        HeadDirection head = Frame();
        for (int i = 0; i < 64 && (m.traffic.binding.listed == 0 || m.traffic.binding.stale != 0); ++i) head = Frame();
        return head;
    }
};

}  // namespace

TEST(TrafficTracking, NearestNextAndTheWrapBack)
{
    Tracking t;
    t.container.SetAircraft({t.At("far", -45, 5000), t.At("near", 30, 2000)});
    EXPECT_NEAR(30.0, t.Bound().headingDegrees, 0.01);
    t.m.traffic.TrafficIndex += 1;  // NextTraffic
    EXPECT_NEAR(-45.0, t.Frame().headingDegrees, 0.01);
    t.m.traffic.TrafficIndex += 1;  // past the end: back to the nearest at the next frame
    EXPECT_NEAR(30.0, t.Frame().headingDegrees, 0.01);
    EXPECT_EQ(0, t.m.traffic.TrafficIndex);

    // The index may not reach MaxTracks either.
    t.m.settings.MaxTracks = 1;
    t.m.traffic.TrafficIndex = 1;
    EXPECT_NEAR(30.0, t.Frame().headingDegrees, 0.01);
    EXPECT_EQ(0, t.m.traffic.TrafficIndex);
}

TEST(TrafficTracking, WhatIsOffered)
{
    struct Case { const char* what; double userFeet; double distanceM; double targetFeet; bool offered; };
    const Case cases[] = {
        {"within 15 nm", 3000, 15 * 1852 - 50, 3000, true},
        {"20 nm away", 3000, 20 * 1852, 3000, false},
        {"taxiing below an airborne user", 3000, 2000, 100, false},
        {"just 500 ft above the ground", 3000, 2000, 500, true},
        {"taxiing beside a user on the ground", 10, 200, 0, true},
        {"taxiing, the user just above 10 ft", 10.5, 200, 0, false},
    };
    for (const Case& c : cases) {
        Tracking t;
        t.m.flight = Flying(c.userFeet);
        t.container.SetAircraft({t.At("one", 0, c.distanceM, c.targetFeet)});
        const HeadDirection head = t.Bound();
        EXPECT_EQ(c.offered, !std::isnan(head.headingDegrees)) << c.what;
        EXPECT_EQ(1, t.m.traffic.targetCount) << c.what;
    }
}

TEST(TrafficTracking, HeadLimitsAndTheTower)
{
    struct Case { const char* what; double bearingDeg; double distanceM; double targetFeet; int tower;
                  double heading; double pitch; };
    const Case cases[] = {
        {"right ahead", 60, 3000, 3000, 0, 60, 0},
        {"behind: as far right as allowed", 180, 3000, 3000, 0, 90, 0},
        {"behind, from the tower", 180, 3000, 3000, 1, 180, 0},
        {"behind on the left", -150, 3000, 3000, 0, -90, 0},
        {"far above: looking up at most 20", 0, 1000, 10000, 0, 0, -20},
        {"far below: looking down at most 20", 0, 1000, 600, 0, 0, 20},
    };
    for (const Case& c : cases) {
        Tracking t;
        t.m.pilot.tower.towerMode = c.tower;
        t.container.SetAircraft({t.At("one", c.bearingDeg, c.distanceM, c.targetFeet)});
        const HeadDirection head = t.Bound();
        EXPECT_NEAR(c.heading, head.headingDegrees, 0.05) << c.what;
        EXPECT_NEAR(c.pitch, head.pitchDegrees, 0.05) << c.what;
    }
}

// The eye is kept in feet while the offsets are metres: a 10 ft eye looking
// at an aircraft 100 m ahead at the aircraft's own height looks down by
// atan(3.048 / 100), not by atan(10 / 100).
TEST(TrafficTracking, TheEyeIsMeasuredInMetres)
{
    Tracking t;
    t.m.flight = Flying(3000);
    t.m.pilot.head.eyePosition = {0.0, 10.0, 0.0};
    // 100 m ahead and level with the aircraft's reference point: lift the
    // target by the drop of the sphere so that it lies on the tangent plane.
    const double drop = 100.0 * 100.0 / (2 * kEarthRadius) * kFeetPerMetre;
    t.container.SetAircraft({t.At("ahead", 0, 100, 3000 + drop)});
    const HeadDirection head = t.Bound();
    EXPECT_NEAR(std::atan(3.048 / 100.0) * kRadiansToDegrees, head.pitchDegrees, 0.01);
    EXPECT_NEAR(0.0, head.headingDegrees, 1e-6);
}

TEST(TrafficTracking, TheLockKeepsTheNamedAircraft)
{
    Tracking t;
    t.container.SetAircraft({t.At("A", 10, 2000), t.At("B", 20, 3000), t.At("C", 30, 4000)});
    t.Bound();
    t.m.traffic.TrafficIndex = 1;  // looking at B, the second nearest
    ToggleTrafficLock(t.m.settings, t.m.traffic);
    EXPECT_NEAR(20.0, t.Frame().headingDegrees, 0.01);
    EXPECT_STREQ("B", t.m.traffic.LockedTrafficName);

    // B becomes the nearest, then the farthest: it stays tracked.
    t.container.MoveAircraft(1, Around(t.m.flight.position, 20, 1000, 3000).latitude,
                             Around(t.m.flight.position, 20, 1000, 3000).longitude, 3000);
    EXPECT_NEAR(20.0, t.Frame().headingDegrees, 0.01);
    const GeoPosition distant = Around(t.m.flight.position, 20, 9000, 3000);
    t.container.MoveAircraft(1, distant.latitude, distant.longitude, 3000);
    EXPECT_NEAR(20.0, t.Frame().headingDegrees, 0.01);

    // Off: back to the nearest, the name forgotten.
    ToggleTrafficLock(t.m.settings, t.m.traffic);
    EXPECT_EQ(0, t.m.traffic.TrafficIndex);
    EXPECT_STREQ("", t.m.traffic.LockedTrafficName);
    EXPECT_NEAR(10.0, t.Frame().headingDegrees, 0.01);
}

TEST(TrafficTracking, TogglesClearEachOther)
{
    Tracking t;
    Settings& s = t.m.settings;
    s.TrafficViewActive = 0;
    s.LookAtViewActive = 1;
    ToggleTrafficView(s, t.m.traffic);
    EXPECT_EQ(1, s.TrafficViewActive);
    EXPECT_EQ(0, s.LookAtViewActive);
    s.TrafficLockActive = 1;
    t.m.traffic.TrafficIndex = 3;
    std::strcpy(t.m.traffic.LockedTrafficName, "N123");
    ToggleTrafficView(s, t.m.traffic);
    EXPECT_EQ(0, s.TrafficViewActive);
    EXPECT_EQ(0, s.TrafficLockActive);
    EXPECT_EQ(0, t.m.traffic.TrafficIndex);
    EXPECT_STREQ("", t.m.traffic.LockedTrafficName);
    // Tracking off: the head is left alone, the container not even asked.
    const long calls = t.host.services.calls;
    EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
    EXPECT_EQ(calls, t.host.services.calls);
}

TEST(TrafficList, NamesAreCutAndTerminated)
{
    Tracking t;
    const std::string longName(40, 'x');
    t.container.SetAircraft({t.At(longName.c_str(), 0, 2000), t.At("short", 0, 3000)});
    // The second name runs to the very end of its record, unterminated.
    const HostAddress end = t.container.State(1) + SimContainer::kStateSize;
    const std::uint32_t room = SimContainer::kStateSize - kStateNameOffset;
    t.host.memory.Write(t.container.State(1) + kStateNameOffset, std::string(room, 'y').data(), room);
    t.host.memory.Unmap(t.container.State(1));
    t.host.memory.Map(t.container.State(1), SimContainer::kStateSize);
    t.host.memory.Write(end - 12, "ABCDEFGHIJKL", 12);  // 12 characters, then the end of the mapping
    t.host.memory.Put<double>(t.container.State(1) + kStateAltitudeOffset, 3000);

    t.Bound();
    ASSERT_EQ(2, t.m.traffic.targetCount);
    EXPECT_EQ(std::string(31, 'x'), t.m.traffic.targets[0].name);
    EXPECT_EQ(0, t.host.memory.faults);
}

// The container is the host's: anything on the way may be missing, null,
// freed or garbage. No case may read unchecked memory, call a null function
// or list more than 512 aircraft; a missing container is looked for again
// every frame.
TEST(TrafficList, HostileContainers)
{
    struct Case {
        const char* what;
        void (*spoil)(Tracking&);
        int listed;  // in the frame after the binding
    };
    const Case cases[] = {
        {"a sound container", [](Tracking&) {}, 3},
        {"no acontain.dll", [](Tracking& t) { t.host.services.exports.clear(); }, 0},
        {"Linkage unreadable", [](Tracking& t) { t.host.memory.Unmap(SimContainer::kLinkage); }, 0},
        {"a null getter", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kLinkage + 0x4C, 0); }, 0},
        {"a getter into nothing", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kLinkage + 0x4C, 0x7000); }, 0},
        {"no container yet", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kLinkage + 0x100, 0); }, 0},
        {"a null table", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kContainer, 0); }, 0},
        {"an unreadable table", [](Tracking& t) { t.host.memory.Unmap(SimContainer::kContainerTable); }, 0},
        {"a null count function",
         [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kContainerTable + 4, 0); }, 0},
        {"a count of -1", [](Tracking& t) { t.container.SetCount(-1); }, 0},
        {"a count of 100000", [](Tracking& t) { t.container.SetCount(100000); }, 3},
        {"a null item", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kItemArray + 4, 0); }, 2},
        {"an item freed", [](Tracking& t) { t.host.memory.Unmap(t.container.Item(1)); }, 2},
        {"an item without a table", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(t.container.Item(1), 0); }, 2},
        {"a null data function",
         [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kItemTable + 0x10, 0); }, 0},
        {"a null data record", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(t.container.Item(2) + 4, 0); }, 2},
        {"a data record freed", [](Tracking& t) { t.host.memory.Unmap(t.container.Data(0)); }, 2},
        {"a null state record",
         [](Tracking& t) { t.host.memory.Put<std::uint32_t>(t.container.Data(0) + 0x28, 0); }, 2},
        {"a state record cut short", [](Tracking& t) {
             t.host.memory.Unmap(t.container.State(0));
             t.host.memory.Map(t.container.State(0), 0x1A0);
         }, 2},
        {"a skipped aircraft", [](Tracking& t) { t.host.memory.Put<std::uint32_t>(t.container.State(1) + 0x40, 7); }, 2},
    };
    for (const Case& c : cases) {
        Tracking t;
        t.container.SetAircraft({t.At("A", 0, 2000), t.At("B", 10, 3000), t.At("C", 20, 4000)});
        c.spoil(t);
        t.Bound();
        EXPECT_EQ(c.listed, t.m.traffic.targetCount) << c.what;
        EXPECT_EQ(0, t.host.memory.faults) << c.what;
        EXPECT_EQ(0, t.host.services.badCalls) << c.what;
    }
}

TEST(TrafficList, TheBindingIsRetriedUntilTheContainerIsThere)
{
    Tracking t;
    t.container.SetAircraft({t.At("A", 0, 2000)});
    t.host.memory.Put<std::uint32_t>(SimContainer::kLinkage + 0x100, 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
    t.host.memory.Put<std::uint32_t>(SimContainer::kLinkage + 0x100, SimContainer::kContainer);
    t.Frame();  // binds
    EXPECT_NEAR(0.0, t.Frame().headingDegrees, 0.01);

    // A container freed later (a new flight) is let go and found again.
    t.host.memory.Unmap(SimContainer::kContainer);
    EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
    EXPECT_EQ(0, t.host.memory.faults);
    t.host.memory.Map(SimContainer::kContainer, 0x20);
    t.host.memory.Put<std::uint32_t>(SimContainer::kContainer, SimContainer::kContainerTable);
    t.host.memory.Put<std::uint32_t>(SimContainer::kContainer + 0x14, SimContainer::kItemArray);
    t.container.SetCount(1);
    t.Frame();
    EXPECT_NEAR(0.0, t.Frame().headingDegrees, 0.01);

    // The code behind the kept functions gone (the DLL unloaded): never called
    // through, bound again once it is back.
    const long calls = t.host.services.calls;
    t.host.memory.SetAccess(SimContainer::kCode, SimMemory::Access::None);
    EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
    EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
    EXPECT_EQ(calls, t.host.services.calls);
    t.host.memory.SetAccess(SimContainer::kCode, SimMemory::Access::ReadOnly);
    t.Frame();
    EXPECT_NEAR(0.0, t.Frame().headingDegrees, 0.01);
}

TEST(TrafficList, AtMost512AreListed)
{
    Tracking t;
    std::vector<SimAircraft> many;
    for (int i = 0; i < 600; ++i) many.push_back(t.At("X", i * 0.5, 1000 + i));
    t.container.SetAircraft(many);
    t.Bound();
    EXPECT_EQ(kTrafficCapacity, t.m.traffic.targetCount);
    EXPECT_NEAR(0.0, t.Frame().headingDegrees, 0.01);
}

// Garbage positions give NaN ranges: they are never offered, and they must
// not break the ordering (an order that is not strict-weak lets the sort run
// off the end of the list). Only the nearest as far as the index are put in
// order (the list was once sorted whole): here the nearest of all.
TEST(TrafficList, NaNRangesSortLastAndAreNotOffered)
{
    Tracking t;
    std::vector<SimAircraft> list;
    for (int i = 0; i < 200; ++i) {
        SimAircraft a = t.At("X", i, 1000 + 37 * ((i * 7919) % 200));
        if (i % 3 == 0) a.latitudeRad = kNaN;
        if (i % 7 == 0) a.altitudeFeet = std::numeric_limits<double>::infinity();
        list.push_back(a);
    }
    list[5].name = "nearest";
    list[5] = t.At("nearest", 77, 500);
    t.container.SetAircraft(list);
    const HeadDirection head = t.Bound();
    EXPECT_NEAR(77.0, head.headingDegrees, 0.01);
    const TrafficTarget* targets = t.m.traffic.targets;
    const int n = t.m.traffic.targetCount;
    int offered = 0;
    for (int i = 0; i < n; ++i) {
        if (!targets[i].excluded) {
            ++offered;
            EXPECT_TRUE(std::isfinite(targets[i].rangeMetres));
        }
    }
    ASSERT_EQ(0, targets[0].excluded);
    EXPECT_STREQ("nearest", targets[0].name);
    for (int i = 1; i < n; ++i) {
        if (targets[i].excluded == 0) {
            EXPECT_LE(targets[0].rangeMetres, targets[i].rangeMetres) << i;
        }
    }
    EXPECT_GT(offered, 50);

    // Locked onto an aircraft whose position turns to garbage: the head stays put.
    ToggleTrafficLock(t.m.settings, t.m.traffic);
    t.Frame();
    EXPECT_STREQ("nearest", t.m.traffic.LockedTrafficName);
    t.container.MoveAircraft(5, kNaN, 0, 3000);
    EXPECT_TRUE(std::isnan(t.Frame().headingDegrees));
}

// Aircraft surely beyond the range are found so without trigonometry; the
// bound must never hide one that is in range. Each case walks an aircraft out
// across the edge of the range metre by metre, at latitudes near the poles and
// beside the date line, far above the user, with the eye moved in the cockpit:
// it is tracked exactly while its true range is within MaxTrackDistance.
TEST(TrafficTracking, TheCheapBoundNeverHidesOneInRange)
{
    struct Place { double latitudeDeg, longitudeDeg; };
    const Place places[] = {{47.0, -122.0}, {0.0, 179.999}, {0.0, -179.999}, {89.9, 10.0}, {-89.95, 0.0}, {60.0, 0.0}};
    for (const Place& place : places) {
        for (double bearing : {0.0, 45.0, 90.0, 180.0, 270.0}) {
            for (double aboveFeet : {0.0, 30000.0}) {
                Tracking t;
                t.m.flight.position = {place.latitudeDeg * kDegreesToRadians, place.longitudeDeg * kDegreesToRadians,
                                       3000.0};
                t.m.pilot.head.eyePosition = {2.0, 3.0, 100.0};
                const double maxRange = t.m.settings.MaxTrackDistance * kMetresPerArcMinute;
                auto rangeOf = [&](const GeoPosition& p) {
                    return Length(BodyOffsetTo(t.m.flight, p) - t.m.pilot.head.eyePosition * kMetresPerFoot);
                };
                // The ground distance where the range reaches its edge, near enough.
                double edge = maxRange;
                for (int i = 0; i < 30; ++i) {
                    const double r = rangeOf(Around(t.m.flight.position, bearing, edge, 3000.0 + aboveFeet));
                    edge += maxRange - r;
                }
                t.container.SetAircraft({t.At("A", bearing, edge - 20.0, 3000.0 + aboveFeet)});
                t.Bound();
                for (double d = edge - 20.0; d <= edge + 20.0; d += 0.5) {
                    const GeoPosition p = Around(t.m.flight.position, bearing, d, 3000.0 + aboveFeet);
                    t.container.MoveAircraft(0, p.latitude, p.longitude, p.altitudeFeet);
                    const bool tracked = !std::isnan(t.Frame().headingDegrees);
                    ASSERT_EQ(rangeOf(p) <= maxRange, tracked)
                        << place.latitudeDeg << ", " << place.longitudeDeg << " bearing " << bearing << " +" << aboveFeet
                        << " ft, " << d << " m: range " << rangeOf(p);
                }
            }
        }
    }
}

// Only the nearest as far as the index are put in order, but what the index
// and the lock pick is what a sort of the whole list would give: an index
// past the offered aircraft locks on the one in its place among those out of
// range (by their true ranges), and a name two aircraft share is the nearer's.
TEST(TrafficTracking, PicksAsTheWholeOrderWould)
{
    Tracking t;
    t.container.SetAircraft({t.At("sixty", 10, 60000), t.At("near", 20, 2000), t.At("forty", 30, 40000),
                             t.At("mid", 40, 5000), t.At("fifty", 50, 50000), t.At("far", 60, 9000),
                             t.At("thirty-five", 70, 35000)});
    t.Bound();
    t.m.traffic.TrafficIndex = 5;  // past the three offered: the third nearest of those out of range
    ToggleTrafficLock(t.m.settings, t.m.traffic);
    EXPECT_NEAR(50.0, t.Frame().headingDegrees, 0.01);
    EXPECT_STREQ("fifty", t.m.traffic.LockedTrafficName);

    struct Case { const char* what; double firstDistance, secondDistance, heading; };
    const Case cases[] = {
        {"one in range, one out: the one in range", 40000, 3000, -30},
        {"both out of range: the nearer", 40000, 35000, -30},
        {"both in range: the nearer", 3000, 6000, 30},
    };
    for (const Case& c : cases) {
        Tracking u;
        u.container.SetAircraft({u.At("twin", 30, c.firstDistance), u.At("other", 0, 1000),
                                 u.At("twin", -30, c.secondDistance)});
        u.Bound();
        u.m.settings.TrafficLockActive = 1;
        std::strcpy(u.m.traffic.LockedTrafficName, "twin");
        EXPECT_NEAR(c.heading, u.Frame().headingDegrees, 0.01) << c.what;
    }
}

// The state records behind the container's items are kept while the
// container stands: each frame asks for the count and a share of the items
// again, not for every item and its data. Whatever the host changes is seen:
// at once when the count changes or a kept record goes away, within a round
// of the checks when an item is replaced under the same count.
TEST(TrafficList, KeepsTheRecordsWhileTheContainerStands)
{
    {
        Tracking t;
        std::vector<SimAircraft> many;
        for (int i = 0; i < 600; ++i) many.push_back(t.At("AI", 10, 20000 + i));
        many[300] = t.At("near", 20, 1000);
        t.container.SetAircraft(many);
        t.Bound();
        for (int frame = 0; frame < 40; ++frame) {
            const long before = t.host.services.calls;
            EXPECT_NEAR(20.0, t.Frame().headingDegrees, 0.01);
            // The count, then each item asked for again with its data.
            EXPECT_EQ(1 + 2 * kTrafficItemChecksPerFrame, t.host.services.calls - before);
        }
    }
    struct Change {
        const char* what;
        void (*apply)(Tracking&);
        int frames;  // until it is seen
        double heading;
    };
    constexpr int kRound = (100 + kTrafficItemChecksPerFrame - 1) / kTrafficItemChecksPerFrame;
    const Change changes[] = {
        {"an aircraft joins the container", [](Tracking& t) { t.container.SetCount(101); }, 1, 90.0},
        {"the nearest one's record is given back",
         [](Tracking& t) { t.host.memory.Unmap(t.container.State(40)); }, 2, 20.0},
        {"an item replaced under the same count",
         [](Tracking& t) { t.host.memory.Put<std::uint32_t>(SimContainer::kItemArray + 4 * 70, t.container.Item(100)); },
         kRound + 1, 90.0},
    };
    for (const Change& c : changes) {
        Tracking t;
        std::vector<SimAircraft> aircraft;
        for (int i = 0; i < 101; ++i) aircraft.push_back(t.At("AI", 20, 3000 + 10 * i));
        aircraft[40] = t.At("nearest", -40, 600);
        aircraft[100] = t.At("newcomer", 90, 400);  // its item and records exist, beyond the count
        t.container.SetAircraft(aircraft);
        t.container.SetCount(100);
        t.Bound();
        for (int frame = 0; frame < 5; ++frame) ASSERT_NEAR(-40.0, t.Frame().headingDegrees, 0.01) << c.what;
        c.apply(t);
        double heading = 0.0;
        for (int frame = 0; frame < c.frames; ++frame) heading = t.Frame().headingDegrees;
        EXPECT_NEAR(c.heading, heading, 0.01) << c.what;
        EXPECT_EQ(0, t.host.memory.faults) << c.what;
    }
}

// The container's listing is read a share a frame: no frame asks the host
// about more than a sixteenth of the items (at least 4) whose records it has
// not met yet (each is memory the module has not asked about), and the head
// turns once the whole list is read, within 16 frames, to the aircraft that
// reading it all at once finds. A new listing of fresh records is read the
// same way while the one before stays in use.
TEST(TrafficList, TheListingIsReadAShareAFrame)
{
    struct Case { int aircraft; int frames; int perFrame; };
    const Case cases[] = {{kTrafficCapacity, 16, 32}, {64, 16, 4}, {20, 5, 4}};
    for (const Case& c : cases) {
        Tracking t;
        std::vector<SimAircraft> many;
        for (int i = 0; i < c.aircraft; ++i) many.push_back(t.At("AI", 10 + i % 50, 8000 + 13 * ((i * 7919) % 512)));
        many[c.aircraft - 3] = t.At("nearest", -60, 1500);  // among the last read
        t.container.SetAircraft(many);
        t.Frame();  // binds
        for (int frame = 1; frame <= c.frames; ++frame) {
            const long before = t.host.services.calls;
            const HeadDirection head = t.Frame();
            // The count, then an item and its data for each item read.
            EXPECT_LE(t.host.services.calls - before, 1 + 2 * c.perFrame) << c.aircraft << " aircraft, frame " << frame;
            if (frame < c.frames) {
                EXPECT_TRUE(std::isnan(head.headingDegrees)) << c.aircraft << ": picked from a part, frame " << frame;
            } else {
                EXPECT_NEAR(-60.0, head.headingDegrees, 0.01) << c.aircraft;
            }
        }
        EXPECT_EQ(c.aircraft, t.m.traffic.targetCount);
        EXPECT_STREQ("nearest", t.m.traffic.targets[0].name) << c.aircraft;
    }

    // Every item's record replaced (a new flight under the same items) and
    // the count changed: the aircraft of the listing in use are looked at
    // until the new listing is whole.
    Tracking u;
    std::vector<SimAircraft> two;
    for (int i = 0; i < 200; ++i) two.push_back(u.At("AI", 20, 3000 + 10 * i));
    two[40] = u.At("old", -40, 600);
    two[150] = u.At("new", 90, 400);
    u.container.SetAircraft(two);
    u.container.SetCount(100);
    ASSERT_NEAR(-40.0, u.Bound().headingDegrees, 0.01);
    for (int i = 0; i < 100; ++i) u.host.memory.Put<std::uint32_t>(u.container.Data(i) + 0x28, u.container.State(100 + i));
    u.container.SetCount(99);
    int frames = 1;
    while (frames < 64 && std::fabs(u.Frame().headingDegrees - -40.0) < 0.01) ++frames;
    EXPECT_NEAR(90.0, u.Frame().headingDegrees, 0.01);
    EXPECT_GT(frames, 1);
    EXPECT_LE(frames, kTrafficListingFrames);
    EXPECT_EQ(0, u.host.memory.faults);
}
