/*
 * Turns a scenario's JSON items into memory laid out like G3D.DLL's scenery: an array of object
 * entries, the model data they point at, and the count and array address in the ground data. Build
 * takes the items in order; ReadShape and MakeModel give a single item its one entry, while
 * AddTown fills many for a town. Addresses travel as 32-bit integers with 0 for failure, and
 * nothing here releases the memory. The records gathered in objects_ are what Describe turns into
 * JSON.
 */
#include "world/SceneryLayout.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "simhost/SceneryImage.h"
#include "world/HostLayout.h"

namespace testhost {

namespace {

namespace si = scenery_image;

constexpr std::uint32_t kObjectEntrySize = 104;
constexpr std::uint32_t kEntryModelData = 0x60;
// The host's own scale of its eye position: metres per degree of latitude.
constexpr double kMetresPerDegree = 111130.52399516014;

std::uint32_t Commit(std::uint32_t size)
{
    // Fresh pages are zeroed and start on a 64 KiB boundary, which Take's 16-byte alignment builds
    // on; a failed call gives null, so the caller sees 0.
    void* p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Address space that is reserved but never committed: reading it faults.
std::uint32_t Unreadable()
{
    void* p = VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// What the item asks for: a model that cannot be read, one with a fault, or a shape.
bool ReadShape(const nlohmann::json& item, PlacedObject& o, si::Shape& shape, si::ModelOptions& options,
               std::string& error)
{
    if (item.value("unreadable", false)) {
        o.kind = "unreadable";
        // An address inside the 64 KiB reserved range. Being non-zero, it also tells Build to skip
        // MakeModel for this item.
        o.model = options.unreadable + 0x100;
        return true;
    }
    // A faulty model is built from the default shape, so the item's own width, depth and heights
    // are not read and the record keeps zeros for them.
    if (item.contains("fault")) {
        o.kind = item.at("fault").get<std::string>();
        if (!si::ParseFault(o.kind, options.fault)) {
            error = "unknown scenery fault " + o.kind;
            return false;
        }
        return true;
    }
    o.kind = item.value("shape", "roof");
    if (!si::ParseShapeKind(o.kind, shape.kind)) {
        error = "unknown scenery shape " + o.kind;
        return false;
    }
    shape.width = item.value("width", shape.width);
    shape.depth = item.value("depth", shape.depth);
    shape.height = item.value("height", shape.height);
    shape.height2 = item.value("height2", shape.height2);
    o.width = shape.width;
    o.depth = shape.depth;
    o.height = shape.height;
    o.height2 = shape.height2;
    return true;
}

}  // namespace

// Sound models side by side in shared allocations, as a heap holds them (one
// allocation each would take 64 KiB of address space a model: 3.2 GB for
// 50,000). A model with a fault, or too big to share, gets one of its own, so
// that a walk that runs past its end meets memory that is not there.
std::uint32_t ModelMemory::Take(std::uint32_t size, bool own)
{
    // Rounds up to a multiple of 16, so that next_ stays aligned: 20 bytes take 32, and 32 stay
    // 32.
    const std::uint32_t rounded = (size + 15u) & ~15u;
    // The limit is 256 KiB, a quarter of a shared block. Because nothing larger is shared, moving
    // on to a new block abandons less than 256 KiB of the old one.
    if (own || rounded > kShared / 4) return Commit(size);
    if (next_ == 0 || end_ - next_ < rounded) {
        next_ = Commit(kShared);
        end_ = next_ == 0 ? 0 : next_ + kShared;
        if (next_ == 0) return 0;
    }
    const std::uint32_t at = next_;
    next_ += rounded;
    return at;
}

namespace {

bool MakeModel(const si::Placement& placement, const si::Shape& shape, const si::ModelOptions& options,
               ModelMemory& memory, std::size_t objects, PlacedObject& o, std::string& error)
{
    // The model's address must be known before its bytes are made: the
    // unreadable group's offset is counted from it.
    std::vector<std::uint8_t> bytes = si::ModelData(0, placement, shape, options);
    o.model = memory.Take(static_cast<std::uint32_t>(bytes.size()), options.fault != si::Fault::None);
    if (o.model == 0) {
        error = "no memory for a scenery model (" + std::to_string(objects) + " placed)";
        return false;
    }
    // Same inputs but the real address. The memory was sized by the first pass, so the length must
    // not depend on the address.
    bytes = si::ModelData(o.model, placement, shape, options);
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(o.model)), bytes.data(), bytes.size());
    return true;
}

}  // namespace

bool SceneryLayout::Build(std::uint32_t groundData, const nlohmann::json& items, double latitude, double longitude,
                          std::string& error)
{
    // Without items the ground data is left untouched, not set to a count of 0.
    if (items.empty()) return true;
    if (groundData == 0) {
        error = "scenery without a G3D.DLL block";
        return false;
    }
    std::uint32_t count = 0;
    for (const nlohmann::json& item : items) {
        // A town takes one entry per house: two shapes and a town of 100 need 102 entries, or
        // 10608 bytes.
        count += item.contains("town") ? item.at("town").value("count", 0u) : 1u;
    }
    const std::uint32_t entries = Commit(count * kObjectEntrySize);
    const std::uint32_t unreadable = Unreadable();
    if (entries == 0 || unreadable == 0) {
        error = "no memory for the scenery";
        return false;
    }
    std::uint32_t entry = 0;
    for (const nlohmann::json& item : items) {
        if (item.contains("town")) {
            // Gives the index after the last house; 0 can only mean failure, since success has
            // moved it on by at least one.
            entry = AddTown(item, entries, entry, latitude, longitude);
            if (entry == 0) {
                error = "no memory for a town";
                return false;
            }
            continue;
        }
        PlacedObject o;
        o.north = item.value("north", 0.0);
        o.east = item.value("east", 0.0);
        const double lat = latitude + o.north / kMetresPerDegree;
        // A degree of longitude shrinks with the cosine of the latitude: at 60 degrees, 1111.3 m
        // north is 0.01 degree, but 1111.3 m east is 0.02.
        const double lon = longitude + o.east / (kMetresPerDegree * std::cos(latitude * std::numbers::pi / 180.0));
        const si::Placement placement{static_cast<float>(lat), static_cast<float>(lon),
                                      static_cast<float>(item.value("alt", 0.0))};
        o.latitude = placement.latitudeDeg;
        o.longitude = placement.longitudeDeg;
        o.altitude = placement.altitudeM;

        si::Shape shape;
        si::ModelOptions options;
        options.unreadable = unreadable;
        options.zeroCollisionFirst = item.value("zeroCollisionFirst", false);
        if (!ReadShape(item, o, shape, options, error)) return false;
        if (o.model == 0 && !MakeModel(placement, shape, options, models_, objects_.size(), o, error)) return false;
        Poke<std::uint32_t>(entries + entry++ * kObjectEntrySize + kEntryModelData, o.model);
        objects_.push_back(o);
    }
    // Published last, once the entries are filled: an item that fails earlier returns with the
    // ground data unchanged.
    Poke<std::int32_t>(groundData + 0x00, static_cast<std::int32_t>(count));
    Poke<std::uint32_t>(groundData + 0x0C, entries);
    return true;
}

std::uint32_t SceneryLayout::AddTown(const nlohmann::json& item, std::uint32_t entries, std::uint32_t entry,
                                     double latitude, double longitude)
{
    const nlohmann::json& town = item.at("town");
    const std::uint32_t n = town.value("count", 0u);
    const double spacing = town.value("spacing", 60.0);
    // The smallest square that holds n houses, filled row by row from the south-west: 10 houses
    // give side 4 and rows of 4, 4 and 2.
    const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const double cosLatitude = std::cos(latitude * std::numbers::pi / 180.0);
    std::vector<std::vector<std::uint8_t>> models;
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Subtracting half of side - 1 centres the full square on the item's point: with side 4
        // and spacing 60 the columns lie at -90, -30, 30 and 90 m.
        const double east = item.value("east", 0.0) + (static_cast<double>(i % side) - (side - 1) / 2.0) * spacing;
        const double north = item.value("north", 0.0) + (static_cast<double>(i / side) - (side - 1) / 2.0) * spacing;
        const si::Placement p{static_cast<float>(latitude + north / kMetresPerDegree),
                              static_cast<float>(longitude + east / (kMetresPerDegree * cosLatitude)),
                              static_cast<float>(item.value("alt", 0.0))};
        models.push_back(si::TownModel(p, static_cast<int>(i)));
        total += (static_cast<std::uint32_t>(models.back().size()) + 15u) & ~15u;
    }
    // All houses in one allocation, as a heap holds them.
    std::uint32_t at = Commit(total);
    if (at == 0) return 0;
    for (const auto& m : models) {
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(at)), m.data(), m.size());
        Poke<std::uint32_t>(entries + entry++ * kObjectEntrySize + kEntryModelData, at);
        at += (static_cast<std::uint32_t>(m.size()) + 15u) & ~15u;
    }
    // The whole town is one record: width and depth span the grid, height carries the number of
    // houses, and model and the coordinates stay 0.
    PlacedObject o;
    o.kind = "town";
    o.north = item.value("north", 0.0);
    o.east = item.value("east", 0.0);
    o.width = o.depth = spacing * side;
    o.height = n;
    objects_.push_back(o);
    return entry;
}

Json SceneryLayout::Describe() const
{
    Json list = Json::array();
    for (const PlacedObject& o : objects_) {
        list.push_back({{"kind", o.kind},     {"lat", o.latitude},  {"lon", o.longitude}, {"alt", o.altitude},
                        {"north", o.north},   {"east", o.east},     {"width", o.width},   {"depth", o.depth},
                        {"height", o.height}, {"height2", o.height2}, {"model", Hex(o.model)}});
    }
    return list;
}

}  // namespace testhost
