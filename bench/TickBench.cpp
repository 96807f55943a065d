// The frame tick over the simulated host: what one host frame costs the module.
#include <benchmark/benchmark.h>

#include "bench/CockpitHost.h"
#include "bench/HeapPerTick.h"

#include <cmath>
#include <string>
#include <vector>

#include "bench/HeadFeelFlight.h"
#include "host/FlightState.h"
#include "input/Bindings.h"
#include "module/FrameTick.h"
#include "host/HostInterface.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"
#include "simhost/SimTraffic.h"
#include "tests/support/AllocationCounter.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

// The floor under every tick: the fifteen variables read and the 340-byte
// view record read and written back, nothing else. Each tick case is set
// against it.
void BM_BareIoTick(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    host.services.recordReads = false;
    FlightVariableRecords records{};
    std::uint8_t record[kViewRecordSize];
    for (auto _ : state) {
        for (int i = 0; i < kFlightVariableCount; ++i) {
            records.records[i].token = kFlightVariables[i].token;
            host.services.ReadVariable(records.records[i]);
        }
        host.memory.Read(SimScene::kViewRecord, record, kViewRecordSize);
        host.memory.Write(SimScene::kViewRecord, record, kViewRecordSize);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareIoTick);

// Internal view on in a virtual-cockpit view, past the warm-up.
void BM_FrameTickVirtualCockpit(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    for (int i = 0; i < 200; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    {
        const HeapPerTick heap(state);
        for (auto _ : state) {
            host.platform.now += 33;
            FrameTick(host.module);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_FrameTickVirtualCockpit);

// Taxiing in the virtual cockpit with every eyepoint effect drawing: ground
// turbulence, the spot shake, head latency from a turning aircraft, overspeed.
// With range(0) = 1 the host shows its spot view, steered by the mouse setting.
void BM_FrameTickEyepointEffects(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    Settings& s = host.module.settings;
    s.ViewTurbOn = s.GroundTurbOn = s.BuffetTurbOn = 1;
    s.UseMouseInSpot = 1;
    if (state.range(0) != 0) scene.SetViewKind(4);
    scene.SetGround(100.0, true);
    scene.SetVariable(0x340, 40.0);
    scene.SetVariable(0x44, 1.0);
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    int i = 0;
    auto tick = [&] {
        host.platform.now += 33;
        ++i;
        scene.SetAircraft(47.0, -122.0, 100.0, (i % 7) * 0.5, 10.0 + (i % 11), (i % 5) - 2.0);
        scene.SetVariable(0x227, 100.0 + i % 50);
        FrameTick(host.module);
    };
    TimeTicksAfterWarmUp(state, tick);
}
BENCHMARK(BM_FrameTickEyepointEffects)->Arg(0)->Arg(1);

// The head's motion part by part (bench/HeadFeelFlight.h): range(0) 0 none,
// 1 the effects at any frame rate, 2 g-force, 4 the touchdown bump, 8 the hat
// bound to HatLook, 15 all.
void BM_FrameTickHeadFeel(benchmark::State& state)
{
    orbisight::bench::HeadFeelFlight flight(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        flight.Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTickHeadFeel)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15);

// The walking pilot out of the aircraft in a town of range(0) scenery
// objects, 60 m apart, each a tree of about 200 nodes (a sphere around a
// hundred small roofs in spheres of their own): the ray meets the outer
// sphere of the few objects around the pilot and, inside them, one small
// sphere or none. The pilot walks to and fro across a house.
void BM_FrameTickWalking(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    host.services.recordReads = false;
    const auto objects = static_cast<std::uint32_t>(state.range(0));
    SimScenery town(host.memory, objects);
    town.AddTown(47.0, -122.0, 100.0, objects, 60.0);
    StartModule(host.module);
    Settings& s = host.module.settings;
    s.InternalViewActive = 1;
    s.ExternalViewActive = 1;
    PilotController& p = host.module.pilot;
    host.platform.now = 10000;
    int i = 0;
    auto tick = [&] {
        host.platform.now += 33;
        const bool forward = (++i / 150) % 2 == 0;
        p.held.PilotForward = forward ? 1 : 0;
        p.held.PilotBackward = forward ? 0 : 1;
        FrameTick(host.module);
    };
    TimeTicksAfterWarmUp(state, tick);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_FrameTickWalking)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Traffic tracking on in the virtual cockpit with range(0) AI aircraft in the
// host's container, scattered 1 to 21 km around the user at 5000 to 8600 ft:
// each tick lists, measures and sorts them all and turns the head.
void BM_FrameTickTraffic(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    SimContainer container(host);
    host.services.recordReads = false;
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    host.module.settings.TrafficViewActive = 1;
    scene.SetAircraft(47.0, -122.0, 1000.0, 0.0, 30.0, 0.0);
    scene.SetGround(100.0, false);
    scene.SetBodyVelocity(0, 0, 200);
    const GeoPosition user = {47.0 * kDegreesToRadians, -122.0 * kDegreesToRadians, 3280.84};
    std::vector<SimAircraft> aircraft;
    for (int i = 0; i < state.range(0); ++i) {
        const double bearing = i * 137.5 * kDegreesToRadians;
        const double distance = 1000.0 + (i * 7919) % 20000;
        const GeoPosition p = OffsetToGeo(user, {distance * std::sin(bearing), 0.0, distance * std::cos(bearing)});
        aircraft.push_back({"AI " + std::to_string(i), p.latitude, p.longitude, 5000.0 + (i % 37) * 100.0});
    }
    container.SetAircraft(aircraft);
    host.platform.now = 10000;
    for (int i = 0; i < 200; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    {
        const HeapPerTick heap(state);
        for (auto _ : state) {
            host.platform.now += 33;
            FrameTick(host.module);
            benchmark::ClobberMemory();
        }
    }
    state.counters["aircraft"] = static_cast<double>(host.module.traffic.targetCount);
}
BENCHMARK(BM_FrameTickTraffic)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
