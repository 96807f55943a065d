/*
 * Fills G3D.DLL's object list with entries that point at model bytes placed in simulated memory.
 * Add and AddModel give each model its own block, AddTown packs many into one, and both ways end
 * in AddEntry. They share nextModel_, the next free model address, and count, the next free entry.
 */
#include "simhost/SimScenery.h"

#include <cmath>

#include "pilot/SurfaceProbe.h"

namespace orbisight::sim {

SimScenery::SimScenery(SimMemory& m, std::uint32_t capacity) : memory(m)
{
    // Room for capacity entries is mapped once here, and AddEntry does not check it, so count,
    // town objects included, must stay within capacity.
    memory.Map(kEntries, capacity * scenery::kObjectEntrySize);
    // The ground data lies inside the G3D.DLL block that SimScene maps, so the scene comes first.
    memory.Put<std::int32_t>(kGroundData + scenery::kObjectCount, 0);
    memory.Put<std::uint32_t>(kGroundData + scenery::kObjectArray, kEntries);
}

HostAddress SimScenery::Add(const scenery_image::Placement& placement, const scenery_image::Shape& shape,
                            scenery_image::ModelOptions options)
{
    if (options.unreadable == 0) options.unreadable = kUnmapped;
    // The bytes are built for the address nextModel_, and AddModel must place them at that same
    // address.
    return AddModel(scenery_image::ModelData(nextModel_, placement, shape, options));
}

HostAddress SimScenery::AddModel(const std::vector<std::uint8_t>& bytes)
{
    const HostAddress at = nextModel_;
    memory.Map(at, static_cast<std::uint32_t>(bytes.size()));
    memory.Write(at, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // Rounds up to whole 0x1000 pages and adds one more: 0x1234 bytes advance the address by
    // 0x3000.
    nextModel_ += ((static_cast<std::uint32_t>(bytes.size()) + 0xFFFu) & ~0xFFFu) + 0x1000u;  // a gap after each
    AddEntry(at);
    return at;
}

void SimScenery::AddEntry(HostAddress modelData)
{
    memory.Put<std::uint32_t>(kEntries + count * scenery::kObjectEntrySize + scenery::kObjectModelData, modelData);
    ++count;
    memory.Put<std::int32_t>(kGroundData + scenery::kObjectCount, static_cast<std::int32_t>(count));
}

void SimScenery::AddTown(double latitudeDeg, double longitudeDeg, double altitudeM, std::uint32_t n, double spacing)
{
    // The smallest square grid that holds n: 10 objects give side 4, with columns at -1.5, -0.5,
    // 0.5 and 1.5 spacings.
    const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<std::vector<std::uint8_t>> models;
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double east = (static_cast<double>(i % side) - (side - 1) / 2.0) * spacing;
        const double north = (static_cast<double>(i / side) - (side - 1) / 2.0) * spacing;
        const double metresPerDegree = 111130.52399516014;
        const scenery_image::Placement p{
            static_cast<float>(latitudeDeg + north / metresPerDegree),
            static_cast<float>(longitudeDeg + east / (metresPerDegree * std::cos(latitudeDeg * 0.017453292519943295))),
            static_cast<float>(altitudeM)};
        models.push_back(scenery_image::TownModel(p, static_cast<int>(i)));
        // This 16-byte rounding must match the step in the write loop below, or the models would
        // outrun the mapped block.
        total += (static_cast<std::uint32_t>(models.back().size()) + 15u) & ~15u;
    }
    HostAddress at = memory.Map(nextModel_, total);
    for (const auto& m : models) {
        memory.Write(at, m.data(), static_cast<std::uint32_t>(m.size()));
        AddEntry(at);
        at += (static_cast<std::uint32_t>(m.size()) + 15u) & ~15u;
    }
    nextModel_ += ((total + 0xFFFu) & ~0xFFFu) + 0x1000u;
}

}  // namespace orbisight::sim
