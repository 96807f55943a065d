// The walking pilot over scenery at scale: a steady walk over 5,000 to 50,000
// objects, and the longest frame when the pilot steps out and when the
// host's object list changes under it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SceneryImage.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"

using namespace orbisight;
using namespace orbisight::sim;
namespace si = scenery_image;

namespace {

constexpr double kTownLatitudeDeg = 47.0, kTownLongitudeDeg = -122.0, kSpacingM = 60.0;

// A house: a sphere of 25 m around sixteen small roofs 1 to 4 m up, each in
// a sphere of its own (about 35 nodes), so that the town's models fit in
// memory at 50,000 while the ray meets, as in any town, the outer sphere of
// the few houses around it and one small sphere or none inside.
std::vector<std::uint8_t> House(const si::Placement& at, int seed)
{
    si::NodeWriter w;
    w.Placement(at);
    const std::size_t outer = w.Sphere({0.0f, 2.5f, 0.0f}, 25.0f);
    for (int i = 0; i < 16; ++i) {
        const float x = -15.0f + 10.0f * static_cast<float>(i % 4);
        const float z = -15.0f + 10.0f * static_cast<float>(i / 4);
        const std::size_t part = w.Sphere({x, 1.0f + static_cast<float>((i + seed) % 4), z}, 2.0f);
        si::Shape roof;
        roof.width = roof.depth = 3.0f;
        w.Triangles(si::ShapeFaces(roof));
        w.EndSphere(part);
    }
    w.EndSphere(outer);
    w.End();
    return si::WrapModel({{{'B', 'L', 'C', 'K'}, -1}}, w.bytes);
}

// count houses on a square grid around the town's centre, in one block of
// memory as a host's heap holds them; room in the list for spare more entries.
struct Town {
    Town(SimHost& host, std::uint32_t count, std::uint32_t spare = 0) : scenery(host.memory, count + spare)
    {
        const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
        std::vector<std::vector<std::uint8_t>> houses;
        std::uint32_t total = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const double east = (static_cast<double>(i % side) - (side - 1) / 2.0) * kSpacingM;
            const double north = (static_cast<double>(i / side) - (side - 1) / 2.0) * kSpacingM;
            const si::Placement p{
                static_cast<float>(kTownLatitudeDeg + north / kLatitudeUnitsPerDegree),
                static_cast<float>(kTownLongitudeDeg +
                                   east / (kLatitudeUnitsPerDegree * std::cos(kTownLatitudeDeg * kDegreesToRadians))),
                100.0f};
            houses.push_back(House(p, static_cast<int>(i)));
            total += (static_cast<std::uint32_t>(houses.back().size()) + 15u) & ~15u;
        }
        HostAddress at = host.memory.Map(scenery.NextModel(), total);
        for (const auto& h : houses) {
            host.memory.Write(at, h.data(), static_cast<std::uint32_t>(h.size()));
            models.push_back(at);
            scenery.AddEntry(at);
            at += (static_cast<std::uint32_t>(h.size()) + 15u) & ~15u;
        }
    }
    SimScenery scenery;
    std::vector<HostAddress> models;
};

// The module with the internal view on, walking to and fro across a house
// when out of the aircraft.
struct Walker {
    explicit Walker(SimHost& h) : host(h)
    {
        host.services.recordReads = false;
        StartModule(host.module);
        host.module.settings.InternalViewActive = 1;
        host.platform.now = 10000;
    }
    void Tick()
    {
        host.platform.now += 33;
        const bool forward = (++frame / 150) % 2 == 0;
        host.module.pilot.held.PilotForward = forward ? 1 : 0;
        host.module.pilot.held.PilotBackward = forward ? 0 : 1;
        FrameTick(host.module);
    }
    // The longest of the next frames, in seconds of this thread's processor
    // time: a shared machine's other work does not count.
    double LongestOf(int frames)
    {
        double longest = 0.0;
        for (int i = 0; i < frames; ++i) {
            const double start = ThreadSeconds();
            Tick();
            longest = std::max(longest, ThreadSeconds() - start);
        }
        return longest;
    }
    static double ThreadSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    // Cockpit frames until the index holds the whole list.
    void UntilIndexed()
    {
        const SceneryIndex& index = host.module.pilot.scenery;
        for (int i = 0; i < 100000 && (index.slots == 0 || index.indexed < index.slots); ++i) Tick();
    }
    SimHost& host;
    int frame = 0;
};

void BM_WalkingOverScenery(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    const Town town(host, static_cast<std::uint32_t>(state.range(0)));
    Walker walker(host);
    walker.UntilIndexed();
    host.module.settings.ExternalViewActive = 1;
    for (int warm = 0; warm < 300; ++warm) walker.Tick();
    for (auto _ : state) {
        walker.Tick();
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WalkingOverScenery)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The longest of the first 30 frames on foot, the index kept up to date
// in the cockpit before (range(1) 1), or the list loaded in the frame before
// the step (range(1) 0: every entry still to be indexed).
void BM_SteppingOut(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    const Town town(host, static_cast<std::uint32_t>(state.range(0)));
    Walker walker(host);
    const bool warm = state.range(1) != 0;
    const std::int32_t count = static_cast<std::int32_t>(town.scenery.count);
    for (auto _ : state) {
        host.module.settings.ExternalViewActive = 0;
        for (int i = 0; i < 3; ++i) walker.Tick();
        if (warm) {
            walker.UntilIndexed();
        } else {
            host.memory.Put<std::int32_t>(SimScenery::kGroundData + scenery::kObjectCount, 0);
            walker.Tick();
            host.memory.Put<std::int32_t>(SimScenery::kGroundData + scenery::kObjectCount, count);
        }
        host.module.settings.ExternalViewActive = 1;
        state.SetIterationTime(walker.LongestOf(30));
    }
}
BENCHMARK(BM_SteppingOut)->Args({50000, 1})->Args({50000, 0})->UseManualTime()->Unit(benchmark::kMicrosecond);

// The longest of the 30 frames on foot after the host changed its list:
// range(1) 0 re-points one entry, 1 moves the array with its entries kept,
// 2 appends 1,000 entries (and drops them again in the next iteration).
void BM_ObjectListChanges(benchmark::State& state)
{
    constexpr HostAddress kMoved = 0x5E000000;
    constexpr std::uint32_t kAppended = 1000;
    SimHost host;
    SimScene scene(host);
    const auto count = static_cast<std::uint32_t>(state.range(0));
    Town town(host, count, kAppended);
    const std::uint32_t bytes = count * scenery::kObjectEntrySize;
    host.memory.Map(kMoved, bytes + kAppended * scenery::kObjectEntrySize);
    Walker walker(host);
    walker.UntilIndexed();
    host.module.settings.ExternalViewActive = 1;
    for (int warm = 0; warm < 100; ++warm) walker.Tick();
    std::vector<std::uint8_t> entries(bytes);
    int n = 0;
    for (auto _ : state) {
        ++n;
        const HostAddress array = host.memory.Get<std::uint32_t>(SimScenery::kGroundData + scenery::kObjectArray);
        if (state.range(1) == 0) {
            const HostAddress entry = array + static_cast<HostAddress>(n * 7919 % count) * scenery::kObjectEntrySize;
            host.memory.Put<std::uint32_t>(entry + scenery::kObjectModelData, town.models[(n * 104729) % count]);
        } else if (state.range(1) == 1) {
            const HostAddress other = array == SimScenery::kEntries ? kMoved : SimScenery::kEntries;
            host.memory.Read(array, entries.data(), bytes);
            host.memory.Write(other, entries.data(), bytes);
            host.memory.Put<std::uint32_t>(SimScenery::kGroundData + scenery::kObjectArray, other);
        } else {
            const bool grow = n % 2 == 1;
            for (std::uint32_t i = count; grow && i < count + kAppended; ++i) {
                host.memory.Put<std::uint32_t>(array + i * scenery::kObjectEntrySize + scenery::kObjectModelData,
                                               town.models[i % count]);
            }
            host.memory.Put<std::int32_t>(SimScenery::kGroundData + scenery::kObjectCount,
                                          static_cast<std::int32_t>(grow ? count + kAppended : count));
        }
        state.SetIterationTime(walker.LongestOf(30));
    }
}
BENCHMARK(BM_ObjectListChanges)
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->Args({50000, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
