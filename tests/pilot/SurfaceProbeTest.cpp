// The surface probe over scenery objects in the simulated host: each node
// kind, the nearest surface, spheres that prune, and trees that are broken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "pilot/SurfaceProbe.h"
#include "simhost/SimScenery.h"

using namespace orbisight;
using namespace orbisight::sim;
namespace si = scenery_image;

namespace {

// Exactly representable in single precision, so an object placed here lies
// exactly under a probe here.
constexpr si::Placement kHere{47.5f, -122.25f, 0.0f};

struct Scenery {
    explicit Scenery(std::uint32_t capacity = 64) : objects(host.memory, capacity) {}

    SimHost host;
    SimScene scene{host};
    SimScenery objects;

    std::unique_ptr<SceneryIndex> index = std::make_unique<SceneryIndex>();

    // The surface height under a point metres east and north of kHere, or NaN
    // for none. The walk over every object and the probe through the index
    // must agree exactly, wherever the probe is.
    double HeightAt(double east = 0.0, double north = 0.0, bool compare = true)
    {
        const WalkGeoPoint at = OffsetGeoPosition(WalkGeoPoint{kHere.latitudeDeg, kHere.longitudeDeg, 0.0},
                                                  Vector3{east, 0.0, north});
        SurfaceProbe probe = MakeSurfaceProbe(WalkGeoPoint{at.latitudeDeg, at.longitudeDeg, 0.0});
        FindSurfaceBelow(host.memory, SimScenery::kGroundData, probe);
        EXPECT_EQ(host.memory.faults, 0) << "read memory it did not check";
        SurfaceProbe indexed = MakeSurfaceProbe(WalkGeoPoint{at.latitudeDeg, at.longitudeDeg, 0.0});
        FindSurfaceBelow(host.memory, SimScenery::kGroundData, *index, indexed);
        EXPECT_EQ(host.memory.faults, 0) << "the index read memory it did not check";
        if (compare) {
            EXPECT_EQ(probe.t, indexed.t) << "the index disagrees " << east << " m east, " << north << " m north";
        }
        return probe.t < kProbeNoHit ? kProbeRayHeight - probe.t : std::nan("");
    }
};

si::Shape MakeShape(si::ShapeKind kind, float width, float depth, float height, float height2 = 0.0f)
{
    si::Shape s;
    s.kind = kind;
    s.width = width;
    s.depth = depth;
    s.height = height;
    s.height2 = height2;
    return s;
}

TEST(SurfaceProbe, EachShapeUnderThePoint)
{
    struct Case {
        const char* what;
        si::Shape shape;
        double east, north, height;  // NaN: no surface
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"roof 12 m up", MakeShape(si::ShapeKind::Roof, 10, 10, 12), 0, 0, 12},
        {"beside the roof", MakeShape(si::ShapeKind::Roof, 10, 10, 12), 8, 0, none},
        {"deck at its middle", MakeShape(si::ShapeKind::Deck, 10, 20, 0, 10), 0, 0, 5},
        {"deck 5 m north", MakeShape(si::ShapeKind::Deck, 10, 20, 0, 10), 0, 5, 7.5},
        {"box roof, not its walls", MakeShape(si::ShapeKind::Box, 8, 8, 6), 3.9, -3.9, 6},
        {"lower level", MakeShape(si::ShapeKind::Levels, 10, 10, 4, 9), 0, -2.5, 4},
        {"upper level over the lower", MakeShape(si::ShapeKind::Levels, 10, 10, 4, 9), 0, 2.5, 9},
    };
    for (const Case& c : cases) {
        Scenery s;
        s.objects.Add(kHere, c.shape);
        const double h = s.HeightAt(c.east, c.north);
        if (std::isnan(c.height)) {
            EXPECT_TRUE(std::isnan(h)) << c.what << ": " << h;
        } else {
            EXPECT_NEAR(h, c.height, 1e-3) << c.what;
        }
    }
}

TEST(SurfaceProbe, ARoofTwelveMetresUpIsHitAt99988)
{
    Scenery s;
    s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 12));
    SurfaceProbe probe = MakeSurfaceProbe(WalkGeoPoint{kHere.latitudeDeg, kHere.longitudeDeg, 0.0});
    FindSurfaceBelow(s.host.memory, SimScenery::kGroundData, probe);
    EXPECT_NEAR(probe.t, 99988.0, 1e-6);
}

TEST(SurfaceProbe, TheNearerOfTwoSurfacesFromAboveWins)
{
    for (bool lowFirst : {true, false}) {
        Scenery s;
        const float heights[2] = {lowFirst ? 3.0f : 12.0f, lowFirst ? 12.0f : 3.0f};
        for (float h : heights) s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, h));
        EXPECT_NEAR(s.HeightAt(), 12.0, 1e-3);
    }
}

TEST(SurfaceProbe, TheObjectsPlacementPutsItInTheProbesFrame)
{
    Scenery s;
    // 20 m east of the probe, on a hill 131 m above sea level.
    const WalkGeoPoint east = OffsetGeoPosition(WalkGeoPoint{kHere.latitudeDeg, kHere.longitudeDeg, 0}, Vector3{20, 0, 0});
    s.objects.Add(si::Placement{static_cast<float>(east.latitudeDeg), static_cast<float>(east.longitudeDeg), 131.0f},
                  MakeShape(si::ShapeKind::Roof, 6, 6, 8));
    EXPECT_TRUE(std::isnan(s.HeightAt(0, 0)));
    EXPECT_NEAR(s.HeightAt(20, 0), 139.0, 0.05);  // single-precision placement: within a few centimetres
}

// A sequence of nodes by hand: placement here, then what the test writes.
std::vector<std::uint8_t> HandModel(const std::function<void(si::NodeWriter&)>& body, bool zeroFirst = false)
{
    si::NodeWriter w;
    w.Placement(kHere);
    body(w);
    w.End();
    std::vector<si::DirectoryEntry> directory{{{'T', 'E', 'X', 'T'}, 4}};
    if (zeroFirst) directory.push_back({{'B', 'L', 'C', 'K'}, 0});
    directory.push_back({{'B', 'L', 'C', 'K'}, -1});
    return si::WrapModel(directory, w.bytes);
}

// A sequence of nodes by hand, placed where asked.
std::vector<std::uint8_t> WrapAt(const si::Placement& at, const std::function<void(si::NodeWriter&)>& body)
{
    si::NodeWriter w;
    w.Placement(at);
    body(w);
    w.End();
    return si::WrapModel({{{'B', 'L', 'C', 'K'}, -1}}, w.bytes);
}

std::vector<si::Face> RoofFaces(float height)
{
    return si::ShapeFaces(MakeShape(si::ShapeKind::Roof, 10, 10, height));
}

TEST(SurfaceProbe, ASphereTheRayMissesKeepsItsTrianglesUntested)
{
    Scenery s;
    s.objects.AddModel(HandModel([](si::NodeWriter& w) {
        // Centred 50 m east with radius 5: the ray passes outside; the roof
        // inside it, moved back under the probe, would be hit.
        const std::size_t sphere = w.Sphere({50, 0, 0}, 5);
        w.Triangles(RoofFaces(7), {-50, 0, 0});
        w.EndSphere(sphere);
    }));
    EXPECT_TRUE(std::isnan(s.HeightAt()));
}

TEST(SurfaceProbe, TheSphereTestUsesTwiceTheSquaredRadius)
{
    // The ray 6 m from the centre of a sphere of radius 5: inside sqrt(2) x 5.
    Scenery s;
    s.objects.AddModel(HandModel([](si::NodeWriter& w) {
        const std::size_t sphere = w.Sphere({6, 0, 0}, 5);
        w.Triangles(RoofFaces(7), {-6, 0, 0});
        w.EndSphere(sphere);
    }));
    EXPECT_NEAR(s.HeightAt(), 7.0, 1e-3);
}

TEST(SurfaceProbe, TheSecondCollisionEntryWhenTheFirstHasNoOffset)
{
    Scenery s;
    si::ModelOptions options;
    options.zeroCollisionFirst = true;
    s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 12), options);
    EXPECT_NEAR(s.HeightAt(), 12.0, 1e-3);
}

TEST(SurfaceProbe, AnEmptyTriangleBlockIsPassedOver)
{
    Scenery s;
    s.objects.AddModel(HandModel([](si::NodeWriter& w) {
        const std::size_t sphere = w.Sphere({0, 0, 0}, 10);
        w.TriangleCount(0);
        w.Triangles(RoofFaces(4));
        w.EndSphere(sphere);
    }));
    EXPECT_NEAR(s.HeightAt(), 4.0, 1e-3);
}

TEST(SurfaceProbe, OtherTagsEndTheSequence)
{
    Scenery s;
    s.objects.AddModel(HandModel([](si::NodeWriter& w) {
        const std::size_t sphere = w.Sphere({0, 0, 0}, 10);
        w.Raw16(0xF003);
        w.Triangles(RoofFaces(4));
        w.EndSphere(sphere);
    }));
    EXPECT_TRUE(std::isnan(s.HeightAt()));
}

// A triangle is met only on itself. Corrupt ones must not become floors far
// from their corners (each case once stood the walker on one, and the index,
// which bounds an object by its corners, disagreed with the full walk): one
// with no area, one whose stated normal does not fit its corners, and a roof
// on the far side of the earth, which the ray reaches through it.
TEST(SurfaceProbe, ATriangleIsMetOnlyWithinItsCorners)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> model;
        double east, north;
    };
    const Case cases[] = {
        {"three corners in one point 5 m up, probed 3 m north",
         HandModel([](si::NodeWriter& w) {
             // After a sphere too small to enter: the corners are those of its centre.
             w.EndSphere(w.Sphere({0, 0, 0}, 0.01f));
             w.TrianglesWithNormals({si::Face{{0, 5, 0}, {0, 5, 0}, {0, 5, 0}}}, {{0, 1, 0}});
         }),
         0, 3},
        {"corners in a north-south wall, the stated normal leaning 45 degrees, probed 50 m west",
         HandModel([](si::NodeWriter& w) {
             const std::size_t sphere = w.Sphere({0, 0, 0}, 80);
             w.TrianglesWithNormals({si::Face{{0, 0, -10}, {0, 0, 10}, {0, 100, 0}}}, {{1, 1, 0}});
             w.EndSphere(sphere);
         }),
         -50, 0},
        {"a roof at the far side of the earth",
         WrapAt(si::Placement{-kHere.latitudeDeg, kHere.longitudeDeg + 180.0f, 0.0f},
                [](si::NodeWriter& w) {
                    const std::size_t sphere = w.Sphere({0, 0, 0}, 10);
                    w.Triangles(RoofFaces(12));
                    w.EndSphere(sphere);
                }),
         0, 0},
    };
    for (const Case& c : cases) {
        Scenery s;
        s.objects.AddModel(c.model);
        const double h = s.HeightAt(c.east, c.north);
        EXPECT_TRUE(std::isnan(h)) << c.what << ": stood at " << h;
    }
}

SurfaceProbe ProbeAtOrigin() { return MakeSurfaceProbe(WalkGeoPoint{0, 0, 0}); }

TEST(RayTriangle, HitsThroughAnEdgeAndACorner)
{
    const SurfaceProbe ray = ProbeAtOrigin();
    const Vector3 up{0, 1, 0};
    // The ray at x = z = 0 runs along the edge from A to B, then through corner A.
    const Triangle edge{{-1, 12, 0}, {1, 12, 0}, {0, 12, 1}, up};
    EXPECT_NEAR(RayTriangle(edge, ray, Vector3{0, 0, 0}), 99988.0, 1e-9);
    const Triangle corner{{0, 12, 0}, {1, 12, 0}, {0, 12, 1}, up};
    EXPECT_NEAR(RayTriangle(corner, ray, Vector3{0, 0, 0}), 99988.0, 1e-9);
    // Either winding.
    const Triangle reversed{{0, 12, 1}, {1, 12, 0}, {-1, 12, 0}, up};
    EXPECT_NEAR(RayTriangle(reversed, ray, Vector3{0, 0, 0}), 99988.0, 1e-9);
    // A hair outside the edge.
    const Triangle beside{{-1, 12, 1e-6}, {1, 12, 1e-6}, {0, 12, 1}, up};
    EXPECT_EQ(RayTriangle(beside, ray, Vector3{0, 0, 0}), kProbeNoHit);
}

TEST(RayTriangle, MissesWallsAndWhatIsNotFinite)
{
    const SurfaceProbe ray = ProbeAtOrigin();
    const Triangle wall{{-1, 0, 0}, {1, 0, 0}, {0, 10, 0}, {0, 0, 1}};
    EXPECT_EQ(RayTriangle(wall, ray, Vector3{0, 0, 0}), kProbeNoHit);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Triangle bad{{-1, nan, -1}, {1, 12, -1}, {0, 12, 1}, {0, 1, 0}};
    EXPECT_EQ(RayTriangle(bad, ray, Vector3{0, 0, 0}), kProbeNoHit);
    const Triangle good{{-1, 12, -1}, {1, 12, -1}, {0, 12, 1}, {0, 1, 0}};
    EXPECT_EQ(RayTriangle(good, ray, Vector3{nan, 0, 0}), kProbeNoHit);
    // Below the ray's start is reached; above it (behind the origin) is not.
    const Triangle high{{-1, 200000, -1}, {1, 200000, -1}, {0, 200000, 1}, {0, 1, 0}};
    EXPECT_EQ(RayTriangle(high, ray, Vector3{0, 0, 0}), kProbeNoHit);
}

TEST(RaySphere, HitMissAndNonFinite)
{
    const SurfaceProbe ray = ProbeAtOrigin();
    double nearT = 0, farT = 0;
    ASSERT_TRUE(RaySphere(ray, Vector3{0, 10, 0}, 4.0, nearT, farT));
    EXPECT_NEAR(nearT, 99988.0, 1e-6);
    EXPECT_NEAR(farT, 99992.0, 1e-6);
    EXPECT_FALSE(RaySphere(ray, Vector3{3, 10, 0}, 4.0, nearT, farT));
    EXPECT_FALSE(RaySphere(ray, Vector3{0, 200000, 0}, 4.0, nearT, farT));  // behind the origin
    EXPECT_FALSE(RaySphere(ray, Vector3{0, 10, 0}, std::numeric_limits<double>::quiet_NaN(), nearT, farT));
}

// Every faulty tree holds a sound roof 3 m up before its fault: a probe that
// kept a broken object's hits would stand on it. The sound roof beside each
// (8 m) still counts, so the probe went on past the broken object.
TEST(SurfaceProbe, BrokenTreesAreSkippedWholeAndTheProbeGoesOn)
{
    const si::Fault faults[] = {si::Fault::GroupCycle, si::Fault::SkipCycle,       si::Fault::ZeroSkip,
                                si::Fault::HugeSkip,   si::Fault::UnreadableGroup, si::Fault::WildCount,
                                si::Fault::ShortHeader};
    for (si::Fault fault : faults) {
        for (bool soundFirst : {false, true}) {
            Scenery s;
            si::ModelOptions broken;
            broken.fault = fault;
            const si::Shape sound = MakeShape(si::ShapeKind::Roof, 10, 10, 2);
            if (soundFirst) s.objects.Add(kHere, sound);
            s.objects.Add(kHere, si::Shape{}, broken);
            if (!soundFirst) s.objects.Add(kHere, sound);
            EXPECT_NEAR(s.HeightAt(), 2.0, 1e-3) << "fault " << static_cast<int>(fault);
        }
    }
}

TEST(SurfaceProbe, UnreadableOrForeignObjectsAreSkipped)
{
    Scenery s;
    s.objects.AddEntry(SimScenery::kUnmapped);  // model data not mapped
    s.objects.AddEntry(0);
    std::vector<std::uint8_t> noDirectory = HandModel([](si::NodeWriter& w) { w.Triangles(RoofFaces(30)); });
    noDirectory[0x7C] = 'X';
    s.objects.AddModel(noDirectory);
    std::vector<std::uint8_t> hugeDirectory = HandModel([](si::NodeWriter& w) { w.Triangles(RoofFaces(30)); });
    hugeDirectory[0x83] = 0x40;  // a count of about a billion entries
    s.objects.AddModel(hugeDirectory);
    std::vector<std::uint8_t> shortModel(150, 0);  // under 200 bytes
    s.objects.AddModel(shortModel);
    s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 5));
    EXPECT_NEAR(s.HeightAt(), 5.0, 1e-3);
}

TEST(SurfaceProbe, AnObjectListLongerThanItsArrayStopsAtTheArraysEnd)
{
    Scenery s;
    s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 5));
    // The array holds 64 entries; a count of two billion reads the first
    // batch whole, then entry by entry up to the end of what is mapped.
    s.host.memory.Put<std::int32_t>(SimScenery::kGroundData, 0x7FFFFFFF);
    EXPECT_NEAR(s.HeightAt(), 5.0, 1e-3);
}

TEST(SurfaceProbe, NoGroundDataNoSearch)
{
    Scenery s;
    s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 5));
    SurfaceProbe probe = MakeSurfaceProbe(WalkGeoPoint{kHere.latitudeDeg, kHere.longitudeDeg, 0.0});
    FindSurfaceBelow(s.host.memory, 0, probe);
    EXPECT_EQ(probe.t, kProbeNoHit);
    FindSurfaceBelow(s.host.memory, SimScenery::kUnmapped, probe);
    EXPECT_EQ(probe.t, kProbeNoHit);
    EXPECT_EQ(s.host.memory.faults, 0);
}

// ---- The index of the objects near the probe ----

si::Placement PlacedAt(double east, double north, float altitude = 0.0f)
{
    const WalkGeoPoint p = OffsetGeoPosition(WalkGeoPoint{kHere.latitudeDeg, kHere.longitudeDeg, 0}, Vector3{east, 0, north});
    return si::Placement{static_cast<float>(p.latitudeDeg), static_cast<float>(p.longitudeDeg), altitude};
}

// Scenes whose objects the index must bound right: the probe through it and
// the walk over every object agree at every point of a grid over the scene
// (HeightAt compares them), including the points just inside and outside
// every object's edge.
TEST(SceneryIndex, AgreesWithTheFullWalkAcrossEveryScene)
{
    struct Scene {
        const char* what;
        std::function<void(SimScenery&)> build;
    };
    const Scene scenes[] = {
        {"a town of houses 60 m apart",
         [](SimScenery& o) { o.AddTown(kHere.latitudeDeg, kHere.longitudeDeg, 0.0, 49, 60.0); }},
        {"shapes of every kind scattered over 600 m",
         [](SimScenery& o) {
             std::mt19937 random(7);
             std::uniform_real_distribution<double> where(-300.0, 300.0);
             const si::ShapeKind kinds[] = {si::ShapeKind::Roof, si::ShapeKind::Deck, si::ShapeKind::Box,
                                            si::ShapeKind::Levels};
             for (int i = 0; i < 48; ++i) {
                 o.Add(PlacedAt(where(random), where(random), static_cast<float>(i % 5)),
                       MakeShape(kinds[i % 4], 5.0f + i % 30, 5.0f + (i * 7) % 40, 3.0f + i % 9, 6.0f));
             }
         }},
        {"a sphere's contents drawn far from it, and triangles after it",
         [](SimScenery& o) {
             o.AddModel(WrapAt(PlacedAt(-40, 0), [](si::NodeWriter& w) {
                 const std::size_t sphere = w.Sphere({0, 0, 0}, 8);
                 w.Triangles(RoofFaces(9), {90, 0, 0});  // inside the sphere, drawn 90 m east of it
                 w.EndSphere(sphere);
                 w.Triangles(RoofFaces(2), {0, 0, 30});  // after it, tested by every ray
             }));
         }},
        {"a roof in a sphere of radius 10, 9 to 15 m from its centre: met within sqrt(2) radii",
         [](SimScenery& o) {
             o.AddModel(WrapAt(PlacedAt(0, -200), [](si::NodeWriter& w) {
                 const std::size_t sphere = w.Sphere({0, 0, 0}, 10);
                 w.Triangles(si::ShapeFaces(MakeShape(si::ShapeKind::Roof, 6, 6, 4)), {12, 0, 0});
                 w.EndSphere(sphere);
             }));
         }},
        {"triangles after the placement but before any sphere: their centre is the probe's own",
         [](SimScenery& o) {
             o.AddModel(WrapAt(PlacedAt(40, 0), [](si::NodeWriter& w) { w.Triangles(RoofFaces(6)); }));
             o.Add(PlacedAt(0, 100), MakeShape(si::ShapeKind::Roof, 10, 10, 9));
         }},
        {"an object placed twice, its two placements 250 m apart",
         [](SimScenery& o) {
             o.AddModel(WrapAt(PlacedAt(0, 0), [](si::NodeWriter& w) {
                 w.Triangles(RoofFaces(3));
                 w.Placement(PlacedAt(250, 0));
                 const std::size_t sphere = w.Sphere({0, 4, 0}, 12);
                 w.Triangles(RoofFaces(8), {0, -4, 0});
                 w.EndSphere(sphere);
             }));
         }},
        {"geometry before any placement, which follows the probe",
         [](SimScenery& o) {
             si::NodeWriter w;
             w.Triangles(RoofFaces(5));
             w.End();
             o.AddModel(si::WrapModel({{{'B', 'L', 'C', 'K'}, -1}}, w.bytes));
         }},
        {"an object 1.5 km across, too wide for the cells",
         [](SimScenery& o) { o.Add(PlacedAt(100, 100), MakeShape(si::ShapeKind::Roof, 1500, 1500, 1)); }},
        {"broken trees among sound roofs",
         [](SimScenery& o) {
             const si::Fault faults[] = {si::Fault::GroupCycle, si::Fault::SkipCycle, si::Fault::ZeroSkip,
                                         si::Fault::HugeSkip, si::Fault::WildCount, si::Fault::ShortHeader};
             int k = 0;
             for (si::Fault fault : faults) {
                 si::ModelOptions broken;
                 broken.fault = fault;
                 o.Add(PlacedAt(60.0 * k, 0), si::Shape{}, broken);
                 o.Add(PlacedAt(60.0 * k, 20), MakeShape(si::ShapeKind::Box, 10, 10, 4));
                 ++k;
             }
         }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        Scenery s;
        scene.build(s.objects);
        for (double north = -330.0; north <= 330.0; north += 7.3) {
            for (double east = -330.0; east <= 330.0; east += 7.3) s.HeightAt(east, north);
        }
        EXPECT_EQ(0u, s.index->retaken) << "an unchanged list is indexed once";
    }
}

// Where the geography is awkward: beside the date line and near a pole the
// index files the objects it cannot place in cells with those walked in
// every probe.
TEST(SceneryIndex, AgreesBesideTheDateLineAndNearThePole)
{
    const WalkGeoPoint places[] = {{10.0, 179.9995, 0}, {10.0, -179.9995, 0}, {88.9995, 40.0, 0}, {-89.2, -3.0, 0}};
    for (const WalkGeoPoint& at : places) {
        Scenery s;
        s.objects.Add(si::Placement{static_cast<float>(at.latitudeDeg), static_cast<float>(at.longitudeDeg), 0.0f},
                      MakeShape(si::ShapeKind::Roof, 120, 120, 7));
        for (double d = -100.0; d <= 100.0; d += 4.1) {
            SurfaceProbe full = MakeSurfaceProbe(OffsetGeoPosition(at, Vector3{d, 0, d / 3}));
            SurfaceProbe indexed = full;
            FindSurfaceBelow(s.host.memory, SimScenery::kGroundData, full);
            FindSurfaceBelow(s.host.memory, SimScenery::kGroundData, *s.index, indexed);
            EXPECT_EQ(full.t, indexed.t) << at.latitudeDeg << ", " << at.longitudeDeg << " + " << d;
        }
    }
}

// The host changes its list as the aircraft flies; the index follows.
TEST(SceneryIndex, FollowsTheHostsChanges)
{
    const si::Shape roof = MakeShape(si::ShapeKind::Roof, 10, 10, 6);
    const si::Shape tall = MakeShape(si::ShapeKind::Roof, 10, 10, 15);
    struct Change {
        const char* what;
        std::function<void(Scenery&, HostAddress under, HostAddress far)> apply;
        double height;  // under the probe afterwards
        bool rolling;   // found by the rolling checks, within their sweep over the list
    };
    const Change changes[] = {
        {"an object added under the probe", [&](Scenery& s, HostAddress, HostAddress) { s.objects.Add(kHere, tall); },
         15.0, false},
        {"the entry under the probe pointing at another model",
         [&](Scenery& s, HostAddress, HostAddress) {
             const HostAddress other = s.objects.Add(PlacedAt(500, 500), roof);
             s.host.memory.Put<std::int32_t>(SimScenery::kGroundData, 20);  // the list as it was
             s.host.memory.Put<std::uint32_t>(SimScenery::kEntries + scenery::kObjectModelData, other);
         },
         std::nan(""), false},
        {"the model under the probe rewritten in place, placed far away",
         [&](Scenery& s, HostAddress under, HostAddress) {
             const auto bytes = si::ModelData(under, PlacedAt(900, 0), roof);
             s.host.memory.Write(under, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
         },
         std::nan(""), false},
        {"a far model rewritten in place, now placed under the probe",
         [&](Scenery& s, HostAddress, HostAddress far) {
             const auto bytes = si::ModelData(far, kHere, tall);
             s.host.memory.Write(far, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
         },
         15.0, true},
        {"the array moved, its entries kept",
         [&](Scenery& s, HostAddress, HostAddress) {
             constexpr HostAddress kMoved = 0x5E000000;
             std::vector<std::uint8_t> entries(20 * scenery::kObjectEntrySize);
             s.host.memory.Read(SimScenery::kEntries, entries.data(), static_cast<std::uint32_t>(entries.size()));
             s.host.memory.Map(kMoved, static_cast<std::uint32_t>(entries.size()));
             s.host.memory.Write(kMoved, entries.data(), static_cast<std::uint32_t>(entries.size()));
             s.host.memory.Put<std::uint32_t>(SimScenery::kEntries + scenery::kObjectModelData, 0);
             s.host.memory.Put<std::uint32_t>(SimScenery::kGroundData + scenery::kObjectArray, kMoved);
         },
         6.0, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Scenery s;
        const HostAddress under = s.objects.Add(kHere, roof);
        HostAddress far = 0;
        for (int i = 1; i < 20; ++i) far = s.objects.Add(PlacedAt(1000.0 + 50.0 * i, 0), roof);
        ASSERT_NEAR(s.HeightAt(), 6.0, 1e-3);
        c.apply(s, under, far);
        // Checked for every object by the end of a sweep of the rolling checks.
        // Until then a change far from the probe may go unseen for a while.
        const int probes = c.rolling ? 20 / kScenerySignatureChecksPerFrame + 2 : 1;
        for (int i = 1; i < probes; ++i) s.HeightAt(0.0, 0.0, false);
        const double h = s.HeightAt();
        if (std::isnan(c.height)) {
            EXPECT_TRUE(std::isnan(h)) << h;
        } else {
            EXPECT_NEAR(h, c.height, 1e-3);
        }
    }
}

// Probes until the index holds every entry it can keep.
void ProbeUntilIndexed(Scenery& s)
{
    for (int i = 0; i < 10000 && (s.index->indexed < s.index->slots || s.index->slots == 0); ++i) s.HeightAt();
    ASSERT_EQ(s.index->indexed, s.index->slots);
}

// Far down a long list, before the index reaches the entry and after: past
// the 32,768th entry, and past the entries the index keeps.
TEST(SceneryIndex, ARoofFarDownTheListIsStoodOn)
{
    for (const std::int32_t before : {40000, kSceneryIndexCapacity + 5}) {
        SCOPED_TRACE(before);
        Scenery s(static_cast<std::uint32_t>(before) + 1);
        for (std::int32_t i = 0; i < before; ++i) s.objects.AddEntry(0);
        s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 6));
        EXPECT_NEAR(s.HeightAt(), 6.0, 1e-3) << "not indexed yet";
        ProbeUntilIndexed(s);
        EXPECT_NEAR(s.HeightAt(), 6.0, 1e-3) << "indexed";
    }
}

// While the index is built a share a frame, every probe finds what the full
// walk finds, whatever the share: the entries not indexed yet are walked.
TEST(SceneryIndex, AnIndexBuiltPartByPartAgreesWithTheFullWalk)
{
    for (const std::uint32_t count : {1u, 40u, 700u}) {
        for (const std::int32_t share : {1, 5, 64, 0}) {
            SCOPED_TRACE(testing::Message() << count << " objects, a share of " << share);
            Scenery s(count);
            s.objects.AddTown(kHere.latitudeDeg, kHere.longitudeDeg, 0.0, count, 60.0);
            s.index->buildWorkPerFrame = share;
            // A walk to and fro over the town, a probe a frame.
            const double side = 60.0 * std::ceil(std::sqrt(static_cast<double>(count)));
            for (int frame = 0; frame < static_cast<int>(count) * 4 + 20; ++frame) {
                const double along = std::fmod(frame * 7.3, 2.0 * side) - side;
                s.HeightAt(along, 0.37 * along - 3.0);
            }
            EXPECT_EQ(s.index->indexed, static_cast<std::int32_t>(count));
        }
    }
}

// A long east-west roof far north: its reach spans three times the
// longitude it would at the equator, and the probe at its ends must still
// find it in the index.
TEST(SceneryIndex, ALongEastWestRoofFarNorth)
{
    const WalkGeoPoint north{70.0, 20.0, 0.0};
    Scenery s;
    // Bounded by its corners alone (after a sphere too small to enter), so
    // that north and south its reach fits the finest cells.
    s.objects.AddModel(WrapAt(si::Placement{70.0f, 20.0f, 0.0f}, [](si::NodeWriter& w) {
        w.EndSphere(w.Sphere({0, 0, 0}, 0.01f));
        w.Triangles(si::ShapeFaces(MakeShape(si::ShapeKind::Roof, 220, 8, 9)));
    }));
    for (double east = -108.0; east <= 108.0; east += 6.0) {
        SurfaceProbe full = MakeSurfaceProbe(OffsetGeoPosition(north, Vector3{east, 0, 1}));
        SurfaceProbe indexed = full;
        FindSurfaceBelow(s.host.memory, SimScenery::kGroundData, full);
        FindSurfaceBelow(s.host.memory, SimScenery::kGroundData, *s.index, indexed);
        EXPECT_NEAR(kProbeRayHeight - full.t, 9.0, 1e-3) << east;
        EXPECT_EQ(full.t, indexed.t) << east << " m east";
    }
}

// Over a list several times longer than one frame's share of the rolling
// checks, a change at its far end is found within a sweep.
TEST(SceneryIndex, TheRollingChecksSweepTheWholeList)
{
    const std::uint32_t n = 3 * kSceneryPointerChecksPerFrame + 37;
    const si::Shape tall = MakeShape(si::ShapeKind::Roof, 10, 10, 15);
    struct Change {
        const char* what;
        std::function<void(Scenery&, HostAddress far)> apply;
        int sweep;  // probes for one sweep of the check that finds it
    };
    const Change changes[] = {
        {"an entry near the end pointed at a model under the probe",
         [&](Scenery& s, HostAddress) {
             const HostAddress under = s.objects.Add(kHere, tall);
             s.host.memory.Put<std::int32_t>(SimScenery::kGroundData, static_cast<std::int32_t>(n));
             s.host.memory.Put<std::uint32_t>(SimScenery::kEntries + (n - 3) * scenery::kObjectEntrySize +
                                                  scenery::kObjectModelData,
                                              under);
         },
         static_cast<int>(n) / kSceneryPointerChecksPerFrame + 2},
        {"a far model near the end rewritten in place under the probe",
         [&](Scenery& s, HostAddress far) {
             const auto bytes = si::ModelData(far, kHere, tall);
             s.host.memory.Write(far, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
         },
         static_cast<int>(n) / kScenerySignatureChecksPerFrame + 2},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Scenery s(n + 1);
        s.objects.Add(kHere, MakeShape(si::ShapeKind::Roof, 10, 10, 6));
        for (std::uint32_t i = 1; i < n - 5; ++i) s.objects.AddEntry(0);
        const HostAddress far = s.objects.Add(PlacedAt(1000, 0), MakeShape(si::ShapeKind::Roof, 10, 10, 6));
        while (s.objects.count < n) s.objects.AddEntry(0);
        ProbeUntilIndexed(s);
        ASSERT_NEAR(s.HeightAt(), 6.0, 1e-3);
        c.apply(s, far);
        for (int i = 0; i < c.sweep; ++i) s.HeightAt(0.0, 0.0, false);
        EXPECT_NEAR(s.HeightAt(), 15.0, 1e-3);
        EXPECT_LE(1u, s.index->retaken);
    }
}

}  // namespace
