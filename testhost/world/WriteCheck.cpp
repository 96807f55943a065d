/*
 * Finds out what was written to the main view record and GLOBAL.DLL's block between two calls. Arm
 * copies both regions and resets the write watch on the record's pages; Row then asks the system
 * whether those pages were written and compares the live bytes with the copies. Row relies on what
 * Arm last stored, so a measured frame needs its own Arm first.
 */
#include "world/WriteCheck.h"

#include <windows.h>

#include <cstring>

namespace testhost {

namespace {

constexpr std::uint32_t kPage = 0x1000;

// GLOBAL.DLL's block as laid out, linked to the module list or not.
const HostModule* GlobalBlock(const HostLayout& layout)
{
    for (const HostModule& m : layout.Modules()) {
        if (_stricmp(m.name.c_str(), "GLOBAL.DLL") == 0) return &m;
    }
    return nullptr;
}

// A size of 0 leaves the copy empty and the address unread, which is how a missing record or block
// is stored.
void Snapshot(std::vector<std::uint8_t>& out, std::uint32_t address, std::uint32_t size)
{
    out.resize(size);
    if (size != 0) std::memcpy(out.data(), reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), size);
}

// The camera location fields inside the block: +0xD50 to +0xD5F and the altitude at +0xD64.
bool InCameraFields(std::uint32_t offset)
{
    const std::uint32_t at = kGlobalCameraBlock + kCameraLocation;
    return (offset >= at && offset < at + 0x10) || offset == at + 0x14 || offset == at + 0x15;
}

}  // namespace

void WriteCheck::Arm(const HostLayout& layout, std::size_t mainView)
{
    const std::uint32_t record = layout.ViewRecord(mainView);
    Snapshot(view_, record, record == 0 ? 0 : kViewRecordSize);
    const HostModule* global = GlobalBlock(layout);
    Snapshot(global_, global == nullptr ? 0 : global->base, global == nullptr ? 0 : global->size);

    // Cleared before the early return, so that a watch from an earlier frame is not taken for this
    // one's.
    watching_ = false;
    if (record == 0 || layout.ViewBlock() == 0) return;
    watchStart_ = record & ~(kPage - 1);
    // Rounded out to whole pages: a 0x200-byte record at 0x5F80 would end at 0x6180, giving start
    // 0x5000 and size 0x2000.
    watchSize_ = ((record + kViewRecordSize + kPage - 1) & ~(kPage - 1)) - watchStart_;
    watching_ = ResetWriteWatch(reinterpret_cast<void*>(static_cast<std::uintptr_t>(watchStart_)), watchSize_) == 0;
}

Json WriteCheck::Row(const HostLayout& layout, std::size_t mainView)
{
    Json row;
    const std::uint32_t record = layout.ViewRecord(mainView);
    if (watching_) {
        void* pages[4];
        // Goes in as the room in the array and comes back as the number of pages reported; only
        // zero or not matters, so a few slots are enough.
        ULONG_PTR count = 4;
        DWORD granularity = 0;
        const bool ok = GetWriteWatch(0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(watchStart_)), watchSize_,
                                      pages, &count, &granularity) == 0;
        // Other views may share the pages; only the module writes them during the frame.
        row["view"] = ok ? Json(count != 0) : Json(nullptr);
    } else {
        row["view"] = nullptr;
    }
    int viewBytes = 0;
    for (std::uint32_t i = 0; record != 0 && i < view_.size(); ++i) {
        if (Peek<std::uint8_t>(record + i) != view_[i]) ++viewBytes;
    }
    row["viewBytes"] = viewBytes;

    const HostModule* global = GlobalBlock(layout);
    // Where Arm found no block the copy is empty, so the size test also catches a block that has
    // appeared since.
    if (global == nullptr || global_.size() != global->size) {
        row["global"] = nullptr;
        row["globalOther"] = nullptr;
        return row;
    }
    int changed = 0, other = 0;
    for (std::uint32_t i = 0; i < global->size; ++i) {
        if (Peek<std::uint8_t>(global->base + i) == global_[i]) continue;
        ++changed;
        if (!InCameraFields(i)) ++other;
    }
    row["global"] = changed;
    row["globalOther"] = other;
    return row;
}

}  // namespace testhost
