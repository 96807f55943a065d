// The host's memory from inside its own process. Two things keep an access
// from faulting: the answers of VirtualQuery refuse unmapped, read-only,
// no-access and guard pages before a copy starts; and the copy itself runs in
// a routine whose faults a vectored exception handler turns into a failed
// result, for memory the host has changed since it was asked about (its other
// threads may free memory between a check and a copy). Because a stale answer
// can do no harm beyond a failed copy, an answer that grants access is kept for
// a while (a frame walking thousands of scenery objects would otherwise ask
// thousands of times, at about 1.5 us a question under Wine), and so is one
// that tells of memory not committed (the end of an allocation a reader's
// window runs into); an answer that refuses access to committed memory holds
// for its frame only, so that a page the host gives back is used again at once.
#include <cstring>

#include "ports/win32/Win32Adapters.h"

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

// A guard page touched by the copy has lost its guard: it is put back, so
// that the host's own use of it (a thread's stack growing) still works.
void RestoreGuard(const EXCEPTION_RECORD& record)
{
    if (record.ExceptionCode != EXCEPTION_GUARD_PAGE || record.NumberParameters < 2) return;
    void* page = reinterpret_cast<void*>(record.ExceptionInformation[1]);
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(page, &info, sizeof info) == 0 || info.State != MEM_COMMIT) return;
    DWORD old = 0;
    VirtualProtect(page, 1, info.Protect | PAGE_GUARD, &old);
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
    RestoreGuard(*info->ExceptionRecord);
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

bool Win32HostMemory::Fresh(const Region& region, std::uint32_t page, std::uint8_t access) const
{
    if (!region.known || page < region.firstPage || page >= region.endPage) return false;
    if ((region.access & access) == access || !region.committed) {
        return static_cast<std::int32_t>(region.keptUntilFrame - frame_) >= 0;
    }
    return region.askedInFrame == frame_;
}

Win32HostMemory::Region Win32HostMemory::Ask(std::uint32_t page) const
{
    Region answer{page, page + 1, frame_, frame_, 0, true, true};
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(At(page << 12), &info, sizeof info) != 0) {
        const auto base = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(info.BaseAddress));
        const std::uint64_t end = base + info.RegionSize;
        if ((base >> 12) <= page && (end >> 12) > page) {
            answer.firstPage = static_cast<std::uint32_t>(base >> 12);
            answer.endPage = static_cast<std::uint32_t>(end >> 12);
            answer.access = AccessOf(info);
            answer.committed = info.State == MEM_COMMIT;
        }
    }
    const std::uint32_t keep = answer.access != 0 ? kKeepGrantedFrames : kKeepUncommittedFrames;
    answer.keptUntilFrame = frame_ + keep / 2 + ((page * 40503u) >> 7) % (keep / 2);
    return answer;
}

const Win32HostMemory::Region& Win32HostMemory::RegionAt(std::uint32_t page, std::uint8_t access)
{
    if (last_ != nullptr && Fresh(*last_, page, access)) return *last_;
    // The set of the page's 64 KiB granule, spread by a multiplicative hash.
    Region* set = regions_[((page >> 4) * 2654435761u) >> (32 - kRegionSetBits)];
    Region* slot = &set[0];
    for (int way = 0; way < kRegionWays; ++way) {
        if (Fresh(set[way], page, access)) return *(last_ = &set[way]);
        // Make room where the answer is of no use or oldest.
        if (!slot->known) continue;
        if (!set[way].known || set[way].askedInFrame < slot->askedInFrame) slot = &set[way];
    }
    ++queries_;
    *slot = Ask(page);
    last_ = slot;
    return *slot;
}

void Win32HostMemory::ForgetRegions()
{
    for (auto& set : regions_) {
        for (Region& r : set) r.known = false;
    }
    last_ = nullptr;
}

bool Win32HostMemory::Allows(HostAddress address, std::uint32_t size, std::uint8_t access)
{
    if (address == 0) return false;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + (size == 0 ? 1 : size);
    if (end > kAddressSpaceEnd) return false;
    const auto lastPage = static_cast<std::uint32_t>((end - 1) >> 12);
    for (std::uint32_t page = address >> 12; page <= lastPage;) {
        const Region& region = RegionAt(page, access);
        if ((region.access & access) != access) return false;
        page = region.endPage;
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

// A copy that faulted found an answer out of date: every answer is asked again.
bool Win32HostMemory::Read(HostAddress address, void* out, std::uint32_t size)
{
    if (!Allows(address, size, kAccessRead)) return false;
    if (size == 0 || OrbisightGuardedCopy(out, At(address), size) != 0) return true;
    ForgetRegions();
    return false;
}

bool Win32HostMemory::Write(HostAddress address, const void* data, std::uint32_t size)
{
    if (!Allows(address, size, kAccessRead | kAccessWrite)) return false;
    if (size == 0 || OrbisightGuardedCopy(At(address), data, size) != 0) return true;
    ForgetRegions();
    return false;
}

void Win32HostMemory::NewFrame() { ++frame_; }

}  // namespace orbisight
