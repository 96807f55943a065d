// The cockpit frame while a glide runs: what easing the eye, head and zoom
// costs a frame, beside the plain virtual-cockpit frame of TickBench.cpp; with
// range(0) = 1 a head tracker's pose arrives every frame too, through the
// filter.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/CockpitHost.h"
#include "bench/HeapPerTick.h"
#include "math/Easing.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "pilot/ViewPresets.h"
#include "simhost/SimDatagrams.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

// Internal view on in a virtual-cockpit view, past the warm-up, a recalled
// view always under way: each glide that ends starts the next, to the other
// of two views, so every timed frame eases all of eye, head and zoom.
void BM_FrameTickCockpitGlide(benchmark::State& state)
{
    CockpitHost cockpit;
    SimHost& host = cockpit.host;
    SimScene& scene = cockpit.scene;
    Module& m = host.module;
    m.settings.TransitionTime = 0.5;
    const bool tracked = state.range(0) != 0;
    m.settings.HeadTrackerOn = tracked ? 1 : 0;
    m.settings.HeadTrackerFilterOn = tracked ? 1 : 0;
    // Two poses a few degrees apart, taken in turn: the filter always has a move to follow.
    const std::vector<std::uint8_t> poses[2] = {SimDatagrams::PoseBytes({1, 2, 3, 10, 5, 1}),
                                                SimDatagrams::PoseBytes({1.5, 2, 3, 13, 4, 1})};
    scene.SetBodyVelocity(0, 0, 100);
    host.platform.now = 10000;
    for (int i = 0; i < 200; ++i) {
        host.platform.now += 33;
        FrameTick(m);
    }
    HeadState& head = m.pilot.head;
    bool there = false;
    unsigned next = 0;
    const HeapPerTick heap(state);
    for (auto _ : state) {
        if (!EaseRunning(head.headGlide)) {
            there = !there;
            head.eyeTarget = there ? Vector3{1.0, 3.5, 4.0} : Vector3{-1.0, 3.0, 5.0};
            head.headTarget = there ? Vector3{10.0, 60.0, 0.0} : Vector3{-5.0, -30.0, 0.0};
            head.zoomTarget = there ? 2.0 : 1.0;
            head.transitionSeconds = m.settings.TransitionTime;
            StartGlides(m.pilot.head);
        }
        if (tracked) m.headTracker.receiver.Take(poses[++next & 1].data(), kTrackerDatagramSize);
        host.platform.now += 33;
        FrameTick(m);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTickCockpitGlide)->Arg(0)->Arg(1);

}  // namespace
