// The measurement build's frame-tick meter (see TickMeter.h). Built into the
// DLL only when CMake's ORBISIGHT_TICK_METER is on.
#include <x86intrin.h>

#include "module/FrameTick.h"
#include "module/TickMeter.h"

extern "C" {
__declspec(dllexport) volatile orbisight::TickMeterRecord OrbisightTickMeter = {orbisight::kTickMeterVersion, 0, {}};
}

namespace orbisight {

namespace {

// The fences keep the counter's read from moving into or out of the tick:
// without them the processor may read it before earlier work is done.
std::uint64_t ReadCycles()
{
    _mm_lfence();
    const std::uint64_t now = __rdtsc();
    _mm_lfence();
    return now;
}

}  // namespace

void MeteredFrameTick(Module& module)
{
    const std::uint64_t start = ReadCycles();
    FrameTick(module);
    const std::uint64_t cycles = ReadCycles() - start;
    const std::uint32_t n = OrbisightTickMeter.ticks;
    OrbisightTickMeter.cycles[n % kTickMeterSlots] = cycles;
    OrbisightTickMeter.ticks = n + 1;
}

}  // namespace orbisight
