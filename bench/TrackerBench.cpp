// The head tracker's share of a frame: listening with nothing new; with a
// thread publishing a pose every 25 us or so beside the frames (a flood: under
// Wine a socket call takes about that long, and a tracker sends a few hundred
// a second); and with that thread publishing without a pause (the frame's
// copy then keeps meeting the writer). The receiving is that thread's work:
// the frame only takes the newest pose from the slot, whatever came.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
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
    std::atomic<bool> stop{false};
    std::thread receiving;
    if (state.range(0) != 0) {
        // The receiving thread's side: a datagram checked and published, over and over.
        const bool paused = state.range(0) == 1;
        receiving = std::thread([&, paused] {
            while (!stop.load(std::memory_order_relaxed)) {
                tracker.receiver.Take(pose.data(), 48);
                if (paused) std::this_thread::sleep_for(std::chrono::microseconds(25));
            }
        });
    }
    for (auto _ : state) {
        UpdateHeadTracker(port, settings, 1.0 / 30.0, tracker);
        benchmark::DoNotOptimize(tracker.offset);
    }
    stop = true;
    if (receiving.joinable()) receiving.join();
    state.counters["published"] = static_cast<double>(tracker.accepted);
}
BENCHMARK(BM_HeadTrackerFrame)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
