#pragma once
// The heap calls a tick made on average, counted by the allocator itself
// (must be 0: nothing is allocated per frame), as the "heap/tick" counter of
// the benchmark whose timed loop it spans.
#include <benchmark/benchmark.h>

#include "tests/support/AllocationCounter.h"

class HeapPerTick {
public:
    explicit HeapPerTick(benchmark::State& state) : state_(state), before_(alloc_count::Allocations()) {}
    ~HeapPerTick()
    {
        const auto n = static_cast<double>(alloc_count::Allocations() - before_);
        state_.counters["heap/tick"] = state_.iterations() > 0 ? n / static_cast<double>(state_.iterations()) : 0.0;
    }
    HeapPerTick(const HeapPerTick&) = delete;
    HeapPerTick& operator=(const HeapPerTick&) = delete;

private:
    benchmark::State& state_;
    long before_;
};
