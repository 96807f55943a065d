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

// The end of the readable stretch that starts at address, looking no further
// than end: the regions that cover it are walked, each query answering for a
// whole region.
std::uint64_t ReadableEnd(std::uint64_t address, std::uint64_t end)
{
    std::uint64_t at = address;
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(at)), &info, sizeof info) == 0) {
            break;
        }
        if (info.State != MEM_COMMIT || !IsReadableProtection(info.Protect)) break;
        const std::uint64_t regionEnd =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info.BaseAddress)) + info.RegionSize;
        if (regionEnd <= at) break;
        at = regionEnd;
    }
    return at < end ? at : end;
}

}  // namespace

bool Win32HostMemory::IsReadable(HostAddress address, std::uint32_t size)
{
    if (address == 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + (size == 0 ? 1 : size);
    if (end > 0x100000000ull) return false;
    return ReadableEnd(address, end) == end;
}

std::uint32_t Win32HostMemory::ReadableLength(HostAddress address, std::uint32_t limit)
{
    if (address == 0) return 0;
    std::uint64_t end = static_cast<std::uint64_t>(address) + limit;
    if (end > 0x100000000ull) end = 0x100000000ull;
    return static_cast<std::uint32_t>(ReadableEnd(address, end) - address);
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
