// The head-feel frames of the native benchmark, built by the DLL's compiler
// and timed under Wine: what the module's own code costs in the DLL, without
// the window messages around it (whose timing spreads by microseconds from
// run to run). The cases take turns in short rounds, so that a change of the
// machine's speed meets them all alike, each round on a host of its own made
// afresh on the stack, as the native benchmark makes it. Each line gives a
// case's median time a frame over the rounds and the median of its ratio to
// case 0 within a round: "HeadFeel/PARTS NS RATIO".
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/HeadFeelFlight.h"

namespace {

constexpr int kParts[] = {0, 1, 2, 4, 8, 15};
constexpr int kCases = sizeof kParts / sizeof kParts[0];
constexpr int kRounds = 11;
constexpr int kFrames = 50000;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> times[kCases], ratios[kCases];
    for (int round = 0; round < kRounds; ++round) {
        double ns[kCases];
        for (int c = 0; c < kCases; ++c) {
            orbisight::bench::HeadFeelFlight flight(kParts[c]);
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            for (int frame = 0; frame < kFrames; ++frame) flight.Tick();
            QueryPerformanceCounter(&end);
            ns[c] = static_cast<double>(end.QuadPart - start.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart) /
                    kFrames;
            times[c].push_back(ns[c]);
        }
        for (int c = 0; c < kCases; ++c) ratios[c].push_back(ns[c] / ns[0]);
    }
    for (int c = 0; c < kCases; ++c) std::printf("HeadFeel/%d %.1f %.4f\n", kParts[c], Median(times[c]), Median(ratios[c]));
    return 0;
}
