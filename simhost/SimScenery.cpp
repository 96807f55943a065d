#include "simhost/SimScenery.h"

#include "pilot/SurfaceProbe.h"

namespace orbisight::sim {

SimScenery::SimScenery(SimMemory& m, std::uint32_t capacity) : memory(m)
{
    memory.Map(kEntries, capacity * scenery::kObjectEntrySize);
    memory.Put<std::int32_t>(kGroundData + scenery::kObjectCount, 0);
    memory.Put<std::uint32_t>(kGroundData + scenery::kObjectArray, kEntries);
}

HostAddress SimScenery::Add(const scenery_image::Placement& placement, const scenery_image::Shape& shape,
                            scenery_image::ModelOptions options)
{
    if (options.unreadable == 0) options.unreadable = kUnmapped;
    return AddModel(scenery_image::ModelData(nextModel_, placement, shape, options));
}

HostAddress SimScenery::AddModel(const std::vector<std::uint8_t>& bytes)
{
    const HostAddress at = nextModel_;
    memory.Map(at, static_cast<std::uint32_t>(bytes.size()));
    memory.Write(at, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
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

}  // namespace orbisight::sim
