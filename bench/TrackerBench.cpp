// The head tracker's share of a frame: listening with nothing new, one pose
// and a hundred poses received since the last frame (opentrack sends at
// several hundred a second). The receiving is another thread's work (here the
// test double's, on the sender's side, outside the timing): the frame only
// takes the newest pose from the slot, whatever came.
#include <benchmark/benchmark.h>

#include <vector>

#include "settings/Settings.h"
#include "simhost/SimDatagrams.h"
#include "tracker/HeadTracker.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

void BM_HeadTrackerFrame(benchmark::State& state)
{
    SimDatagrams port;
    Settings settings;
    SetDefaultSettings(settings);
    settings.HeadTrackerOn = 1;
    HeadTrackerState tracker{};
    UpdateHeadTracker(port, settings, 1.0 / 30.0, tracker);
    const std::vector<std::uint8_t> pose = SimDatagrams::PoseBytes({1, 2, 3, 10, 5, 1});
    const int queued = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Receiving is the receiving thread's work, not the frame's (pausing
        // costs about a microsecond of its own, so the empty case does not pause).
        if (queued > 0) {
            state.PauseTiming();
            for (int i = 0; i < queued; ++i) port.Send(pose);
            state.ResumeTiming();
        }
        UpdateHeadTracker(port, settings, 1.0 / 30.0, tracker);
        benchmark::DoNotOptimize(tracker.offset);
    }
}
BENCHMARK(BM_HeadTrackerFrame)->Arg(0)->Arg(1)->Arg(100);

}  // namespace
