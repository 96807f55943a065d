#pragma once
// Scenery objects as the simulator keeps them for collisions, built as bytes:
// model data with its "PNTR" directory and a "BLCK" node sequence (placement,
// bounding spheres, groups, triangles). Shared by the unit tests, the fuzz
// target, the benchmarks and the Win32 test host, so that every one of them
// probes the same layout. Depends on nothing of the module.
//
// A shape stands on its placement point, axis-aligned, centred on it, in
// metres: x east, y up, z north. The shapes:
//   roof    a flat rectangle, width (x) by depth (z), at `height`
//   deck    a rectangle sloping from `height` at its south edge to `height2`
//           at its north edge
//   box     four walls from the ground to `height` and a flat roof there
//   levels  a group of two flat roofs: `height` over the whole rectangle,
//           `height2` over its northern half
#include <cstdint>
#include <string>
#include <vector>

namespace scenery_image {

struct Float3 {
    float x, y, z;
};
// One triangle in metres from the placement point.
struct Face {
    Float3 a, b, c;
};

enum class ShapeKind { Roof, Deck, Box, Levels };

struct Shape {
    ShapeKind kind = ShapeKind::Roof;
    float width = 10.0f;  // east-west, metres
    float depth = 10.0f;  // north-south, metres
    float height = 5.0f;
    float height2 = 0.0f;
};

// Ways a tree is broken, for the tests of a probe that must survive them.
// Every faulty tree first holds a sound roof 3 m up under the probe (the
// fault comes after it), so a probe that used the broken object's hits would
// stand on it.
enum class Fault {
    None,
    GroupCycle,       // a group whose sub-sequence is the whole tree again
    SkipCycle,        // a missed sphere whose skip leads back to the start
    ZeroSkip,         // a missed sphere whose skip is 0
    HugeSkip,         // a missed sphere whose skip leads 2 GB away
    UnreadableGroup,  // a group whose sub-sequence lies at `unreadable`
    WildCount,        // a triangle block claiming 2^31 - 1 triangles
    ShortHeader,      // a hit sphere whose header length is 0
};

// Parses "roof", "deck", "box", "levels" / "group-cycle", "skip-cycle",
// "zero-skip", "huge-skip", "unreadable-group", "wild-count", "short-header";
// false for another name.
bool ParseShapeKind(const std::string& name, ShapeKind& kind);
bool ParseFault(const std::string& name, Fault& fault);

// The shape's triangles (for drawing, and for the model data below).
std::vector<Face> ShapeFaces(const Shape& shape);

struct Placement {
    float latitudeDeg, longitudeDeg, altitudeM;
};

struct ModelOptions {
    Fault fault = Fault::None;
    std::uint32_t unreadable = 0;   // an address that cannot be read, for UnreadableGroup
    bool zeroCollisionFirst = false;  // a "BLCK" entry with offset 0 ahead of the real one
};

// The bytes of a model data block that will lie at address base.
std::vector<std::uint8_t> ModelData(std::uint32_t base, const Placement& placement, const Shape& shape,
                                    const ModelOptions& options = {});

// A house of a town, for the costs of a probe over many objects: a sphere
// 40 m across around a 10 x 10 grid of 2 m x 2 m roofs 6 m apart, each in a
// sphere of its own, 1 m to 4 m up (varied by seed): about 200 nodes. A ray
// meets the outer sphere of the few houses around it and, inside those, one
// small sphere or none.
std::vector<std::uint8_t> TownModel(const Placement& placement, int seed);

// Writing node sequences by hand (for tests of single node kinds). Offsets
// are from the start of the sequence.
class NodeWriter {
public:
    std::size_t Placement(const scenery_image::Placement& p);
    // A bounding sphere; its contents follow until EndSphere sets its skip.
    std::size_t Sphere(Float3 centre, float radius, std::uint16_t headerLength = 0x1A);
    void EndSphere(std::size_t sphere);
    void SetSkip(std::size_t sphere, std::int32_t skip);
    // A group; SetGroupTarget points it at a sub-sequence written later.
    std::size_t Group(std::int32_t offset = 0);
    void SetGroupTarget(std::size_t group, std::size_t target);
    void SetGroupOffset(std::size_t group, std::int32_t offset);
    // Triangles with vertices relative to the current sphere centre; the
    // normal of each is computed from its corners unless given.
    void Triangles(const std::vector<Face>& faces, Float3 offset = {0, 0, 0});
    void TrianglesWithNormals(const std::vector<Face>& faces, const std::vector<Float3>& normals);
    void TriangleCount(std::int32_t count);  // the header only
    void End();
    void Raw16(std::uint16_t v);

    std::size_t Size() const { return bytes.size(); }
    std::vector<std::uint8_t> bytes;

private:
    void Put16(std::uint16_t v);
    void Put32(std::uint32_t v);
    void PutFloat(float v);
    void Patch32(std::size_t at, std::uint32_t v);
};

// A model data block around a finished node sequence: the "PNTR" directory
// with the given entries ({tag, offset from the entry}; an offset of -1 means
// "the node sequence"), padded to 200 bytes, then the sequence.
struct DirectoryEntry {
    char tag[4];
    std::int32_t offset;
};
std::vector<std::uint8_t> WrapModel(const std::vector<DirectoryEntry>& directory, const std::vector<std::uint8_t>& nodes);

}  // namespace scenery_image
