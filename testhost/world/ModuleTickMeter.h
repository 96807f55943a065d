#pragma once
// The module's own frame ticks, as its measurement build counts them: the
// cycles of each tick read from the record that build exports (the shipped
// DLL has none, and then nothing is reported). Read after every frame, so
// that each frame row carries the tick it caused.
#include <windows.h>

#include <cstdint>

#include "platform/Trace.h"
#include "src/module/TickMeter.h"

namespace testhost {

class ModuleTickMeter {
public:
    // Finds the record in the module just loaded (again, after a reload) and
    // the counter's rate against the performance counter.
    void Attach(HMODULE module);
    // The ticks since the last call, in microseconds (their sum when a frame
    // held several); null without a meter or without a tick.
    Json Take();
    // {"ticks": measured, "cyclesPerUs": the rate used, "cyclesPerUsOverRun":
    //  the rate over the whole run (to see that it held)}; null without a meter.
    Json Summary() const;

private:
    const volatile orbisight::TickMeterRecord* record_ = nullptr;
    std::uint32_t seen_ = 0;
    std::uint64_t ticks_ = 0;
    double cyclesPerUs_ = 0.0;
    std::uint64_t startCycles_ = 0;
    LONGLONG startCount_ = 0;
};

}  // namespace testhost
