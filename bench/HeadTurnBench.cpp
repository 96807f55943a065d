// The cockpit frame in a banked, turning climb with the head's own motion on
// against off: the look into the turn, the level horizon, the g-force and the
// touchdown all on (range(0) = 1) or all off (0), beside each other so that
// their difference is what they cost a frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/CockpitHost.h"
#include "bench/HeapPerTick.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

void BM_FrameTickHeadTurn(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    Settings& s = host.module.settings;
    const int on = state.range(0) != 0 ? 1 : 0;
    s.LookIntoTurnOn = s.LevelHeadOn = s.GForceOn = s.TouchdownOn = on;
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    int i = 0;
    // Rolling between 40 degrees either way while the heading turns with the
    // bank and the nose bobs: every rule has a changing attitude to follow.
    auto tick = [&] {
        host.platform.now += 33;
        ++i;
        const double bank = 40.0 * std::sin(i * 0.01);
        scene.SetAircraft(47.0, -122.0, 1000.0, -2.0 + std::sin(i * 0.03), std::fmod(180.0 + i * 0.2, 360.0), bank);
        FrameTick(host.module);
    };
    TimeTicksAfterWarmUp(state, tick);
}
BENCHMARK(BM_FrameTickHeadTurn)->Arg(0)->Arg(1);

}  // namespace
