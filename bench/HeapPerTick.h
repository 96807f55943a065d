#pragma once
// The heap calls a tick made on average, counted by the allocator itself
// (must be 0: nothing is allocated per frame), as the "heap/tick" counter of
// the benchmark whose timed loop it spans (or a counter of another name, for
// a benchmark whose iteration is not a whole tick).
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

class HeapPerTick {
public:
    explicit HeapPerTick(benchmark::State& state, const char* name = "heap/tick")
        : state_(state), name_(name), before_(alloc_count::Allocations()) {}
    ~HeapPerTick()
    {
        const auto n = static_cast<double>(alloc_count::Allocations() - before_);
        state_.counters[name_] = state_.iterations() > 0 ? n / static_cast<double>(state_.iterations()) : 0.0;
    }
    HeapPerTick(const HeapPerTick&) = delete;
    HeapPerTick& operator=(const HeapPerTick&) = delete;

    // What is allocated from Pause to Resume (the set-up of the next
    // iteration, the timer paused) is not counted.
    void Pause() { paused_ = alloc_count::Allocations(); }
    void Resume() { before_ += alloc_count::Allocations() - paused_; }

private:
    benchmark::State& state_;
    const char* name_;
    long before_;
    long paused_ = 0;
};

// The common timed loop of a tick benchmark: 200 ticks to warm up (the
// start-up delay passed, caches and the module's state settled), then the
// ticks the benchmark times, their heap calls counted.
template <class Tick>
void TimeTicksAfterWarmUp(benchmark::State& state, Tick tick)
{
    for (int warm = 0; warm < 200; ++warm) tick();
    const HeapPerTick heap(state);
    for (auto _ : state) {
        tick();
        benchmark::ClobberMemory();
    }
}
