/*
 * Holds address ranges under a changed page protection for a set number of frames. Add rounds a
 * range to whole pages and queues it, Apply sets the protection and saves what each page had, and
 * Restore puts that back and drops ranges whose frames are used up. Apply and Restore must come in
 * pairs, since Restore relies on the values saved by the Apply before it.
 */
#include "platform/Protection.h"

namespace testhost {

namespace {

constexpr std::uint32_t kPage = 0x1000;
constexpr std::uint32_t kMostPages = 64;

void* At(std::uint32_t address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

}  // namespace

bool Protections::Add(const std::string& what, std::uint32_t address, std::uint32_t size, DWORD protection, int frames)
{
    if (address == 0 || size == 0 || frames <= 0) return false;
    Active a{};
    a.what = what;
    a.start = address & ~(kPage - 1);
    // 64 bits keep the sum from wrapping near the top of memory. Address 0x1FFE with size 4 starts
    // at 0x1000 and ends at 0x3000: two pages.
    const std::uint64_t end = (static_cast<std::uint64_t>(address) + size + kPage - 1) & ~static_cast<std::uint64_t>(kPage - 1);
    a.size = static_cast<std::uint32_t>(end - a.start);
    if (a.size / kPage > kMostPages) return false;
    a.protection = protection;
    a.framesLeft = frames;
    active_.push_back(a);
    return true;
}

void Protections::Apply()
{
    for (Active& a : active_) {
        // Page by page: each page's own protection comes back afterwards.
        for (std::uint32_t p = 0; p < a.size / kPage; ++p) {
            a.old[p] = PAGE_READWRITE;
            VirtualProtect(At(a.start + p * kPage), kPage, a.protection, &a.old[p]);
        }
    }
}

void Protections::Restore(Trace& trace)
{
    // Backwards, so that pages changed twice get their first protection back.
    for (auto a = active_.rbegin(); a != active_.rend(); ++a) {
        for (std::uint32_t p = a->size / kPage; p-- > 0;) {
            DWORD ignored = 0;
            VirtualProtect(At(a->start + p * kPage), kPage, a->old[p], &ignored);
        }
        --a->framesLeft;
    }
    for (auto it = active_.begin(); it != active_.end();) {
        if (it->framesLeft > 0) {
            ++it;
            continue;
        }
        // Traced before the erase, which destroys the entry.
        trace.Event("unprotect", {{"what", it->what}, {"address", Hex(it->start)}});
        it = active_.erase(it);
    }
}

}  // namespace testhost
