#include "world/ModuleTickMeter.h"

#include <x86intrin.h>

#include <cmath>

namespace testhost {

namespace {

constexpr DWORD kCalibrationMs = 50;

std::uint64_t Cycles()
{
    _mm_lfence();
    return __rdtsc();
}

LONGLONG Count()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double CountsPerUs()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
}

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void ModuleTickMeter::Attach(HMODULE module)
{
    record_ = nullptr;
    if (module == nullptr) return;
    const auto* record = reinterpret_cast<const volatile orbisight::TickMeterRecord*>(
        reinterpret_cast<void*>(GetProcAddress(module, orbisight::kTickMeterExportName)));
    if (record == nullptr || record->version != orbisight::kTickMeterVersion) return;
    // The counter's rate, once: the processor's time-stamp counter runs at a
    // constant rate on this kind of machine (the run's own rate is reported
    // beside it in the summary, to show that it held).
    const std::uint64_t c0 = Cycles();
    const LONGLONG q0 = Count();
    Sleep(kCalibrationMs);
    const std::uint64_t c1 = Cycles();
    const LONGLONG q1 = Count();
    cyclesPerUs_ = static_cast<double>(c1 - c0) / (static_cast<double>(q1 - q0) / CountsPerUs());
    if (startCycles_ == 0) {
        startCycles_ = c0;
        startCount_ = q0;
    }
    record_ = record;
    seen_ = record->ticks;
}

Json ModuleTickMeter::Take()
{
    if (record_ == nullptr) return nullptr;
    const std::uint32_t now = record_->ticks;
    const std::uint32_t fresh = now - seen_;
    if (fresh == 0) return nullptr;
    std::uint64_t cycles = 0;
    // More than the record holds cannot happen between two frames; take what it has.
    for (std::uint32_t i = fresh > orbisight::kTickMeterSlots ? now - orbisight::kTickMeterSlots : seen_; i != now; ++i) {
        cycles += record_->cycles[i % orbisight::kTickMeterSlots];
    }
    seen_ = now;
    ticks_ += fresh;
    return Round2(static_cast<double>(cycles) / cyclesPerUs_);
}

Json ModuleTickMeter::Summary() const
{
    if (record_ == nullptr) return nullptr;
    const double us = static_cast<double>(Count() - startCount_) / CountsPerUs();
    return {{"ticks", ticks_},
            {"cyclesPerUs", Round2(cyclesPerUs_)},
            {"cyclesPerUsOverRun", Round2(static_cast<double>(Cycles() - startCycles_) / us)}};
}

}  // namespace testhost
