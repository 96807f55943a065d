#pragma once
// What the frame message costs the module, measured as the simulator pays it:
// the dispatch of 0x466 through the module's hooks, against a message the
// module ignores sent right after it. Under Wine every message through a pair
// of hooks costs tens of microseconds of the hook chain alone; the difference
// of the two is the module's own work, less the host's own floor: the same
// difference through a module that does nothing (measured before the real
// module loads).
#include <windows.h>

#include <vector>

#include "platform/Trace.h"

namespace testhost {

class FrameTiming {
public:
    FrameTiming();
    // One frame's pair of measurements, in counter ticks.
    void Add(double t, LONGLONG frameTicks, LONGLONG ignoredTicks);
    // {"frames", "frameMessageUs": {median, p99, max}, "ignoredMessageUs": {...},
    //  "moduleUs": {median, p99, max}, "floorUs"}: the module's figures are
    // those of the frame message less the ignored message's median and less
    // the floor. Frames before `from` seconds are left out.
    Json Summary(double from) const;
    // The difference of the medians of the two messages over the samples
    // taken: with a module that does nothing, the host's own floor.
    double MedianDifference() const;
    void SetFloor(double floorUs, Json calibration);
    LONGLONG Now() const;
    // The latest pair, microseconds, for the frame's trace row.
    Json Latest() const;

private:
    struct Sample {
        double t;
        double frameUs, ignoredUs;
    };
    double microsecondsPerTick_;
    std::vector<Sample> samples_;
    double floorUs_ = 0.0;
    Json calibration_ = nullptr;
};

}  // namespace testhost
