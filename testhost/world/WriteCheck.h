#pragma once
// What the module wrote during one frame message: the main view record and
// GLOBAL.DLL's block. Armed right before the frame message, read after it.
// The record's pages are write-watched, so that a write-back of unchanged
// bytes still counts as a write; the bytes are compared as well.
#include <cstdint>
#include <vector>

#include "platform/Trace.h"
#include "world/HostLayout.h"

namespace testhost {

class WriteCheck {
public:
    void Arm(const HostLayout& layout, std::size_t mainView);
    // {"view": written (null where the system cannot watch), "viewBytes": bytes
    //  changed, "global": bytes changed in GLOBAL.DLL's block (null without one),
    //  "globalOther": of those, the bytes outside the five camera location fields}
    Json Row(const HostLayout& layout, std::size_t mainView);

private:
    std::vector<std::uint8_t> view_;
    std::vector<std::uint8_t> global_;
    std::uint32_t watchStart_ = 0, watchSize_ = 0;
    bool watching_ = false;
};

}  // namespace testhost
