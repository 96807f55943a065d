#pragma once
// The host's clock. In the deterministic mode the module's timeGetTime import
// is pointed at VirtualTimeGetTime, which returns the host's frame time, so
// every frame steps by exactly 1/fps however fast the run goes.
#include <windows.h>

#include <atomic>
#include <cstdint>

namespace testhost {

class VirtualClock {
public:
    static void Set(std::uint32_t ms) { now_.store(ms); }
    static std::uint32_t Now() { return now_.load(); }
    static DWORD WINAPI TimeGetTime() { return now_.load(); }

private:
    static inline std::atomic<std::uint32_t> now_{0};
};

}  // namespace testhost
