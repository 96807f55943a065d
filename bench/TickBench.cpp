// The frame tick over the simulated host: what one host frame costs the module.
#include <benchmark/benchmark.h>

#include "shell/FrameTick.h"
#include "shell/Lifecycle.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

// Internal view on in a virtual-cockpit view, past the warm-up.
void BM_FrameTickVirtualCockpit(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    host.services.recordReads = false;
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    for (int i = 0; i < 200; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    for (auto _ : state) {
        host.platform.now += 33;
        FrameTick(host.module);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTickVirtualCockpit);

// Taxiing in the virtual cockpit with every eyepoint effect drawing: ground
// turbulence, the spot shake, head latency from a turning aircraft, overspeed.
// With range(0) = 1 the host shows its spot view, steered by the mouse setting.
void BM_FrameTickEyepointEffects(benchmark::State& state)
{
    SimHost host;
    SimScene scene(host);
    host.services.recordReads = false;
    StartModule(host.module);
    Settings& s = host.module.settings;
    s.InternalViewActive = 1;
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
    for (int warm = 0; warm < 200; ++warm) tick();
    for (auto _ : state) {
        tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTickEyepointEffects)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
