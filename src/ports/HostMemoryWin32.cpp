#include <cstring>

#include "ports/Win32Adapters.h"

namespace orbisight {

namespace {

bool IsReadableProtection(DWORD protect)
{
    if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    return (protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                       PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

}  // namespace

bool Win32HostMemory::IsReadable(HostAddress address, std::uint32_t size)
{
    if (address == 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + (size == 0 ? 1 : size);
    if (end > 0x100000000ull) return false;
    std::uint64_t at = address;
    // Walk the regions that cover the range; each query answers for a whole region.
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at)), &info, sizeof info) == 0) {
            return false;
        }
        if (info.State != MEM_COMMIT || !IsReadableProtection(info.Protect)) return false;
        const std::uint64_t regionEnd =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info.BaseAddress)) + info.RegionSize;
        if (regionEnd <= at) return false;
        at = regionEnd;
    }
    return true;
}

// Reads and writes go straight to memory: the callers have checked the ranges
// they follow, and the host's own fixed records are always mapped.
bool Win32HostMemory::Read(HostAddress address, void* out, std::uint32_t size)
{
    if (address == 0) return false;
    std::memcpy(out, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), size);
    return true;
}

bool Win32HostMemory::Write(HostAddress address, const void* data, std::uint32_t size)
{
    if (address == 0) return false;
    std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), data, size);
    return true;
}

}  // namespace orbisight
