// The cockpit frame with the neck, the cockpit's box and the lean at work,
// against the same frame with them off: the head turning on a held key, the
// eye pressed forward on another and the head leaning on a third, so that
// every timed frame swings the eye about the neck and holds it on the box's
// face. range(0) = 1 has them on, 0 off (no neck, no box).
#include <benchmark/benchmark.h>

#include "CockpitHost.h"
#include "HeapPerTick.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

void BM_FrameTickCockpitReach(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    Module& m = host.module;
    const bool on = state.range(0) != 0;
    m.settings.NeckForward = on ? 0.33 : 0.0;
    m.settings.NeckDown = on ? 0.33 : 0.0;
    m.settings.CockpitBoxOn = on ? 1 : 0;
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    for (int i = 0; i < 200; ++i) {
        host.platform.now += 33;
        FrameTick(m);
    }
    m.pilot.held.PilotHeadRight = 1;
    m.pilot.held.PilotForward = 1;
    m.pilot.held.PilotTiltRight = 1;
    {
        const HeapPerTick heap(state);
        for (auto _ : state) {
            host.platform.now += 33;
            FrameTick(m);
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_FrameTickCockpitReach)->Arg(0)->Arg(1);

}  // namespace
