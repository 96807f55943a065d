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
constexpr std::int32_t kProbeObjectLimit = 32768;       // object entries looked at
constexpr std::int32_t kProbeDirectoryLimit = 256;      // directory entries of one model
constexpr std::int32_t kProbeWorkPerObject = 16384;     // nodes visited plus triangles tested, per object
constexpr std::int32_t kProbeWorkPerProbe = 1 << 20;    // the same over all objects of one probe
constexpr std::int32_t kProbeGroupDepth = 32;           // nested groups
constexpr std::int32_t kProbeTrianglesPerNode = 4096;   // a larger count is taken as corrupt

constexpr double kProbeNoHit = 1e10;
constexpr double kProbeRayHeight = 100000.0;  // metres above the probe point

struct SurfaceProbe {
    WalkGeoPoint point;  // the local frame of the search is centred here
    Vector3 origin;      // (0, 100000, 0) in that frame
    Vector3 direction;   // (0, -1, 0)
    double t;            // distance to the nearest hit so far; kProbeNoHit for none
};

// A probe at a point: the ray from 100 km above it straight down, no hit yet.
SurfaceProbe MakeSurfaceProbe(const WalkGeoPoint& point);

// Lowers probe.t to the nearest hit on the collision geometry of the objects
// listed at groundData (the host's G3D ground data; 0 searches nothing).
void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SurfaceProbe& probe);

struct Triangle {
    Vector3 a, b, c, normal;
};

// Whether the ray meets the sphere of squared radius r2 around centre, with
// the distances along it where it enters and leaves.
bool RaySphere(const SurfaceProbe& ray, const Vector3& centre, double r2, double& nearT, double& farT);
// Distance along the ray to the triangle (vertices offset by centre), or
// kProbeNoHit; a ray through an edge or a corner hits.
double RayTriangle(const Triangle& triangle, const SurfaceProbe& ray, const Vector3& centre);

}  // namespace orbisight
