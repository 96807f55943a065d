#include "pilot/SurfaceProbe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Each triangle of a block, read in chunks, handed to visit as its 48 bytes;
// false when the block cannot be read.
template <typename Visit>
bool ForEachTriangle(ProbeReader& reader, HostAddress first, std::int32_t count, Visit visit)
{
    constexpr std::int32_t kChunk = 32;
    std::uint8_t bytes[kChunk * sc::kTriangleSize];
    if (!reader.Readable(first, static_cast<std::uint32_t>(count) * sc::kTriangleSize)) return false;
    for (std::int32_t done = 0; done < count; done += kChunk) {
        const std::int32_t n = count - done < kChunk ? count - done : kChunk;
        const HostAddress at = first + static_cast<std::uint32_t>(done) * sc::kTriangleSize;
        if (!reader.ReadChecked(at, bytes, static_cast<std::uint32_t>(n) * sc::kTriangleSize)) return false;
        for (std::int32_t i = 0; i < n; ++i) visit(bytes + static_cast<std::uint32_t>(i) * sc::kTriangleSize);
    }
    return true;
}

// Tests a triangle block against the ray; false when the block cannot be read.
bool TestTriangles(ProbeReader& reader, HostAddress first, std::int32_t count, const SurfaceProbe& probe,
                   const Vector3& centre, double& best)
{
    return ForEachTriangle(reader, first, count, [&](const std::uint8_t* t) {
        const Triangle triangle{FloatVector(t, 0), FloatVector(t, 12), FloatVector(t, 24), FloatVector(t, 36)};
        const double hit = RayTriangle(triangle, probe, centre);
        if (hit < best && hit <= kProbeRayEnd) best = hit;
    });
}

struct WalkPoints {
    Vector3 placementOrigin;
    Vector3 centre;
};

struct GroupReturn {
    HostAddress next;
    WalkPoints points;
};

// Walks one object's node sequence: the same walk for a probe and for the
// object's bounds, the visitor saying what a placement, a sphere and a
// triangle block mean. True when the walk ended as its data says; false when
// the data turned out unreadable or corrupt, or a bound was reached (for a
// probe the object then counts for nothing). sharedWork is the work left for
// all the objects of one probe or one build.
template <class Visitor>
bool WalkNodes(ProbeReader& reader, HostAddress node, Visitor& visitor, std::int32_t& sharedWork)
{
    GroupReturn stack[kProbeGroupDepth];
    std::int32_t depth = 0;
    WalkPoints points = visitor.Start();
    std::int32_t work = kProbeWorkPerObject;
    for (;;) {
        if (--work < 0 || --sharedWork < 0) return false;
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
            points.placementOrigin = visitor.Place(At<float>(n, 2), At<float>(n, 6), At<float>(n, 0x0A));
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
            const bool enter = visitor.Sphere(points.centre, At<float>(n, 0x16));
            node += enter ? headerLength : static_cast<std::uint32_t>(skip);
        } else if (tag == sc::kNodeTriangles) {
            n = reader.Fetch(node, sc::kTrianglesHeader);
            if (n == nullptr) return false;
            const std::int32_t count = At<std::int32_t>(n, 2);
            // An empty block is allowed; a negative or wild count is corrupt.
            if (count < 0 || count > kProbeTrianglesPerNode) return false;
            work -= count;
            sharedWork -= count;
            if (work < 0 || sharedWork < 0) return false;
            if (count > 0 && !visitor.Triangles(reader, node + sc::kTrianglesHeader, count, points.centre)) {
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

// The probe's walk: placements into the probe's frame, the ray into the
// spheres it meets and against their triangles.
struct RayVisitor {
    const WalkLocalFrame& frame;
    const SurfaceProbe& probe;
    double best = kProbeNoHit;

    WalkPoints Start() const { return WalkPoints{}; }
    Vector3 Place(double latitude, double longitude, double altitude) const
    {
        return PlaceInWalkFrame(frame, latitude * kDegreesToRadians, longitude * kDegreesToRadians,
                                altitude + kWalkEarthRadiusM);
    }
    // Only what the ray meets before the earth's centre: beyond it lies the
    // far side of the earth.
    bool Sphere(const Vector3& centre, double radius) const
    {
        double nearT = 0.0, farT = 0.0;
        return RaySphere(probe, centre, 2.0 * radius * radius, nearT, farT) && nearT <= kProbeRayEnd;
    }
    bool Triangles(ProbeReader& reader, HostAddress first, std::int32_t count, const Vector3& centre)
    {
        return TestTriangles(reader, first, count, probe, centre, best);
    }
};

// Bounds are taken in metres east, up and north of the anchor.
constexpr double kAnchorMetresPerDegree = kLatitudeUnitsPerDegree;
// A reach beyond this is no bound at all.
constexpr double kLongestReachM = 1.0e6;

// The walk a ray far from the object takes: every sphere missed. What that
// walk passes (each sphere, each triangle block tested without entering a
// sphere) is all a ray can meet without entering one of those spheres first;
// the reach is how far from the anchor, across, the farthest of them lies.
// Before the first placement the points are not fixed to the ground (they
// follow the probe): NaN marks them, and the object cannot be bounded.
struct BoundsVisitor {
    bool anchored = false;
    bool unbounded = false;
    float latitudeDeg = 0.0f, longitudeDeg = 0.0f, altitudeM = 0.0f;
    double cosLatitude = 1.0;
    double reach = -1.0;  // none yet

    WalkPoints Start() const
    {
        const double nan = std::nan("");
        return WalkPoints{Vector3{nan, nan, nan}, Vector3{nan, nan, nan}};
    }
    Vector3 Place(float latitude, float longitude, float altitude)
    {
        if (!anchored) {
            anchored = true;
            latitudeDeg = latitude;
            longitudeDeg = longitude;
            altitudeM = altitude;
            cosLatitude = std::cos(latitude * kDegreesToRadians);
            if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(altitude)) unbounded = true;
            return Vector3{0.0, 0.0, 0.0};
        }
        const Vector3 offset{(static_cast<double>(longitude) - longitudeDeg) * kAnchorMetresPerDegree * cosLatitude,
                             static_cast<double>(altitude) - altitudeM,
                             (static_cast<double>(latitude) - latitudeDeg) * kAnchorMetresPerDegree};
        // Far from the anchor the flat offset would stray from the probe's frame.
        if (!(std::hypot(offset.x, offset.z) <= kSceneryAnchorSpreadM)) unbounded = true;
        return offset;
    }
    void Reach(double across)
    {
        if (!(across < kLongestReachM)) {
            unbounded = true;
        } else if (across > reach) {
            reach = across;
        }
    }
    bool Sphere(const Vector3& centre, double radius)
    {
        // The probe enters a sphere it passes within sqrt(2) radii of.
        Reach(std::hypot(centre.x, centre.z) + std::sqrt(2.0) * std::fabs(radius));
        return false;
    }
    // A ray meets a triangle only within the box of its corners, so within
    // the box's farthest corner seen from above.
    bool Triangles(ProbeReader& reader, HostAddress first, std::int32_t count, const Vector3& centre)
    {
        return ForEachTriangle(reader, first, count, [&](const std::uint8_t* t) {
            double x = 0.0, z = 0.0;
            bool finite = true;
            for (std::uint32_t corner = 0; corner < 3; ++corner) {
                const Vector3 v = FloatVector(t, 12 * corner) + centre;
                x = std::fmax(x, std::fabs(v.x));
                z = std::fmax(z, std::fabs(v.z));
                finite = finite && !std::isnan(v.x) && !std::isnan(v.z);
            }
            Reach(finite ? std::hypot(x, z) : std::nan(""));
        });
    }
};

void ProbeObject(ProbeReader& reader, HostAddress modelData, const WalkLocalFrame& frame, SurfaceProbe& probe,
                 ProbeBudget& budget)
{
    const HostAddress collision = FindCollisionData(reader, modelData);
    if (collision == 0) return;
    RayVisitor visitor{frame, probe};
    if (WalkNodes(reader, collision, visitor, budget.probeWork) && visitor.best < probe.t) probe.t = visitor.best;
}

// The model pointer of entry i, or 0 when the entry cannot be read.
HostAddress ModelPointer(HostMemory& memory, HostAddress array, std::int32_t i)
{
    const std::uint64_t at = array + static_cast<std::uint64_t>(i) * sc::kObjectEntrySize;
    if (at + sc::kObjectEntrySize > 0x100000000ull) return 0;
    const auto entry = static_cast<HostAddress>(at);
    if (!memory.IsReadable(entry, sc::kObjectEntrySize)) return 0;
    return memory.Get<std::uint32_t>(entry + sc::kObjectModelData);
}

// The entries' model pointers read in batches where the array is readable as
// a whole, one by one (each checked) where it is not.
class EntryBatches {
public:
    static constexpr std::int32_t kBatch = 16;

    EntryBatches(ProbeReader& reader, HostMemory& memory, HostAddress array)
        : reader_(reader), memory_(memory), array_(array) {}

    // The model pointer of entry i; 0 when it cannot be read. Cheapest when
    // asked for in ascending order.
    HostAddress ModelData(std::int32_t i)
    {
        if (i < first_ || i >= first_ + kBatch) Load(i - i % kBatch);
        if (!whole_) return ModelPointer(memory_, array_, i);
        return At<std::uint32_t>(entries_, static_cast<std::uint32_t>(i - first_) * sc::kObjectEntrySize +
                                               sc::kObjectModelData);
    }

private:
    void Load(std::int32_t first)
    {
        first_ = first;
        const std::uint64_t at = array_ + static_cast<std::uint64_t>(first) * sc::kObjectEntrySize;
        constexpr std::uint64_t size = static_cast<std::uint64_t>(kBatch) * sc::kObjectEntrySize;
        whole_ = at + size <= 0x100000000ull &&
                 reader_.ReadChecked(static_cast<HostAddress>(at), entries_, static_cast<std::uint32_t>(size));
    }

    ProbeReader& reader_;
    HostMemory& memory_;
    HostAddress array_;
    std::int32_t first_ = -kBatch;
    bool whole_ = false;
    std::uint8_t entries_[kBatch * sc::kObjectEntrySize];
};

// Every object of [first, end) walked.
void WalkEntries(ProbeReader& reader, HostMemory& memory, HostAddress array, std::int32_t first, std::int32_t end,
                 const WalkLocalFrame& frame, SurfaceProbe& probe, ProbeBudget& budget)
{
    EntryBatches entries(reader, memory, array);
    for (std::int32_t i = first; i < end && budget.probeWork > 0; ++i) {
        const HostAddress modelData = entries.ModelData(i);
        if (modelData != 0) ProbeObject(reader, modelData, frame, probe, budget);
    }
}

// The first bytes of the collision data (a placement, usually), folded into a word.
std::uint32_t Signature(ProbeReader& reader, HostAddress collision)
{
    if (collision == 0) return 0;
    for (const std::uint32_t size : {32u, 2u}) {
        if (const std::uint8_t* bytes = reader.Fetch(collision, size)) {
            std::uint32_t h = 2166136261u ^ size;
            for (std::uint32_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
            return h;
        }
    }
    return 0;
}

// ---- The index ----

constexpr int kGridCells = kSceneryGridSide * kSceneryGridSide;

// Slack on every bound: the rounding of the two frames, and the small
// difference between an anchor's flat offsets and the probe's frame.
double Margin(double reach) { return 2.0 + 0.01 * reach; }

// Where the bounds of one object reach.
void TakeBounds(ProbeReader& reader, HostAddress modelData, std::int32_t& work, SceneryObjectBounds& b)
{
    b = SceneryObjectBounds{};
    b.modelData = modelData;
    b.kind = kSceneryNothing;
    if (modelData == 0) return;
    b.collision = FindCollisionData(reader, modelData);
    if (b.collision == 0) return;
    b.signature = Signature(reader, b.collision);
    b.radiusM = std::numeric_limits<float>::infinity();
    if (work <= 0) {
        b.kind = kSceneryAlways;
        return;
    }
    BoundsVisitor visitor;
    WalkNodes(reader, b.collision, visitor, work);
    // A walk cut short by the build's own bound saw only part of the object.
    if (work < 0 || visitor.unbounded) {
        work = work < 0 ? 0 : work;
        b.kind = kSceneryAlways;
        return;
    }
    if (visitor.reach < 0.0) return;  // nothing a ray can meet
    b.kind = kSceneryInGrid;
    b.latitudeDeg = visitor.latitudeDeg;
    b.longitudeDeg = visitor.longitudeDeg;
    b.altitudeM = visitor.altitudeM;
    b.radiusM = std::nextafter(static_cast<float>(visitor.reach), std::numeric_limits<float>::infinity());
}

struct CellSpan {
    std::int64_t row0, row1, column0, column1;
};

std::int64_t Row(const SceneryIndex& index, double latitudeDeg)
{
    return static_cast<std::int64_t>(std::floor(latitudeDeg / index.cellLatitudeDeg));
}
std::int64_t Column(const SceneryIndex& index, double longitudeDeg)
{
    return static_cast<std::int64_t>(std::floor(longitudeDeg / index.cellLongitudeDeg));
}
int CellOf(std::int64_t row, std::int64_t column)
{
    const auto wrap = [](std::int64_t v) { return static_cast<int>(((v % kSceneryGridSide) + kSceneryGridSide) % kSceneryGridSide); };
    return wrap(row) * kSceneryGridSide + wrap(column);
}

// The cells every probe point within the object's reach falls in; false when
// the object cannot be filed (near a pole, across the date line, too wide).
bool SpanOf(const SceneryIndex& index, const SceneryObjectBounds& b, CellSpan& span)
{
    const double across = b.radiusM + Margin(b.radiusM);
    // The angle at the earth's centre, taken a little large.
    const double angleDeg = across / (kWalkEarthRadiusM - 1000.0) * 1.001 * kRadiansToDegrees;
    const double latitude = b.latitudeDeg, longitude = b.longitudeDeg;
    const double poleward = std::fabs(latitude) + angleDeg;
    if (!(poleward < 89.0)) return false;
    const double longitudeSpan = angleDeg / std::cos(poleward * kDegreesToRadians) * 1.001;
    if (longitude - longitudeSpan < -180.0 || longitude + longitudeSpan > 180.0) return false;
    span = CellSpan{Row(index, latitude - angleDeg), Row(index, latitude + angleDeg),
                    Column(index, longitude - longitudeSpan), Column(index, longitude + longitudeSpan)};
    return span.row1 - span.row0 < kSceneryCellsPerObjectSide && span.column1 - span.column0 < kSceneryCellsPerObjectSide;
}

template <class F>
void ForEachCell(const CellSpan& span, F f)
{
    for (std::int64_t row = span.row0; row <= span.row1; ++row) {
        for (std::int64_t column = span.column0; column <= span.column1; ++column) f(CellOf(row, column));
    }
}

void FileInGrid(SceneryIndex& index)
{
    double referenceLatitude = 0.0;
    for (std::int32_t i = 0; i < index.indexed; ++i) {
        if (index.objects[i].kind == kSceneryInGrid) {
            referenceLatitude = index.objects[i].latitudeDeg;
            break;
        }
    }
    index.cellLatitudeDeg = kSceneryCellMetres / kLatitudeUnitsPerDegree;
    index.cellLongitudeDeg =
        index.cellLatitudeDeg / std::fmax(std::cos(referenceLatitude * kDegreesToRadians), 0.05);

    // Counted per cell, then each cell's start, then filled: the counting sort
    // of the objects by cell, in the index's own arrays.
    std::uint16_t* start = index.cellStart;
    std::fill(start, start + kGridCells + 1, std::uint16_t{0});
    std::int32_t total = 0;
    index.alwaysCount = 0;
    for (std::int32_t i = 0; i < index.indexed; ++i) {
        SceneryObjectBounds& b = index.objects[i];
        if (b.kind == kSceneryInGrid) {
            CellSpan span{};
            const bool filed = SpanOf(index, b, span);
            const std::int64_t cells = (span.row1 - span.row0 + 1) * (span.column1 - span.column0 + 1);
            if (filed && total + cells <= kSceneryIndexRefs) {
                ForEachCell(span, [&](int cell) { ++start[cell]; });
                total += static_cast<std::int32_t>(cells);
            } else {
                b.kind = kSceneryAlways;
            }
        }
        if (b.kind == kSceneryAlways) index.always[index.alwaysCount++] = static_cast<std::uint16_t>(i);
    }
    std::uint32_t sum = 0;
    for (int c = 0; c < kGridCells; ++c) {
        const std::uint32_t n = start[c];
        start[c] = static_cast<std::uint16_t>(sum);
        sum += n;
    }
    start[kGridCells] = static_cast<std::uint16_t>(sum);
    for (std::int32_t i = 0; i < index.indexed; ++i) {
        const SceneryObjectBounds& b = index.objects[i];
        if (b.kind != kSceneryInGrid) continue;
        CellSpan span{};
        SpanOf(index, b, span);
        ForEachCell(span, [&](int cell) { index.refs[start[cell]++] = static_cast<std::uint16_t>(i); });
    }
    // Each start now holds the next cell's: moved back by one.
    for (int c = kGridCells; c > 0; --c) start[c] = start[c - 1];
    start[0] = 0;
    start[kGridCells] = static_cast<std::uint16_t>(sum);
}

void BuildIndex(ProbeReader& reader, HostMemory& memory, std::int32_t count, HostAddress array, SceneryIndex& index)
{
    index.built = 1;
    index.stale = 0;
    index.count = count;
    index.array = array;
    index.indexed = count < kSceneryIndexObjects ? count : kSceneryIndexObjects;
    index.pointerCursor = 0;
    index.signatureCursor = 0;
    ++index.builds;
    std::int32_t work = kSceneryBuildWork;
    EntryBatches entries(reader, memory, array);
    for (std::int32_t i = 0; i < index.indexed; ++i) TakeBounds(reader, entries.ModelData(i), work, index.objects[i]);
    FileInGrid(index);
}

// A rolling share of the entries compared with what the index holds: their
// model pointers, and for fewer of them the collision data's first bytes.
bool ListChanged(ProbeReader& reader, HostMemory& memory, SceneryIndex& index)
{
    const std::int32_t n = index.indexed;
    if (n == 0) return false;
    EntryBatches entries(reader, memory, index.array);
    const std::int32_t pointers = n < kSceneryPointerChecksPerFrame ? n : kSceneryPointerChecksPerFrame;
    for (std::int32_t k = 0; k < pointers; ++k) {
        const std::int32_t i = (index.pointerCursor + k) % n;
        if (entries.ModelData(i) != index.objects[i].modelData) return true;
    }
    index.pointerCursor = (index.pointerCursor + pointers) % n;
    const std::int32_t signatures = n < kScenerySignatureChecksPerFrame ? n : kScenerySignatureChecksPerFrame;
    for (std::int32_t k = 0; k < signatures; ++k) {
        const SceneryObjectBounds& b = index.objects[(index.signatureCursor + k) % n];
        if (b.modelData == 0) continue;
        const HostAddress collision = FindCollisionData(reader, b.modelData);
        if (collision != b.collision || Signature(reader, collision) != b.signature) return true;
    }
    index.signatureCursor = (index.signatureCursor + signatures) % n;
    return false;
}

// One indexed object walked when its bounds reach the probe; changed is set
// when the host's entry no longer is what the index holds.
void ProbeIndexed(ProbeReader& reader, HostMemory& memory, const SceneryIndex& index, std::int32_t i,
                  const WalkLocalFrame& frame, SurfaceProbe& probe, ProbeBudget& budget, bool& changed)
{
    const SceneryObjectBounds& b = index.objects[i];
    if (b.kind == kSceneryNothing) return;
    if (std::isfinite(b.radiusM)) {
        const Vector3 anchor = PlaceInWalkFrame(frame, b.latitudeDeg * kDegreesToRadians,
                                                b.longitudeDeg * kDegreesToRadians, b.altitudeM + kWalkEarthRadiusM);
        if (!(std::hypot(anchor.x, anchor.z) <= b.radiusM + Margin(b.radiusM))) return;
    }
    const HostAddress modelData = ModelPointer(memory, index.array, i);
    const HostAddress collision = modelData == b.modelData ? FindCollisionData(reader, modelData) : 0;
    if (modelData != b.modelData || collision != b.collision || Signature(reader, collision) != b.signature) {
        changed = true;
        return;
    }
    RayVisitor visitor{frame, probe};
    if (WalkNodes(reader, collision, visitor, budget.probeWork) && visitor.best < probe.t) probe.t = visitor.best;
}

// The indexed objects near the probe: those filed in its cell, and those
// checked in every probe. False when one of them changed.
bool ProbeNear(ProbeReader& reader, HostMemory& memory, const SceneryIndex& index, const WalkLocalFrame& frame,
               SurfaceProbe& probe, ProbeBudget& budget)
{
    bool changed = false;
    const int cell = CellOf(Row(index, probe.point.latitudeDeg), Column(index, probe.point.longitudeDeg));
    for (std::uint32_t r = index.cellStart[cell]; r < index.cellStart[cell + 1] && !changed; ++r) {
        ProbeIndexed(reader, memory, index, index.refs[r], frame, probe, budget, changed);
    }
    for (std::int32_t k = 0; k < index.alwaysCount && !changed; ++k) {
        ProbeIndexed(reader, memory, index, index.always[k], frame, probe, budget, changed);
    }
    return !changed;
}

}  // namespace

SurfaceProbe MakeSurfaceProbe(const WalkGeoPoint& point)
{
    return SurfaceProbe{point, Vector3{0.0, kProbeRayHeight, 0.0}, Vector3{0.0, -1.0, 0.0}, kProbeNoHit};
}

namespace {

// The host's object list: false when there is none to search.
bool ObjectList(HostMemory& memory, HostAddress groundData, std::int32_t& count, HostAddress& array)
{
    if (groundData == 0 || !memory.IsReadable(groundData, sc::kGroundDataSize)) return false;
    count = memory.Get<std::int32_t>(groundData + sc::kObjectCount);
    array = memory.Get<std::uint32_t>(groundData + sc::kObjectArray);
    if (count <= 0 || array == 0) return false;
    if (count > kProbeObjectLimit) count = kProbeObjectLimit;
    return true;
}

}  // namespace

void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SurfaceProbe& probe)
{
    std::int32_t count = 0;
    HostAddress array = 0;
    if (!ObjectList(memory, groundData, count, array)) return;
    ProbeReader reader(memory);
    ProbeBudget budget;
    WalkEntries(reader, memory, array, 0, count, MakeWalkLocalFrame(probe.point), probe, budget);
}

void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SceneryIndex& index, SurfaceProbe& probe)
{
    std::int32_t count = 0;
    HostAddress array = 0;
    if (!ObjectList(memory, groundData, count, array)) {
        index.built = 0;
        return;
    }
    const WalkLocalFrame frame = MakeWalkLocalFrame(probe.point);
    ProbeReader reader(memory);
    ProbeBudget budget;
    // A probe point that is no point has no cell: every object, as it always was.
    if (!std::isfinite(probe.point.latitudeDeg) || !std::isfinite(probe.point.longitudeDeg)) {
        WalkEntries(reader, memory, array, 0, count, frame, probe, budget);
        return;
    }
    if (index.built == 0 || index.stale != 0 || index.count != count || index.array != array ||
        ListChanged(reader, memory, index)) {
        BuildIndex(reader, memory, count, array, index);
    }
    const double noHit = probe.t;
    if (!ProbeNear(reader, memory, index, frame, probe, budget)) {
        // An object changed under the probe: the index is built again and the
        // probe starts over, once; a list changing faster than that waits for
        // the next frame.
        BuildIndex(reader, memory, count, array, index);
        probe.t = noHit;
        budget = ProbeBudget{};
        if (!ProbeNear(reader, memory, index, frame, probe, budget)) index.stale = 1;
    }
    WalkEntries(reader, memory, array, index.indexed, count, frame, probe, budget);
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

// A hit lies on the triangle, so within the box of its corners. Only a
// corrupt triangle fails this where the edge tests pass: one with no area
// passes them everywhere, and one whose stated normal does not fit its
// corners is met anywhere on the stated plane whose projection falls inside.
// Along an axis the ray does not move on, the hit's coordinate is the
// origin's, exactly; along the others the distance's rounding is allowed.
bool WithinCorners(double p, double a, double b, double c, double slack)
{
    return p >= std::fmin(a, std::fmin(b, c)) - slack && p <= std::fmax(a, std::fmax(b, c)) + slack;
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
    const double slack = 1e-9 * (1.0 + t + std::fabs(Dot(ray.origin, ray.direction)));
    const auto along = [&](double direction) { return direction == 0.0 ? 0.0 : slack; };
    if (!WithinCorners(p.x, a.x, b.x, c.x, along(ray.direction.x)) ||
        !WithinCorners(p.y, a.y, b.y, c.y, along(ray.direction.y)) ||
        !WithinCorners(p.z, a.z, b.z, c.z, along(ray.direction.z))) {
        return kProbeNoHit;
    }
    const double pa = A(p), pb = B(p);
    if (!Inside(A(a), B(a), A(b), B(b), pa, pb)) return kProbeNoHit;
    if (!Inside(A(b), B(b), A(c), B(c), pa, pb)) return kProbeNoHit;
    if (!Inside(A(c), B(c), A(a), B(a), pa, pb)) return kProbeNoHit;
    return t;
}

}  // namespace orbisight
