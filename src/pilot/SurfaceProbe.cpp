#include "pilot/SurfaceProbe.h"

#include <cmath>
#include <cstring>

namespace orbisight {

namespace {

namespace sc = scenery;

template <class T>
T At(const std::uint8_t* bytes, std::uint32_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Host bytes for one probe, node bytes read a small window at a time: a
// node's few bytes usually lie in the window read for the one before it, so
// most nodes cost neither a readability check nor a read. Host memory does
// not change while the probe runs (it runs on the host's own thread, inside
// one frame).
class ProbeReader {
public:
    static constexpr std::uint32_t kWindowSize = 160;

    explicit ProbeReader(HostMemory& memory) : memory_(memory) {}

    bool Readable(HostAddress address, std::uint32_t size) { return memory_.IsReadable(address, size); }

    // size bytes at address (size <= kWindowSize), valid until the next call;
    // null when they cannot all be read.
    const std::uint8_t* Fetch(HostAddress address, std::uint32_t size)
    {
        if (length_ != 0 && address >= start_ && address - start_ < length_ && length_ - (address - start_) >= size) {
            return bytes_ + (address - start_);
        }
        length_ = 0;
        if (address == 0 || size > kWindowSize) return nullptr;
        // Near the end of a block the whole window cannot be read: then only
        // the bytes asked for.
        const std::uint32_t length = memory_.IsReadable(address, kWindowSize) ? kWindowSize : size;
        if (length == size && !memory_.IsReadable(address, size)) return nullptr;
        if (!memory_.Read(address, bytes_, length)) return nullptr;
        start_ = address;
        length_ = length;
        return bytes_;
    }

    // Any number of bytes, checked.
    bool ReadChecked(HostAddress address, void* out, std::uint32_t size)
    {
        return memory_.IsReadable(address, size) && memory_.Read(address, out, size);
    }

private:
    HostMemory& memory_;
    HostAddress start_ = 0;
    std::uint32_t length_ = 0;
    std::uint8_t bytes_[kWindowSize];
};

// Work left for the whole probe; each object also has its own share.
struct ProbeBudget {
    std::int32_t probeWork = kProbeWorkPerProbe;
};

// The collision section of a model, or 0 when the model has none or cannot be read.
HostAddress FindCollisionData(ProbeReader& reader, HostAddress modelData)
{
    if (!reader.Readable(modelData, sc::kModelDataSize)) return 0;
    const std::uint8_t* header = reader.Fetch(modelData + sc::kDirectoryTag, 8);
    if (header == nullptr || std::memcmp(header, sc::kDirectoryName, 4) != 0) return 0;
    const std::int32_t count = At<std::int32_t>(header, sc::kDirectoryCount - sc::kDirectoryTag);
    if (count <= 0 || count > kProbeDirectoryLimit) return 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const HostAddress entry = modelData + sc::kDirectoryEntries + sc::kDirectoryEntrySize * static_cast<std::uint32_t>(i);
        const std::uint8_t* e = reader.Fetch(entry, sc::kDirectoryEntrySize);
        if (e == nullptr) return 0;
        const std::int32_t offset = At<std::int32_t>(e, 4);
        if (std::memcmp(e, sc::kCollisionName, 4) == 0 && offset != 0) return entry + static_cast<std::uint32_t>(offset);
    }
    return 0;
}

Vector3 FloatVector(const std::uint8_t* bytes, std::uint32_t offset)
{
    return Vector3{At<float>(bytes, offset), At<float>(bytes, offset + 4), At<float>(bytes, offset + 8)};
}

// Tests a triangle block against the ray; false when the block cannot be read.
bool TestTriangles(ProbeReader& reader, HostAddress first, std::int32_t count, const SurfaceProbe& probe,
                   const Vector3& centre, double& best)
{
    constexpr std::int32_t kChunk = 32;
    std::uint8_t bytes[kChunk * sc::kTriangleSize];
    if (!reader.Readable(first, static_cast<std::uint32_t>(count) * sc::kTriangleSize)) return false;
    for (std::int32_t done = 0; done < count; done += kChunk) {
        const std::int32_t n = count - done < kChunk ? count - done : kChunk;
        const HostAddress at = first + static_cast<std::uint32_t>(done) * sc::kTriangleSize;
        if (!reader.ReadChecked(at, bytes, static_cast<std::uint32_t>(n) * sc::kTriangleSize)) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint8_t* t = bytes + static_cast<std::uint32_t>(i) * sc::kTriangleSize;
            const Triangle triangle{FloatVector(t, 0), FloatVector(t, 12), FloatVector(t, 24), FloatVector(t, 36)};
            const double hit = RayTriangle(triangle, probe, centre);
            if (hit < best) best = hit;
        }
    }
    return true;
}

struct WalkPoints {
    Vector3 placementOrigin;
    Vector3 centre;
};

struct GroupReturn {
    HostAddress next;
    WalkPoints points;
};

// Walks one object's node sequence. True with the nearest hit in best when the
// walk ended as its data says; false when the data turned out unreadable or
// corrupt, or a bound was reached (the object then counts for nothing).
bool WalkCollisionData(ProbeReader& reader, HostAddress node, const WalkLocalFrame& frame, const SurfaceProbe& probe,
                       ProbeBudget& budget, double& best)
{
    GroupReturn stack[kProbeGroupDepth];
    std::int32_t depth = 0;
    WalkPoints points{};
    std::int32_t work = kProbeWorkPerObject;
    for (;;) {
        if (--work < 0 || --budget.probeWork < 0) return false;
        const std::uint8_t* n = reader.Fetch(node, 2);
        if (n == nullptr) return false;
        const std::uint16_t tag = At<std::uint16_t>(n, 0);
        if (tag == sc::kNodeGroup) {
            n = reader.Fetch(node, sc::kGroupSize);
            if (n == nullptr || depth == kProbeGroupDepth) return false;
            const std::int32_t offset = At<std::int32_t>(n, 2);
            if (offset == 0) return false;  // a group holding itself
            stack[depth++] = GroupReturn{node + sc::kGroupSize, points};
            points.placementOrigin = points.centre;
            node += static_cast<std::uint32_t>(offset);
        } else if (tag == sc::kNodePlacement) {
            n = reader.Fetch(node, sc::kPlacementSize);
            if (n == nullptr) return false;
            const double latitude = At<float>(n, 2), longitude = At<float>(n, 6), altitude = At<float>(n, 0x0A);
            points.placementOrigin = PlaceInWalkFrame(frame, latitude * kDegreesToRadians,
                                                      longitude * kDegreesToRadians, altitude + kWalkEarthRadiusM);
            node += sc::kPlacementSize;
        } else if (tag == sc::kNodeSphere) {
            n = reader.Fetch(node, sc::kSphereSize);
            if (n == nullptr) return false;
            const std::uint16_t headerLength = At<std::uint16_t>(n, 2);
            const std::int32_t skip = At<std::int32_t>(n, 4);
            // A header shorter than the node, or a skip of nothing, would visit
            // this node again and again.
            if (headerLength < sc::kSphereSize || skip == 0) return false;
            points.centre = FloatVector(n, 0x0A) + points.placementOrigin;
            const double radius = At<float>(n, 0x16);
            double nearT = 0.0, farT = 0.0;
            const bool hit = RaySphere(probe, points.centre, 2.0 * radius * radius, nearT, farT);
            node += hit ? headerLength : static_cast<std::uint32_t>(skip);
        } else if (tag == sc::kNodeTriangles) {
            n = reader.Fetch(node, sc::kTrianglesHeader);
            if (n == nullptr) return false;
            const std::int32_t count = At<std::int32_t>(n, 2);
            // An empty block is allowed; a negative or wild count is corrupt.
            if (count < 0 || count > kProbeTrianglesPerNode) return false;
            work -= count;
            budget.probeWork -= count;
            if (work < 0 || budget.probeWork < 0) return false;
            if (count > 0 && !TestTriangles(reader, node + sc::kTrianglesHeader, count, probe, points.centre, best)) {
                return false;
            }
            node += sc::kTrianglesHeader + static_cast<std::uint32_t>(count) * sc::kTriangleSize;
        } else {
            // The end node, or any other tag, ends the sequence.
            if (depth == 0) return true;
            --depth;
            node = stack[depth].next;
            points = stack[depth].points;
        }
    }
}

void ProbeObject(ProbeReader& reader, HostAddress modelData, const WalkLocalFrame& frame, SurfaceProbe& probe,
                 ProbeBudget& budget)
{
    const HostAddress collision = FindCollisionData(reader, modelData);
    if (collision == 0) return;
    double best = kProbeNoHit;
    if (WalkCollisionData(reader, collision, frame, probe, budget, best) && best < probe.t) probe.t = best;
}

}  // namespace

SurfaceProbe MakeSurfaceProbe(const WalkGeoPoint& point)
{
    return SurfaceProbe{point, Vector3{0.0, kProbeRayHeight, 0.0}, Vector3{0.0, -1.0, 0.0}, kProbeNoHit};
}

void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SurfaceProbe& probe)
{
    if (groundData == 0 || !memory.IsReadable(groundData, sc::kGroundDataSize)) return;
    std::int32_t count = memory.Get<std::int32_t>(groundData + sc::kObjectCount);
    const HostAddress array = memory.Get<std::uint32_t>(groundData + sc::kObjectArray);
    if (count <= 0 || array == 0) return;
    if (count > kProbeObjectLimit) count = kProbeObjectLimit;

    ProbeReader reader(memory);
    ProbeBudget budget;
    const WalkLocalFrame frame = MakeWalkLocalFrame(probe.point);
    // The entries are read in batches where the array is readable as a whole,
    // one by one (each checked) where it is not.
    constexpr std::int32_t kBatch = 16;
    std::uint8_t entries[kBatch * sc::kObjectEntrySize];
    for (std::int32_t first = 0; first < count && budget.probeWork > 0; first += kBatch) {
        const std::int32_t n = count - first < kBatch ? count - first : kBatch;
        const std::uint64_t at = array + static_cast<std::uint64_t>(first) * sc::kObjectEntrySize;
        const std::uint64_t size = static_cast<std::uint64_t>(n) * sc::kObjectEntrySize;
        if (at + size > 0x100000000ull) return;
        const auto address = static_cast<HostAddress>(at);
        const bool whole = reader.ReadChecked(address, entries, static_cast<std::uint32_t>(size));
        for (std::int32_t i = 0; i < n && budget.probeWork > 0; ++i) {
            const HostAddress entry = address + static_cast<std::uint32_t>(i) * sc::kObjectEntrySize;
            HostAddress modelData = 0;
            if (whole) {
                modelData = At<std::uint32_t>(entries, static_cast<std::uint32_t>(i) * sc::kObjectEntrySize +
                                                           sc::kObjectModelData);
            } else if (reader.Readable(entry, sc::kObjectEntrySize)) {
                modelData = memory.Get<std::uint32_t>(entry + sc::kObjectModelData);
            }
            if (modelData != 0) ProbeObject(reader, modelData, frame, probe, budget);
        }
    }
}

bool RaySphere(const SurfaceProbe& ray, const Vector3& centre, double r2, double& nearT, double& farT)
{
    const Vector3 v = centre - ray.origin;
    const double d2 = Dot(v, v);
    const double b = Dot(v, ray.direction);
    if (d2 >= r2 && b < 1e-10) return false;
    const double disc = r2 - d2 + b * b;
    // A NaN anywhere (a corrupt centre or radius) is a miss, not a way in.
    if (!(disc > 1e-10) || !std::isfinite(disc)) return false;
    const double root = std::sqrt(disc);
    nearT = b - root;
    farT = b + root;
    return true;
}

namespace {

// The two axes of the plane a triangle is projected on, for its dominant axis.
struct Axes {
    int a, b;
};

double Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

Axes ProjectionAxes(const Vector3& n)
{
    int k = 0;
    if (std::fabs(n.y) > std::fabs(n.x)) k = 1;
    if (std::fabs(n.z) > std::fmax(std::fabs(n.x), std::fabs(n.y))) k = 2;
    if (k == 0) return Axes{1, 2};
    if (k == 1) return Axes{0, 2};
    return Axes{0, 1};
}

// The edge test: P lies on the inner side of (or on) the edge from U to W.
bool Inside(double ua, double ub, double wa, double wb, double pa, double pb)
{
    return (wa - pa) * (wb - ub) - (wb - pb) * (wa - ua) >= 0.0;
}

}  // namespace

double RayTriangle(const Triangle& triangle, const SurfaceProbe& ray, const Vector3& centre)
{
    Vector3 a = triangle.a + centre;
    Vector3 b = triangle.b + centre;
    const Vector3 c = triangle.c + centre;
    const Vector3& n = triangle.normal;
    const Axes axes = ProjectionAxes(n);
    const auto A = [&](const Vector3& v) { return Axis(v, axes.a); };
    const auto B = [&](const Vector3& v) { return Axis(v, axes.b); };
    if ((A(b) - A(c)) * (B(b) - B(a)) - (B(b) - B(c)) * (A(b) - A(a)) < 0.0) {
        const Vector3 swap = a;
        a = b;
        b = swap;
    }
    const double e = Dot(n, ray.direction);
    if (e > -1e-10 && e < 1e-10) return kProbeNoHit;
    const double t = -(Dot(n, ray.origin) - Dot(n, a)) / e;
    // NaN fails the first test: a corrupt vertex or normal is a miss.
    if (!(t >= 1e-10) || t > 1e10) return kProbeNoHit;
    const Vector3 p = ray.origin + Vector3{ray.direction.x * t, ray.direction.y * t, ray.direction.z * t};
    const double pa = A(p), pb = B(p);
    if (!Inside(A(a), B(a), A(b), B(b), pa, pb)) return kProbeNoHit;
    if (!Inside(A(b), B(b), A(c), B(c), pa, pb)) return kProbeNoHit;
    if (!Inside(A(c), B(c), A(a), B(a), pa, pb)) return kProbeNoHit;
    return t;
}

}  // namespace orbisight
