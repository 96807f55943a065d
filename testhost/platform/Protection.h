#pragma once
// Host pages whose protection a scenario changes for a stretch of frames (a
// page made read-only or without access, as the simulator's own memory can
// be while it works on it). The change holds while the module handles the
// frame message; the host's own reads and writes of the frame happen around it.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Trace.h"

namespace testhost {

class Protections {
public:
    // Pages covering [address, address + size); false for an empty range.
    bool Add(const std::string& what, std::uint32_t address, std::uint32_t size, DWORD protection, int frames);
    // Around the frame message.
    void Apply();
    // Restores every page, counts the frame, and drops (with an event) what has run its frames.
    void Restore(Trace& trace);
    bool Any() const { return !active_.empty(); }

private:
    struct Active {
        std::string what;
        std::uint32_t start, size;
        DWORD protection;
        int framesLeft;
        DWORD old[64];  // per page, as found before the change
    };
    std::vector<Active> active_;
};

}  // namespace testhost
