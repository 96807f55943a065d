#pragma once
// The measurement build's meter of the frame tick: the processor's cycle
// counter read right before and after each tick inside the DLL, the figures
// kept in a record the DLL exports by name so that the test host can read
// them frame by frame. Times taken from outside the DLL include Wine's hook
// chain (tens of microseconds a message), which drowns the tick itself.
// Only a DLL built with ORBISIGHT_TICK_METER carries the meter; the shipped
// one has neither the record nor the reads.
#include <cstdint>

namespace orbisight {

struct Module;

constexpr const char* kTickMeterExportName = "OrbisightTickMeter";
constexpr std::uint32_t kTickMeterVersion = 1;
// Ticks kept, newest last; the reader takes them every frame.
constexpr std::uint32_t kTickMeterSlots = 4096;

struct TickMeterRecord {
    std::uint32_t version;  // kTickMeterVersion once the DLL is loaded
    std::uint32_t ticks;    // ticks measured; the latest is cycles[(ticks - 1) % kTickMeterSlots]
    std::uint64_t cycles[kTickMeterSlots];  // time-stamp counter cycles each tick took
};

// FrameTick, measured.
void MeteredFrameTick(Module& module);

}  // namespace orbisight
