#pragma once
// The surface under the walking pilot: a vertical ray cast down through the
// collision geometry of the scenery objects the host has loaded.
//
// The host keeps at its ground data a count and an array of 104-byte object
// entries; each entry points at the object's model data, whose "PNTR"
// directory of tagged sections names a "BLCK" section: a sequence of nodes
// (groups, placements, bounding spheres, triangles) read here. Nothing in it is
// trusted: every node and triangle block is checked for readability before it
// is read, and every walk over it is bounded, so a corrupt or cyclic object
// costs at most its share of the bounds below and is then skipped.
#include <cstdint>
#include <memory>

#include "host/RollingCheck.h"
#include "math/VectorMath.h"
#include "math/WalkingGeo.h"
#include "ports/HostMemory.h"

namespace orbisight {

// The host's layout of its scenery data.
namespace scenery {

constexpr std::uint32_t kObjectCount = 0x00;    // i32 at the ground data
constexpr std::uint32_t kObjectArray = 0x0C;    // u32 at the ground data
constexpr std::uint32_t kGroundDataSize = 0x10;
constexpr std::uint32_t kObjectEntrySize = 104;
constexpr std::uint32_t kObjectModelData = 0x60;  // u32 in an object entry
constexpr std::uint32_t kModelDataSize = 200;     // readable at least
constexpr std::uint32_t kDirectoryTag = 0x7C;     // "PNTR"
constexpr std::uint32_t kDirectoryCount = 0x80;   // i32
constexpr std::uint32_t kDirectoryEntries = 0x84; // {4 characters, i32 offset from the entry} each
constexpr std::uint32_t kDirectoryEntrySize = 8;
constexpr char kDirectoryName[4] = {'P', 'N', 'T', 'R'};
constexpr char kCollisionName[4] = {'B', 'L', 'C', 'K'};

constexpr std::uint16_t kNodeGroup = 0xF000;      // i32 +2: offset of a sub-sequence; next +6
constexpr std::uint16_t kNodeEnd = 0xF001;
constexpr std::uint16_t kNodePlacement = 0xF002;  // f32 lat +2, lon +6 (degrees), alt +0x0A (metres); next +0x1E
constexpr std::uint16_t kNodeSphere = 0xF004;     // u16 header length +2, i32 skip +4, f32 centre +0x0A, radius +0x16
constexpr std::uint16_t kNodeTriangles = 0xF005;  // i32 count +2, 48-byte triangles from +6

constexpr std::uint32_t kGroupSize = 6;
constexpr std::uint32_t kPlacementSize = 0x1E;
constexpr std::uint32_t kSphereSize = 0x1A;
constexpr std::uint32_t kTrianglesHeader = 6;
constexpr std::uint32_t kTriangleSize = 48;  // A, B, C, normal: three f32 each

}  // namespace scenery

// Bounds of one probe. No sound object comes near them; a corrupt one reaches
// them quickly and is skipped.
constexpr std::int32_t kProbeDirectoryLimit = 256;      // directory entries of one model
constexpr std::int32_t kProbeWorkPerObject = 16384;     // nodes visited plus triangles tested, per object
constexpr std::int32_t kProbeWorkPerProbe = 1 << 20;    // the same over all objects of one probe, entries read included
constexpr std::int32_t kProbeGroupDepth = 32;           // nested groups
constexpr std::int32_t kProbeTrianglesPerNode = 4096;   // a larger count is taken as corrupt

constexpr double kProbeNoHit = 1e10;
constexpr double kProbeRayHeight = 100000.0;  // metres above the probe point
// The ray ends at the earth's centre: what lies beyond it is on the far side
// of the earth, never under the walker's feet.
constexpr double kProbeRayEnd = kProbeRayHeight + kWalkEarthRadiusM;

struct SurfaceProbe {
    WalkGeoPoint point;  // the local frame of the search is centred here
    Vector3 origin;      // (0, 100000, 0) in that frame
    Vector3 direction;   // (0, -1, 0)
    double t;            // distance to the nearest hit so far; kProbeNoHit for none
};

// A probe at a point: the ray from 100 km above it straight down, no hit yet.
SurfaceProbe MakeSurfaceProbe(const WalkGeoPoint& point);

// Lowers probe.t to the nearest hit on the collision geometry of the objects
// listed at groundData (the host's G3D ground data; 0 searches nothing),
// walking every object. The list ends where its array can no longer be read,
// whatever count the host claims.
void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SurfaceProbe& probe);

// Where the host's scenery objects can meet a vertical ray, kept between
// frames so that a probe walks only the objects near it. Each object's bounds
// are its first placement (the anchor) and the angle at the earth's centre,
// from there, within which a ray can meet a sphere or a triangle it passes
// without first entering a sphere: a ray farther away walks the object's tree
// exactly as if it missed every sphere, and meets nothing. The objects are
// filed by anchor in grids of cells of a few sizes, each object in one cell
// of the finest grid whose cells are as large as its reach; a probe looks in
// the nine cells around it in each grid.
//
// The index follows the host's list a share a frame: entries not yet indexed
// are indexed in order, and until then every probe walks them whole; a
// rolling check compares the indexed entries' model pointers and, for fewer
// of them, the first bytes of their collision data, and takes again the
// bounds of any that changed (the host reuses addresses, so addresses alone go
// stale). Host memory is still never trusted: every object walked is read
// afresh with every check, so a stale index can miss a surface for a moment,
// never read what it did not check. The storage is taken once, with the
// index, for kSceneryIndexCapacity entries; entries past it are walked whole
// in every probe.
constexpr std::int32_t kSceneryIndexCapacity = 1 << 16;
constexpr int kSceneryLevels = 5;          // cells of 128 m, 512 m, 2 km, 8 km and 32 km
constexpr double kSceneryCellMetres = 128.0;  // the finest; each level four times the one before
constexpr int kSceneryGridSide = 128;      // cells per side of each grid, the grid wrapping round
constexpr std::int32_t kSceneryBuildWorkPerFrame = 2048;    // entries indexed plus nodes and triangles read
constexpr std::int32_t kSceneryPointerChecksPerFrame = 512;  // entries whose model pointer is compared
constexpr std::int32_t kScenerySignatureChecksPerFrame = 16; // entries whose collision data is compared

enum SceneryBoundsKind : std::uint8_t {
    kSceneryUnindexed = 0,  // not looked at yet
    kSceneryNothing = 1,    // no geometry any ray can meet: never walked
    kSceneryInGrid = 2,     // filed in a cell
    kSceneryAlways = 3,     // looked at in every probe: too wide for the cells, or no bounds at all
};

struct SceneryObjectBounds {
    HostAddress modelData;    // as the entry pointed when the bounds were taken
    std::uint32_t signature;  // of the collision data's address and first bytes
    float latitudeDeg, longitudeDeg;  // the anchor, as the host stored it
    float reachRad;           // angle from the anchor; infinite when the object has no bounds
    std::int32_t next, previous;  // neighbours in its cell's list, slot + 1 (0: none)
    std::uint8_t kind;        // SceneryBoundsKind
    std::uint8_t level;       // its grid, while kind is kSceneryInGrid
};

constexpr int kSceneryGridCells = kSceneryGridSide * kSceneryGridSide;

struct SceneryIndexStorage {
    std::int32_t heads[kSceneryLevels][kSceneryGridCells];  // first of each cell's list, slot + 1
    SceneryObjectBounds objects[kSceneryIndexCapacity];
};

struct SceneryIndex {
    std::unique_ptr<SceneryIndexStorage> storage = std::make_unique<SceneryIndexStorage>();
    HostAddress array;         // the list as last seen
    std::int32_t hostCount;
    std::int32_t entries;      // entries the array holds: the list's real length
    std::int32_t slots;        // entries the index keeps: at most kSceneryIndexCapacity
    std::int32_t indexed;      // slots [0, indexed) have bounds; the rest are walked whole
    RollingCursor pointerCursor;    // entries whose model pointer is compared, in turn
    RollingCursor signatureCursor;  // entries whose collision data is compared, in turn
    std::int32_t alwaysHead;   // the list of objects looked at in every probe, slot + 1
    std::int32_t levelCount[kSceneryLevels];
    std::int32_t buildWorkPerFrame;  // 0: kSceneryBuildWorkPerFrame
    std::uint32_t retaken;     // bounds taken again after a change, for the curious
};

// Brings the index a share closer to the host's list: called every frame,
// also while no probe runs, so that the index is ready when the pilot steps
// out. False when there is no list.
bool UpdateSceneryIndex(HostMemory& memory, HostAddress groundData, SceneryIndex& index);

// The same result as the full walk, from the objects whose bounds reach the
// probe point (and those the index could not bound, or has not indexed yet),
// after the frame's share of the index's upkeep.
void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SceneryIndex& index, SurfaceProbe& probe);

struct Triangle {
    Vector3 a, b, c, normal;
};

// Whether the ray meets the sphere of squared radius r2 around centre, with
// the distances along it where it enters and leaves.
bool RaySphere(const SurfaceProbe& ray, const Vector3& centre, double r2, double& nearT, double& farT);
// Distance along the ray to the triangle (vertices offset by centre), or
// kProbeNoHit; a ray through an edge or a corner hits, a ray outside the box
// of the corners never does.
double RayTriangle(const Triangle& triangle, const SurfaceProbe& ray, const Vector3& centre);

}  // namespace orbisight
