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
    // For the bounds only: the placement the points are measured from, as
    // its angle from the object's anchor and its distance from the earth's centre.
    double fromAnchorRad;
    double placementRadiusM;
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
            visitor.Place(points, At<float>(n, 2), At<float>(n, 6), At<float>(n, 0x0A));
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
            const bool enter = visitor.Sphere(points, At<float>(n, 0x16));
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
            if (count > 0 && !visitor.Triangles(reader, node + sc::kTrianglesHeader, count, points)) {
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
    void Place(WalkPoints& points, double latitude, double longitude, double altitude) const
    {
        points.placementOrigin = PlaceInWalkFrame(frame, latitude * kDegreesToRadians, longitude * kDegreesToRadians,
                                                  altitude + kWalkEarthRadiusM);
    }
    // Only what the ray meets before the earth's centre: beyond it lies the
    // far side of the earth.
    bool Sphere(const WalkPoints& points, double radius) const
    {
        double nearT = 0.0, farT = 0.0;
        return RaySphere(probe, points.centre, 2.0 * radius * radius, nearT, farT) && nearT <= kProbeRayEnd;
    }
    bool Triangles(ProbeReader& reader, HostAddress first, std::int32_t count, const WalkPoints& points)
    {
        return TestTriangles(reader, first, count, probe, points.centre, best);
    }
};

// The angle at the earth's centre between two points given in degrees.
double AngleBetween(double latitudeDeg, double longitudeDeg, double otherLatitudeDeg, double otherLongitudeDeg)
{
    const double sinLatitude = std::sin((otherLatitudeDeg - latitudeDeg) * kDegreesToRadians / 2.0);
    const double sinLongitude = std::sin((otherLongitudeDeg - longitudeDeg) * kDegreesToRadians / 2.0);
    const double h = sinLatitude * sinLatitude + std::cos(latitudeDeg * kDegreesToRadians) *
                                                     std::cos(otherLatitudeDeg * kDegreesToRadians) * sinLongitude *
                                                     sinLongitude;
    return 2.0 * std::asin(std::sqrt(std::fmin(1.0, h)));
}

// Geometry farther than this across or up from its placement has no bounds.
constexpr double kLongestReachM = 1.0e6;
// Nor has an object placed deeper than this below sea level.
constexpr double kLowestPlacementM = -1000.0;

// The walk a ray far from the object takes: every sphere missed. What that
// walk passes (each sphere, each triangle block tested without entering a
// sphere) is all a ray can meet without entering one of those spheres first.
// In the probe's frame a placement at angle g from the probe and r from the
// earth's centre lies r sin g across from the ray, and what is met is across
// from its placement by no more than its reach a: so g <= asin(a / r), and
// the probe is within that angle plus the placement's own angle from the
// anchor (the ray ends at the earth's centre, so g stays under a quarter
// turn while what is met lies within kLongestReachM of its placement).
// Before the first placement the points are not fixed to the ground (they
// follow the probe): NaN marks them, and the object cannot be bounded.
struct BoundsVisitor {
    bool anchored = false;
    bool unbounded = false;
    float latitudeDeg = 0.0f, longitudeDeg = 0.0f;
    double reachRad = -1.0;  // none yet

    WalkPoints Start() const
    {
        const double nan = std::nan("");
        return WalkPoints{Vector3{nan, nan, nan}, Vector3{nan, nan, nan}, nan, nan};
    }
    void Place(WalkPoints& points, float latitude, float longitude, float altitude)
    {
        if (!anchored) {
            anchored = true;
            latitudeDeg = latitude;
            longitudeDeg = longitude;
        }
        points.placementOrigin = Vector3{0.0, 0.0, 0.0};
        points.fromAnchorRad = AngleBetween(latitudeDeg, longitudeDeg, latitude, longitude);
        points.placementRadiusM = static_cast<double>(altitude) + kWalkEarthRadiusM;
        if (!std::isfinite(points.fromAnchorRad) || !(altitude >= kLowestPlacementM) || !std::isfinite(altitude)) {
            unbounded = true;
        }
    }
    // Something across metres from its placement's vertical and up to height
    // metres above or below it.
    void Reach(const WalkPoints& points, double across, double height)
    {
        if (!(across < kLongestReachM) || !(height < kLongestReachM) || !(points.placementRadiusM > 0.0)) {
            unbounded = true;
            return;
        }
        const double angle = points.fromAnchorRad + std::asin(across / points.placementRadiusM);
        if (!(angle >= 0.0)) {
            unbounded = true;
        } else if (angle > reachRad) {
            reachRad = angle;
        }
    }
    bool Sphere(const WalkPoints& points, double radius)
    {
        // The probe enters a sphere it passes within sqrt(2) radii of.
        const double r = std::sqrt(2.0) * std::fabs(radius);
        Reach(points, std::hypot(points.centre.x, points.centre.z) + r, std::fabs(points.centre.y) + r);
        return false;
    }
    // A ray meets a triangle only within the box of its corners, so within
    // the box's farthest corner seen from above.
    bool Triangles(ProbeReader& reader, HostAddress first, std::int32_t count, const WalkPoints& points)
    {
        return ForEachTriangle(reader, first, count, [&](const std::uint8_t* t) {
            double x = 0.0, y = 0.0, z = 0.0;
            bool finite = true;
            for (std::uint32_t corner = 0; corner < 3; ++corner) {
                const Vector3 v = FloatVector(t, 12 * corner) + points.centre;
                x = std::fmax(x, std::fabs(v.x));
                y = std::fmax(y, std::fabs(v.y));
                z = std::fmax(z, std::fabs(v.z));
                finite = finite && !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
            }
            Reach(points, finite ? std::hypot(x, z) : std::nan(""), y);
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

// Every object of [first, end) walked; each entry read counts as work, so a
// list of many empty or unreadable entries cannot hold the frame either.
void WalkEntries(ProbeReader& reader, HostMemory& memory, HostAddress array, std::int32_t first, std::int32_t end,
                 const WalkLocalFrame& frame, SurfaceProbe& probe, ProbeBudget& budget)
{
    EntryBatches entries(reader, memory, array);
    for (std::int32_t i = first; i < end && --budget.probeWork > 0; ++i) {
        const HostAddress modelData = entries.ModelData(i);
        if (modelData != 0) ProbeObject(reader, modelData, frame, probe, budget);
    }
}

// The collision data's address and first bytes (a placement, usually),
// folded into a word; 0 for none.
std::uint32_t Signature(ProbeReader& reader, HostAddress collision)
{
    if (collision == 0) return 0;
    for (const std::uint32_t size : {32u, 2u}) {
        if (const std::uint8_t* bytes = reader.Fetch(collision, size)) {
            std::uint32_t h = (2166136261u ^ size) ^ (collision * 2654435761u);
            for (std::uint32_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
            return h;
        }
    }
    return collision * 2654435761u;
}

// The host's object list: false when there is none to search.
bool ObjectList(HostMemory& memory, HostAddress groundData, std::int32_t& count, HostAddress& array)
{
    if (groundData == 0 || !memory.IsReadable(groundData, sc::kGroundDataSize)) return false;
    count = memory.Get<std::int32_t>(groundData + sc::kObjectCount);
    array = memory.Get<std::uint32_t>(groundData + sc::kObjectArray);
    return count > 0 && array != 0;
}

// How many of the count entries the array can hold: the readable run from
// its start. A wild count costs a few checks, never a walk over garbage.
std::int32_t ReadableEntries(HostMemory& memory, HostAddress array, std::int32_t count)
{
    const std::uint64_t room = (0x100000000ull - array) / sc::kObjectEntrySize;
    std::int64_t high = count < static_cast<std::int64_t>(room) ? count : static_cast<std::int64_t>(room);
    const auto readable = [&](std::int64_t n) {
        return memory.IsReadable(array, static_cast<std::uint32_t>(n * sc::kObjectEntrySize));
    };
    if (high <= 0 || readable(high)) return static_cast<std::int32_t>(high < 0 ? 0 : high);
    std::int64_t low = 0;  // low entries readable, high not
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (readable(middle) ? low : high) = middle;
    }
    return static_cast<std::int32_t>(low);
}

// ---- The index ----

// Allowed on every reach: the rounding of the probe's frame, a metre at most.
constexpr double kReachSlackRad = 1.0 / kWalkEarthRadiusM;

double CellDegrees(int level)
{
    return kSceneryCellMetres * static_cast<double>(1 << (2 * level)) / kLatitudeUnitsPerDegree;
}

std::int64_t CellNumber(double degrees, int level)
{
    return static_cast<std::int64_t>(std::floor(degrees / CellDegrees(level)));
}

int CellOf(std::int64_t row, std::int64_t column)
{
    const auto wrap = [](std::int64_t v) {
        return static_cast<int>(((v % kSceneryGridSide) + kSceneryGridSide) % kSceneryGridSide);
    };
    return wrap(row) * kSceneryGridSide + wrap(column);
}

int CellOfAnchor(const SceneryObjectBounds& b)
{
    return CellOf(CellNumber(b.latitudeDeg, b.level), CellNumber(b.longitudeDeg, b.level));
}

// Where the bounds of one object reach; work is the frame's share left.
void TakeBounds(ProbeReader& reader, HostAddress modelData, std::int32_t& work, SceneryObjectBounds& b)
{
    b = SceneryObjectBounds{};
    b.modelData = modelData;
    b.kind = kSceneryNothing;
    b.reachRad = std::numeric_limits<float>::infinity();
    if (modelData == 0) return;
    const HostAddress collision = FindCollisionData(reader, modelData);
    if (collision == 0) return;
    b.signature = Signature(reader, collision);
    b.kind = kSceneryAlways;
    // An object's own bound holds its walk; the frame's share pays afterwards.
    std::int32_t objectWork = kProbeWorkPerObject;
    BoundsVisitor visitor;
    WalkNodes(reader, collision, visitor, objectWork);
    work -= kProbeWorkPerObject - (objectWork < 0 ? 0 : objectWork);
    // A walk cut short by its bound saw only part of the object.
    if (objectWork < 0 || visitor.unbounded) return;
    if (visitor.reachRad < 0.0) {
        b.kind = kSceneryNothing;  // nothing a ray can meet
        return;
    }
    b.kind = kSceneryInGrid;
    b.latitudeDeg = visitor.latitudeDeg;
    b.longitudeDeg = visitor.longitudeDeg;
    b.reachRad = std::nextafter(static_cast<float>(visitor.reachRad + kReachSlackRad),
                                std::numeric_limits<float>::infinity());
}

// The finest grid whose cells hold the object's reach around its anchor, or
// -1 when none does (near a pole, across the date line, too wide).
int LevelFor(const SceneryObjectBounds& b)
{
    const double reachDeg = b.reachRad * kRadiansToDegrees;
    if (!(std::fabs(b.latitudeDeg) + reachDeg < 89.0)) return -1;
    // East and west the reach spans more longitude the farther from the equator.
    const double across = std::sin(b.reachRad) / std::cos(b.latitudeDeg * kDegreesToRadians);
    if (!(across < 1.0)) return -1;
    const double longitudeDeg = std::asin(across) * kRadiansToDegrees * 1.000001;
    if (b.longitudeDeg - longitudeDeg < -180.0 || b.longitudeDeg + longitudeDeg > 180.0) return -1;
    for (int level = 0; level < kSceneryLevels; ++level) {
        if (reachDeg <= CellDegrees(level) && longitudeDeg <= CellDegrees(level)) return level;
    }
    return -1;
}

std::int32_t& ListOf(SceneryIndex& index, const SceneryObjectBounds& b)
{
    return b.kind == kSceneryInGrid ? index.storage->heads[b.level][CellOfAnchor(b)] : index.alwaysHead;
}

// Files a slot whose bounds were just taken.
void File(SceneryIndex& index, std::int32_t slot)
{
    SceneryObjectBounds* objects = index.storage->objects;
    SceneryObjectBounds& b = objects[slot];
    if (b.kind == kSceneryNothing) return;
    if (b.kind == kSceneryInGrid) {
        const int level = LevelFor(b);
        if (level < 0) {
            b.kind = kSceneryAlways;
        } else {
            b.level = static_cast<std::uint8_t>(level);
            ++index.levelCount[level];
        }
    }
    std::int32_t& head = ListOf(index, b);
    b.previous = 0;
    b.next = head;
    if (head != 0) objects[head - 1].previous = slot + 1;
    head = slot + 1;
}

// Takes a slot out of its list; it is then not indexed.
void Unfile(SceneryIndex& index, std::int32_t slot)
{
    SceneryObjectBounds* objects = index.storage->objects;
    SceneryObjectBounds& b = objects[slot];
    if (b.kind == kSceneryInGrid || b.kind == kSceneryAlways) {
        if (b.previous != 0) {
            objects[b.previous - 1].next = b.next;
        } else {
            ListOf(index, b) = b.next;
        }
        if (b.next != 0) objects[b.next - 1].previous = b.previous;
        if (b.kind == kSceneryInGrid) --index.levelCount[b.level];
    }
    b = SceneryObjectBounds{};
}

void Retake(ProbeReader& reader, SceneryIndex& index, std::int32_t slot, HostAddress modelData, std::int32_t& work)
{
    Unfile(index, slot);
    TakeBounds(reader, modelData, work, index.storage->objects[slot]);
    File(index, slot);
    ++index.retaken;
}

void ClearIndex(SceneryIndex& index)
{
    std::unique_ptr<SceneryIndexStorage> storage = std::move(index.storage);
    std::memset(storage.get(), 0, sizeof *storage);
    index = SceneryIndex{std::move(storage)};
}

// A new count or array: the entries the index keeps are kept by position
// (the rolling check finds those that changed); those past the new end go.
void FollowList(HostMemory& memory, SceneryIndex& index, std::int32_t count, HostAddress array)
{
    index.entries = ReadableEntries(memory, array, count);
    const std::int32_t slots = index.entries < kSceneryIndexCapacity ? index.entries : kSceneryIndexCapacity;
    for (std::int32_t i = slots; i < index.indexed; ++i) Unfile(index, i);
    if (index.indexed > slots) index.indexed = slots;
    index.slots = slots;
    index.hostCount = count;
    index.array = array;
    if (index.pointerCursor.next >= index.indexed) index.pointerCursor = RollingCursor{};
    if (index.signatureCursor.next >= index.indexed) index.signatureCursor = RollingCursor{};
}

// The next entries not yet indexed, as far as the frame's share goes.
void BuildShare(ProbeReader& reader, HostMemory& memory, SceneryIndex& index, std::int32_t& work)
{
    EntryBatches entries(reader, memory, index.array);
    while (index.indexed < index.slots && work > 0) {
        const std::int32_t slot = index.indexed++;
        --work;
        TakeBounds(reader, entries.ModelData(slot), work, index.storage->objects[slot]);
        File(index, slot);
    }
}

// A rolling share of the indexed entries compared with what the index holds:
// their model pointers, and for fewer of them the collision data's first
// bytes. What changed is indexed again at once.
void RollingChecks(ProbeReader& reader, HostMemory& memory, SceneryIndex& index, std::int32_t& work)
{
    const std::int32_t n = index.indexed;
    if (n == 0 || work <= 0) return;
    SceneryObjectBounds* objects = index.storage->objects;
    EntryBatches entries(reader, memory, index.array);
    CheckShare(index.pointerCursor, n, kSceneryPointerChecksPerFrame, [&](std::int32_t i) {
        const HostAddress modelData = entries.ModelData(i);
        if (modelData != objects[i].modelData) Retake(reader, index, i, modelData, work);
        return work > 0;
    });
    if (work <= 0) return;
    CheckShare(index.signatureCursor, n, kScenerySignatureChecksPerFrame, [&](std::int32_t i) {
        const HostAddress modelData = objects[i].modelData;
        if (modelData != 0 && Signature(reader, FindCollisionData(reader, modelData)) != objects[i].signature) {
            Retake(reader, index, i, modelData, work);
        }
        return work > 0;
    });
}

// Whether the object's bounds reach the probe point.
bool Reaches(const SceneryObjectBounds& b, const WalkGeoPoint& point)
{
    if (!std::isfinite(b.reachRad)) return true;
    if (std::fabs(point.latitudeDeg - b.latitudeDeg) * kDegreesToRadians > b.reachRad) return false;
    return AngleBetween(b.latitudeDeg, b.longitudeDeg, point.latitudeDeg, point.longitudeDeg) <= b.reachRad;
}

// Entries a probe found changed, indexed again once it has read the lists.
struct ChangedSlots {
    static constexpr int kLimit = 16;  // more wait for the rolling check
    std::int32_t slots[kLimit];
    int count = 0;
};

// One indexed object walked when its bounds reach the probe.
void ProbeSlot(ProbeReader& reader, HostMemory& memory, const SceneryIndex& index, std::int32_t slot,
               const WalkLocalFrame& frame, SurfaceProbe& probe, ProbeBudget& budget, ChangedSlots* changed)
{
    const SceneryObjectBounds& b = index.storage->objects[slot];
    if (b.kind == kSceneryNothing || !Reaches(b, probe.point)) return;
    const HostAddress modelData = ModelPointer(memory, index.array, slot);
    const HostAddress collision = modelData == b.modelData ? FindCollisionData(reader, modelData) : 0;
    if (modelData != b.modelData || Signature(reader, collision) != b.signature) {
        if (changed != nullptr && changed->count < ChangedSlots::kLimit) changed->slots[changed->count++] = slot;
        return;
    }
    RayVisitor visitor{frame, probe};
    if (WalkNodes(reader, collision, visitor, budget.probeWork) && visitor.best < probe.t) probe.t = visitor.best;
}

// The indexed objects near the probe: those filed in the nine cells around
// it in each grid, and those looked at in every probe.
void ProbeIndexed(ProbeReader& reader, HostMemory& memory, SceneryIndex& index, const WalkLocalFrame& frame,
                  SurfaceProbe& probe, ProbeBudget& budget)
{
    const SceneryObjectBounds* objects = index.storage->objects;
    ChangedSlots changed;
    for (int level = 0; level < kSceneryLevels; ++level) {
        if (index.levelCount[level] == 0) continue;
        const std::int64_t row = CellNumber(probe.point.latitudeDeg, level);
        const std::int64_t column = CellNumber(probe.point.longitudeDeg, level);
        for (std::int64_t r = row - 1; r <= row + 1; ++r) {
            for (std::int64_t c = column - 1; c <= column + 1; ++c) {
                for (std::int32_t s = index.storage->heads[level][CellOf(r, c)]; s != 0; s = objects[s - 1].next) {
                    ProbeSlot(reader, memory, index, s - 1, frame, probe, budget, &changed);
                }
            }
        }
    }
    for (std::int32_t s = index.alwaysHead; s != 0; s = objects[s - 1].next) {
        ProbeSlot(reader, memory, index, s - 1, frame, probe, budget, &changed);
    }
    // Indexed again and, where the new bounds reach, walked now.
    for (int k = 0; k < changed.count; ++k) {
        const std::int32_t slot = changed.slots[k];
        std::int32_t work = kProbeWorkPerObject;
        Retake(reader, index, slot, ModelPointer(memory, index.array, slot), work);
        ProbeSlot(reader, memory, index, slot, frame, probe, budget, nullptr);
    }
}

}  // namespace

SurfaceProbe MakeSurfaceProbe(const WalkGeoPoint& point)
{
    return SurfaceProbe{point, Vector3{0.0, kProbeRayHeight, 0.0}, Vector3{0.0, -1.0, 0.0}, kProbeNoHit};
}

void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SurfaceProbe& probe)
{
    std::int32_t count = 0;
    HostAddress array = 0;
    if (!ObjectList(memory, groundData, count, array)) return;
    ProbeReader reader(memory);
    ProbeBudget budget;
    WalkEntries(reader, memory, array, 0, ReadableEntries(memory, array, count), MakeWalkLocalFrame(probe.point),
                probe, budget);
}

bool UpdateSceneryIndex(HostMemory& memory, HostAddress groundData, SceneryIndex& index)
{
    std::int32_t count = 0;
    HostAddress array = 0;
    if (!ObjectList(memory, groundData, count, array)) {
        if (index.hostCount != 0 || index.array != 0) ClearIndex(index);
        return false;
    }
    if (count != index.hostCount || array != index.array) FollowList(memory, index, count, array);
    ProbeReader reader(memory);
    std::int32_t work = index.buildWorkPerFrame > 0 ? index.buildWorkPerFrame : kSceneryBuildWorkPerFrame;
    BuildShare(reader, memory, index, work);
    RollingChecks(reader, memory, index, work);
    return true;
}

void FindSurfaceBelow(HostMemory& memory, HostAddress groundData, SceneryIndex& index, SurfaceProbe& probe)
{
    if (!UpdateSceneryIndex(memory, groundData, index)) return;
    const WalkLocalFrame frame = MakeWalkLocalFrame(probe.point);
    ProbeReader reader(memory);
    ProbeBudget budget;
    // A probe point that is no point has no cell: every object.
    if (!std::isfinite(probe.point.latitudeDeg) || !std::isfinite(probe.point.longitudeDeg)) {
        WalkEntries(reader, memory, index.array, 0, index.entries, frame, probe, budget);
        return;
    }
    ProbeIndexed(reader, memory, index, frame, probe, budget);
    // What is not indexed yet, and what lies past the index's capacity.
    WalkEntries(reader, memory, index.array, index.indexed, index.entries, frame, probe, budget);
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
