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

}  // namespace

BENCHMARK_MAIN();
