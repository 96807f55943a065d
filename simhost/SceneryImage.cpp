/*
 * Turns a shape, a town house or a broken tree into the byte image that a collision probe walks.
 * ShapeFaces gives triangles measured from the placement point, WriteShape, WriteFault or
 * TownModel writes them as nodes through a NodeWriter, and WrapModel sets the directory in front.
 * The writer appends, so a sphere's skip or a group's offset goes in as a placeholder and is
 * patched once its target is known. Node positions count from the start of the sequence, while
 * skips and group offsets count from their own node.
 */
#include "simhost/SceneryImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace scenery_image {

namespace {

// Eight directory entries still fit (0x84 + 8 * 8 = 196); a ninth makes the header grow to 204.
constexpr std::uint32_t kHeaderMinimum = 200;
constexpr std::uint32_t kDirectoryEntries = 0x84;

Float3 Sub(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Float3 Add(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The cross product of two edges, scaled to length 1. A triangle without area keeps the zero
// vector, as dividing by its length would give NaN.
Float3 Normal(const Face& f)
{
    const Float3 u = Sub(f.b, f.a), v = Sub(f.c, f.a);
    Float3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0) n = {n.x / length, n.y / length, n.z / length};
    return n;
}

// Two triangles over the rectangle x0..x1, z0..z1 with heights ySouth at z0 and yNorth at z1.
void AddRectangle(std::vector<Face>& out, float x0, float x1, float z0, float z1, float ySouth, float yNorth)
{
    // Both triangles run the same way round, so they share a normal, (0, -1, 0) for a flat
    // rectangle. Swapping two corners of one would turn its normal over.
    const Float3 sw{x0, ySouth, z0}, se{x1, ySouth, z0}, ne{x1, yNorth, z1}, nw{x0, yNorth, z1};
    out.push_back({sw, se, ne});
    out.push_back({sw, ne, nw});
}

// A vertical wall from (x0, z0) to (x1, z1), ground to height.
void AddWall(std::vector<Face>& out, float x0, float z0, float x1, float z1, float height)
{
    const Float3 a{x0, 0, z0}, b{x1, 0, z1}, c{x1, height, z1}, d{x0, height, z0};
    out.push_back({a, b, c});
    out.push_back({a, c, d});
}

// height2 counts for every kind, also for a roof or box that does not draw it, and the result
// never lies below the ground.
float Top(const Shape& s) { return std::max(std::max(s.height, s.height2), 0.0f); }

// A sphere around the box x in [-w/2, w/2], y in [y0, y1], z in [z0, z1].
struct Bound {
    Float3 centre;
    float radius;
};
Bound BoundOf(float w, float y0, float y1, float z0, float z1)
{
    // Half the diagonal plus 0.5 m of margin. A 10 x 10 m roof at 5 m, bounded from the ground up,
    // gives 0.5 * sqrt(100 + 25 + 100) + 0.5 = 8 m around (0, 2.5, 0).
    const float h = y1 - y0, d = z1 - z0;
    return {{0.0f, (y0 + y1) / 2, (z0 + z1) / 2}, 0.5f * std::sqrt(w * w + h * h + d * d) + 0.5f};
}

}  // namespace

// Names must match exactly, case included; on false, kind keeps the value it had.
bool ParseShapeKind(const std::string& name, ShapeKind& kind)
{
    if (name == "roof") kind = ShapeKind::Roof;
    else if (name == "deck") kind = ShapeKind::Deck;
    else if (name == "box") kind = ShapeKind::Box;
    else if (name == "levels") kind = ShapeKind::Levels;
    else return false;
    return true;
}

// Fault::None has no name in the table, so it cannot be asked for here. On false, fault is left as
// it was.
bool ParseFault(const std::string& name, Fault& fault)
{
    static const struct {
        const char* name;
        Fault fault;
    } kNames[] = {{"group-cycle", Fault::GroupCycle}, {"skip-cycle", Fault::SkipCycle}, {"zero-skip", Fault::ZeroSkip},
                  {"huge-skip", Fault::HugeSkip},     {"unreadable-group", Fault::UnreadableGroup},
                  {"wild-count", Fault::WildCount},   {"short-header", Fault::ShortHeader}};
    for (const auto& n : kNames) {
        if (name == n.name) {
            fault = n.fault;
            return true;
        }
    }
    return false;
}

std::vector<Face> ShapeFaces(const Shape& s)
{
    std::vector<Face> out;
    const float x0 = -s.width / 2, x1 = s.width / 2, z0 = -s.depth / 2, z1 = s.depth / 2;
    switch (s.kind) {
    case ShapeKind::Roof:
        AddRectangle(out, x0, x1, z0, z1, s.height, s.height);
        break;
    case ShapeKind::Deck:
        AddRectangle(out, x0, x1, z0, z1, s.height, s.height2);
        break;
    case ShapeKind::Box:
        // The walls go round from the south-west corner by east, north and west, which makes all
        // four normals point into the box.
        AddWall(out, x0, z0, x1, z0, s.height);
        AddWall(out, x1, z0, x1, z1, s.height);
        AddWall(out, x1, z1, x0, z1, s.height);
        AddWall(out, x0, z1, x0, z0, s.height);
        AddRectangle(out, x0, x1, z0, z1, s.height, s.height);
        break;
    case ShapeKind::Levels:
        // WriteShape picks these faces by position, 0 and 1 for the whole roof, 2 and 3 for the
        // northern half, so this order must hold.
        AddRectangle(out, x0, x1, z0, z1, s.height, s.height);
        AddRectangle(out, x0, x1, 0.0f, z1, s.height2, s.height2);
        break;
    }
    return out;
}

// Writes 14 bytes of content and pads with zeros, so that the node is 30 bytes long and the next
// one starts right behind it.
std::size_t NodeWriter::Placement(const scenery_image::Placement& p)
{
    const std::size_t at = Size();
    Put16(0xF002);
    PutFloat(p.latitudeDeg);
    PutFloat(p.longitudeDeg);
    PutFloat(p.altitudeM);
    while (Size() < at + 0x1E) bytes.push_back(0);
    return at;
}

std::size_t NodeWriter::Sphere(Float3 centre, float radius, std::uint16_t headerLength)
{
    // The order of the puts is the layout: header length at +2, skip at +4, centre at +0xA, radius
    // at +0x16. That makes 26 bytes, the default header length of 0x1A.
    const std::size_t at = Size();
    Put16(0xF004);
    Put16(headerLength);
    Put32(0);  // skip, set by EndSphere
    Put16(0);  // +8, not read
    PutFloat(centre.x);
    PutFloat(centre.y);
    PutFloat(centre.z);
    PutFloat(radius);
    return at;
}

// Call this once the contents are written: the skip then leads from the sphere's own start to the
// first byte behind them. A town roof takes 26 bytes of sphere, 6 of triangle header and 2 * 48 of
// triangles, so its skip is 128.
void NodeWriter::EndSphere(std::size_t sphere) { SetSkip(sphere, static_cast<std::int32_t>(Size() - sphere)); }
void NodeWriter::SetSkip(std::size_t sphere, std::int32_t skip) { Patch32(sphere + 4, static_cast<std::uint32_t>(skip)); }

std::size_t NodeWriter::Group(std::int32_t offset)
{
    const std::size_t at = Size();
    Put16(0xF000);
    Put32(static_cast<std::uint32_t>(offset));
    return at;
}

void NodeWriter::SetGroupTarget(std::size_t group, std::size_t target)
{
    // The signed 64-bit difference lets a target lie ahead of the group in the sequence, giving a
    // negative offset.
    SetGroupOffset(group, static_cast<std::int32_t>(static_cast<std::int64_t>(target) - static_cast<std::int64_t>(group)));
}
void NodeWriter::SetGroupOffset(std::size_t group, std::int32_t offset) { Patch32(group + 2, static_cast<std::uint32_t>(offset)); }

// The offset moves corners from placement coordinates to those of the sphere's centre. Normals
// come from the unmoved faces, since a shift does not change them.
void NodeWriter::Triangles(const std::vector<Face>& faces, Float3 offset)
{
    std::vector<Face> moved;
    std::vector<Float3> normals;
    for (const Face& f : faces) {
        moved.push_back({Add(f.a, offset), Add(f.b, offset), Add(f.c, offset)});
        normals.push_back(Normal(f));
    }
    TrianglesWithNormals(moved, normals);
}

void NodeWriter::TrianglesWithNormals(const std::vector<Face>& faces, const std::vector<Float3>& normals)
{
    // There must be a normal for each face; the loop indexes normals by face without a check.
    TriangleCount(static_cast<std::int32_t>(faces.size()));
    for (std::size_t i = 0; i < faces.size(); ++i) {
        for (const Float3& v : {faces[i].a, faces[i].b, faces[i].c, normals[i]}) {
            PutFloat(v.x);
            PutFloat(v.y);
            PutFloat(v.z);
        }
    }
}

void NodeWriter::TriangleCount(std::int32_t count)
{
    Put16(0xF005);
    Put32(static_cast<std::uint32_t>(count));
}

void NodeWriter::End() { Put16(0xF001); }
void NodeWriter::Raw16(std::uint16_t v) { Put16(v); }

// Low byte first, whatever the byte order of the machine running this.
void NodeWriter::Put16(std::uint16_t v)
{
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}
void NodeWriter::Put32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void NodeWriter::PutFloat(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(bits);
}
// Overwrites four bytes already written; at + 4 must not pass the end, which is not checked.
void NodeWriter::Patch32(std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<std::uint8_t> WrapModel(const std::vector<DirectoryEntry>& directory, const std::vector<std::uint8_t>& nodes)
{
    std::uint32_t header = kDirectoryEntries + 8 * static_cast<std::uint32_t>(directory.size());
    header = std::max(header, kHeaderMinimum);
    header = (header + 3) & ~3u;
    std::vector<std::uint8_t> out(header, 0);
    std::memcpy(out.data() + 0x7C, "PNTR", 4);
    const auto count = static_cast<std::int32_t>(directory.size());
    std::memcpy(out.data() + 0x80, &count, 4);
    for (std::size_t i = 0; i < directory.size(); ++i) {
        const std::uint32_t entry = kDirectoryEntries + 8 * static_cast<std::uint32_t>(i);
        // An offset counts from its own entry, not from the block's start. With two entries the
        // second lies at 140, so -1 becomes 200 - 140 = 60.
        const std::int32_t offset =
            directory[i].offset == -1 ? static_cast<std::int32_t>(header - entry) : directory[i].offset;
        std::memcpy(out.data() + entry, directory[i].tag, 4);
        std::memcpy(out.data() + entry + 4, &offset, 4);
    }
    out.insert(out.end(), nodes.begin(), nodes.end());
    return out;
}

namespace {

// The sound roof 3 m up that every faulty tree holds ahead of its fault.
std::size_t SoundRoof(NodeWriter& w)
{
    // Returned still open: the caller adds what belongs inside and must call EndSphere. The
    // triangles are lowered by 1.5 m because the centre already stands 1.5 m up.
    const std::size_t sphere = w.Sphere({0, 1.5f, 0}, 40.0f);
    Shape roof;
    roof.width = roof.depth = 40.0f;
    roof.height = 3.0f;
    w.Triangles(ShapeFaces(roof), {0, -1.5f, 0});
    return sphere;
}

void WriteFault(NodeWriter& w, Fault fault, std::uint32_t nodesAt, std::uint32_t unreadable)
{
    const std::size_t outer = SoundRoof(w);
    // A sphere of 1 m radius this far off is missed by a probe near the placement point, which
    // must then follow its skip.
    const Float3 far{1000.0f, 0.0f, 1000.0f};
    switch (fault) {
    case Fault::GroupCycle:
        // The group lies at 30 + 26 + 6 + 96 = 158, so its offset becomes -158, back to the
        // placement node.
        w.SetGroupTarget(w.Group(), 0);
        break;
    case Fault::SkipCycle: {
        const std::size_t back = w.Sphere(far, 1.0f);
        w.SetSkip(back, -static_cast<std::int32_t>(back));
        break;
    }
    case Fault::ZeroSkip:
        w.SetSkip(w.Sphere(far, 1.0f), 0);
        break;
    case Fault::HugeSkip:
        w.SetSkip(w.Sphere(far, 1.0f), 0x7FFFFF00);
        break;
    case Fault::UnreadableGroup: {
        const std::size_t g = w.Group();
        // Unsigned subtraction wraps, so adding the offset to the group's address in 32 bits gives
        // exactly `unreadable`, whether that lies above or below.
        w.SetGroupOffset(g, static_cast<std::int32_t>(unreadable - (nodesAt + static_cast<std::uint32_t>(g))));
        break;
    }
    case Fault::WildCount:
        w.TriangleCount(0x7FFFFFFF);
        break;
    case Fault::ShortHeader:
        w.EndSphere(w.Sphere({0, 1.5f, 0}, 40.0f, 0));
        break;
    case Fault::None:
        break;
    }
    w.EndSphere(outer);
    w.End();
}

// One bounding sphere encloses the whole shape from the ground to its top. Levels puts only a
// group in it, and the two roofs follow as a separate sequence behind the first End.
void WriteShape(NodeWriter& w, const Shape& s)
{
    const float top = Top(s);
    const Bound all = BoundOf(s.width, 0.0f, top, -s.depth / 2, s.depth / 2);
    const std::size_t sphere = w.Sphere(all.centre, all.radius);
    const Float3 toCentre{-all.centre.x, -all.centre.y, -all.centre.z};
    if (s.kind != ShapeKind::Levels) {
        w.Triangles(ShapeFaces(s), toCentre);
        w.EndSphere(sphere);
        w.End();
        return;
    }
    // Inside a group each part is placed from the enclosing sphere's centre.
    const std::size_t group = w.Group();
    // Closed before the roofs are written, so a miss lands on this End. With the sphere at 30 and
    // the group at 56, End takes 62 and 63, and the group's offset is 64 - 56 = 8.
    w.EndSphere(sphere);
    w.End();
    w.SetGroupTarget(group, w.Size());
    std::vector<Face> faces = ShapeFaces(s);
    // A flat roof has no thickness, so its box reaches 0.5 m below and above it.
    const Bound parts[2] = {BoundOf(s.width, s.height - 0.5f, s.height + 0.5f, -s.depth / 2, s.depth / 2),
                            BoundOf(s.width, s.height2 - 0.5f, s.height2 + 0.5f, 0.0f, s.depth / 2)};
    for (int i = 0; i < 2; ++i) {
        // For a 10 x 10 m shape with roofs at 5 and 8 m the outer centre is at y = 4, so the parts
        // lie at (0, 1, 0) and (0, 4, 2.5) from it.
        const Float3 relative = Sub(parts[i].centre, all.centre);
        const std::size_t part = w.Sphere(relative, parts[i].radius);
        const std::vector<Face> two(faces.begin() + 2 * i, faces.begin() + 2 * i + 2);
        w.Triangles(two, {-parts[i].centre.x, -parts[i].centre.y, -parts[i].centre.z});
        w.EndSphere(part);
    }
    w.End();
}

}  // namespace

std::vector<std::uint8_t> ModelData(std::uint32_t base, const Placement& placement, const Shape& shape,
                                    const ModelOptions& options)
{
    std::vector<DirectoryEntry> directory;
    directory.push_back({{'T', 'E', 'X', 'T'}, 8});
    if (options.zeroCollisionFirst) directory.push_back({{'B', 'L', 'C', 'K'}, 0});
    directory.push_back({{'B', 'L', 'C', 'K'}, -1});
    // The header's size depends only on the directory, so wrapping an empty sequence tells where
    // the nodes will start.
    const std::uint32_t nodesAt = base + static_cast<std::uint32_t>(WrapModel(directory, {}).size());

    NodeWriter w;
    w.Placement(placement);
    if (options.fault != Fault::None) {
        // A fault replaces the shape, which is then not used at all.
        WriteFault(w, options.fault, nodesAt, options.unreadable);
    } else {
        WriteShape(w, shape);
    }
    return WrapModel(directory, w.bytes);
}

std::vector<std::uint8_t> TownModel(const Placement& placement, int seed)
{
    NodeWriter w;
    w.Placement(placement);
    const std::size_t outer = w.Sphere({0.0f, 2.5f, 0.0f}, 40.0f);
    for (int i = 0; i < 100; ++i) {
        // Ten columns and ten rows run from -27 to 27 m. Spheres of 1.5 m radius 6 m apart leave
        // gaps of 3 m, so a vertical ray meets at most one.
        const float x = -27.0f + 6.0f * static_cast<float>(i % 10);
        const float z = -27.0f + 6.0f * static_cast<float>(i / 10);
        const float y = 1.0f + static_cast<float>((i + seed) % 4);
        const std::size_t part = w.Sphere({x, y, z}, 1.5f);
        Shape roof;
        roof.width = roof.depth = 2.0f;
        // The roof lies in its sphere's centre plane, where its corners are 1.41 m out and so
        // inside the 1.5 m radius.
        roof.height = 0.0f;
        w.Triangles(ShapeFaces(roof));
        w.EndSphere(part);
    }
    w.EndSphere(outer);
    w.End();
    return WrapModel({{{'B', 'L', 'C', 'K'}, -1}}, w.bytes);
}

}  // namespace scenery_image
