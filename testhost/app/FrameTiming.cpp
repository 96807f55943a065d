/*
 * Turns pairs of tick counts into microseconds, keeps them in arrival order, and reduces them to
 * rounded JSON figures. A calibration object's MedianDifference becomes the floor of another
 * through SetFloor; until that call, Summary subtracts a floor of zero. Sorting is done on copies,
 * so Latest can rely on the last sample being the newest.
 */
#include "app/FrameTiming.h"

#include <algorithm>
#include <cmath>

namespace testhost {

namespace {

// The value below which the given share of the sorted values lies (nearest rank).
double Quantile(const std::vector<double>& sorted, double share)
{
    if (sorted.empty()) return 0.0;
    // With 4 values and share 0.5 the rank is 2, so index 1, the lower middle, is taken without
    // averaging. Below 100 values the 0.99 share lands on the maximum.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    // Rank 0 is caught first because the unsigned subtraction would wrap.
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

Json Figures(std::vector<double> values, double less)
{
    std::sort(values.begin(), values.end());
    return {{"median", Round2(Quantile(values, 0.5) - less)},
            {"p99", Round2(Quantile(values, 0.99) - less)},
            {"max", Round2((values.empty() ? 0.0 : values.back()) - less)}};
}

}  // namespace

FrameTiming::FrameTiming()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    microsecondsPerTick_ = 1e6 / static_cast<double>(f.QuadPart);
}

LONGLONG FrameTiming::Now() const
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void FrameTiming::Add(double t, LONGLONG frameTicks, LONGLONG ignoredTicks)
{
    samples_.push_back({t, frameTicks * microsecondsPerTick_, ignoredTicks * microsecondsPerTick_});
}

Json FrameTiming::Latest() const
{
    if (samples_.empty()) return nullptr;
    return {{"frameUs", Round2(samples_.back().frameUs)}, {"ignoredUs", Round2(samples_.back().ignoredUs)}};
}

double FrameTiming::MedianDifference() const
{
    std::vector<double> frame, ignored;
    for (const Sample& s : samples_) {
        frame.push_back(s.frameUs);
        ignored.push_back(s.ignoredUs);
    }
    std::sort(frame.begin(), frame.end());
    std::sort(ignored.begin(), ignored.end());
    return Quantile(frame, 0.5) - Quantile(ignored, 0.5);
}

void FrameTiming::SetFloor(double floorUs, Json calibration)
{
    floorUs_ = floorUs;
    calibration_ = std::move(calibration);
}

Json FrameTiming::Summary(double from) const
{
    std::vector<double> frame, ignored;
    for (const Sample& s : samples_) {
        // The tolerance keeps a frame whose computed time rounds just under the limit.
        if (s.t < from - 1e-9) continue;
        frame.push_back(s.frameUs);
        ignored.push_back(s.ignoredUs);
    }
    std::vector<double> sortedIgnored = ignored;
    std::sort(sortedIgnored.begin(), sortedIgnored.end());
    const double ignoredMedian = Quantile(sortedIgnored, 0.5);
    return {{"frames", frame.size()},
            {"from", from},
            {"frameMessageUs", Figures(frame, 0.0)},
            {"ignoredMessageUs", Figures(ignored, 0.0)},
            {"floorUs", Round2(floorUs_)},
            {"floorCalibration", calibration_},
            {"moduleUs", Figures(frame, ignoredMedian + floorUs_)}};
}

}  // namespace testhost
