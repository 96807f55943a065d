// The outside cameras and the free camera over the simulated host: what one
// host frame costs the module with each of them.
#include <benchmark/benchmark.h>

#include "bench/CockpitHost.h"
#include "bench/HeapPerTick.h"

#include "host/HostInterface.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"
#include "tests/support/AllocationCounter.h"

using namespace orbisight;
using namespace orbisight::sim;


// The free camera in a town of range(0) scenery objects (the walker's town of
// BM_FrameTickWalking): flown to and fro across a house, low enough that the
// probe finds the roofs, level with the walker's eye; compare with
// BM_FrameTickWalking at the same count. range(1) = 1 carries it along.
void BM_FrameTickFreeCamera(benchmark::State& state)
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
    s.FreeCameraActive = 1;
    s.FreeCameraSpeed = 5.0;
    s.FreeCameraCarried = static_cast<std::int32_t>(state.range(1));
    PilotController& p = host.module.pilot;
    PlaceFreeCamera(p.freeCamera, {{47.0, -122.0, 101.7}, 0.0, 0.0, 0.0});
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
BENCHMARK(BM_FrameTickFreeCamera)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMicrosecond);

// The host's outside camera shown: range(0) 0 the fly-by, 1 the approach
// camera easing from the fly-by's place to its point (the transition started
// afresh every 90 frames).
void BM_FrameTickOutsideCamera(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    Settings& s = host.module.settings;
    s.FlyByActive = state.range(0) == 0 ? 1 : 0;
    s.ApproachActive = state.range(0) == 1 ? 1 : 0;
    s.ApproachTransitionTime = 3.0;
    scene.SetViewKind(kViewKindOther3d);
    scene.SetGround(100.0, false);
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    int i = 0;
    auto tick = [&] {
        host.platform.now += 33;
        // Above the transition height for a frame in every 90, below it after.
        const double height = (++i % 90) == 0 ? 300.0 : 150.0;
        scene.SetAircraft(47.0, -122.0, 100.0 + height * 0.3048, 0.0, 0.0, 0.0);
        FrameTick(host.module);
    };
    TimeTicksAfterWarmUp(state, tick);
}
BENCHMARK(BM_FrameTickOutsideCamera)->Arg(0)->Arg(1);
