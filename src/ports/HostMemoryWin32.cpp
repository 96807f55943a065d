// The host's memory from inside its own process. Two things keep an access
// from faulting: the answers of VirtualQuery, asked once per region and frame,
// refuse unmapped, read-only, no-access and guard pages before a copy starts;
// and the copy itself runs in a routine whose faults a vectored exception
// handler turns into a failed result, for memory the host's other threads
// change between the check and the copy.
#include <cstring>

#include "ports/Win32Adapters.h"

extern "C" {
// Copies size bytes; 1 when done, 0 when the copy faulted.
int OrbisightGuardedCopy(void* target, const void* source, std::uint32_t size);
// The instructions that may fault, and where a fault among them continues.
extern const char OrbisightGuardedCopyBody[];
extern const char OrbisightGuardedCopyEnd[];
extern const char OrbisightGuardedCopyFault[];
}

asm(R"(
    .text
    .p2align 4
    .globl _OrbisightGuardedCopy
    .globl _OrbisightGuardedCopyBody
    .globl _OrbisightGuardedCopyEnd
    .globl _OrbisightGuardedCopyFault
_OrbisightGuardedCopy:
    pushl %esi
    pushl %edi
    movl 12(%esp), %edi
    movl 16(%esp), %esi
    movl 20(%esp), %ecx
    movl %ecx, %edx
    shrl $2, %ecx
    cld
_OrbisightGuardedCopyBody:
    rep movsl
    movl %edx, %ecx
    andl $3, %ecx
    rep movsb
_OrbisightGuardedCopyEnd:
    movl $1, %eax
    popl %edi
    popl %esi
    ret
_OrbisightGuardedCopyFault:
    xorl %eax, %eax
    popl %edi
    popl %esi
    ret
)");

namespace orbisight {

namespace {

constexpr std::uint8_t kAccessRead = 1;
constexpr std::uint8_t kAccessWrite = 2;
constexpr std::uint64_t kAddressSpaceEnd = 0x100000000ull;

std::uint8_t AccessOf(const MEMORY_BASIC_INFORMATION& info)
{
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return 0;
    if ((info.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0) {
        return kAccessRead | kAccessWrite;
    }
    return (info.Protect & (PAGE_READONLY | PAGE_EXECUTE_READ)) != 0 ? kAccessRead : 0;
}

// Only a fault inside the copy's own instructions is ours; every other one
// goes on to the host's handlers untouched.
LONG CALLBACK ContinueAfterCopyFault(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code != EXCEPTION_ACCESS_VIOLATION && code != EXCEPTION_GUARD_PAGE && code != EXCEPTION_IN_PAGE_ERROR) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    CONTEXT* context = info->ContextRecord;
    const auto at = static_cast<std::uintptr_t>(context->Eip);
    if (at < reinterpret_cast<std::uintptr_t>(OrbisightGuardedCopyBody) ||
        at >= reinterpret_cast<std::uintptr_t>(OrbisightGuardedCopyEnd)) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    context->Eip = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(OrbisightGuardedCopyFault));
    return EXCEPTION_CONTINUE_EXECUTION;
}

void* At(HostAddress address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

}  // namespace

bool Win32HostMemory::Start()
{
    if (handler_ == nullptr) handler_ = AddVectoredExceptionHandler(1, ContinueAfterCopyFault);
    return handler_ != nullptr;
}

void Win32HostMemory::Stop()
{
    if (handler_ != nullptr) RemoveVectoredExceptionHandler(handler_);
    handler_ = nullptr;
}

const Win32HostMemory::Region& Win32HostMemory::RegionAt(std::uint64_t at)
{
    for (int i = 0; i < regionCount_; ++i) {
        if (at >= regions_[i].base && at < regions_[i].end) return regions_[i];
    }
    Region answer{at & ~0xFFFull, (at & ~0xFFFull) + 0x1000, 0};
    MEMORY_BASIC_INFORMATION info;
    ++queries_;
    if (VirtualQuery(At(static_cast<HostAddress>(at)), &info, sizeof info) != 0) {
        const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info.BaseAddress));
        if (base <= at && base + info.RegionSize > at) {
            answer = {base, base + info.RegionSize, AccessOf(info)};
        }
    }
    // The slots are reused in turn; a frame rarely touches more regions than there are.
    Region* slot = nullptr;
    if (regionCount_ < kRegionSlots) {
        slot = &regions_[regionCount_++];
    } else {
        slot = &regions_[nextSlot_];
        nextSlot_ = (nextSlot_ + 1) % kRegionSlots;
    }
    *slot = answer;
    return *slot;
}

bool Win32HostMemory::Allows(HostAddress address, std::uint32_t size, std::uint8_t access)
{
    if (address == 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + (size == 0 ? 1 : size);
    if (end > kAddressSpaceEnd) return false;
    for (std::uint64_t at = address; at < end;) {
        const Region& region = RegionAt(at);
        if ((region.access & access) != access) return false;
        at = region.end;
    }
    return true;
}

bool Win32HostMemory::IsReadable(HostAddress address, std::uint32_t size)
{
    return Allows(address, size, kAccessRead);
}

bool Win32HostMemory::IsWritable(HostAddress address, std::uint32_t size)
{
    return Allows(address, size, kAccessRead | kAccessWrite);
}

bool Win32HostMemory::Read(HostAddress address, void* out, std::uint32_t size)
{
    if (!Allows(address, size, kAccessRead)) return false;
    return size == 0 || OrbisightGuardedCopy(out, At(address), size) != 0;
}

bool Win32HostMemory::Write(HostAddress address, const void* data, std::uint32_t size)
{
    if (!Allows(address, size, kAccessRead | kAccessWrite)) return false;
    return size == 0 || OrbisightGuardedCopy(At(address), data, size) != 0;
}

void Win32HostMemory::NewFrame()
{
    regionCount_ = 0;
    nextSlot_ = 0;
}

}  // namespace orbisight
