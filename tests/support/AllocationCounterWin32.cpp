// The C allocator replaced for the Windows test programs (MinGW over
// msvcrt.dll): malloc, calloc and realloc are defined here, so every caller
// linked into the program (the module's code, libstdc++'s operator new in
// each form, libgcc) reaches them; the functions the headers import from the
// DLL (_strdup, _aligned_malloc, _aligned_realloc, _recalloc) are replaced
// in their import slots. Each counts and hands the request to msvcrt.dll's
// own function. Allocations made inside msvcrt.dll by msvcrt.dll itself stay
// out of sight here; the native counter sees those of its C library too.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "tests/support/AllocationCounter.h"

namespace {

std::atomic<long> g_allocations{0};

void Count() { g_allocations.fetch_add(1, std::memory_order_relaxed); }

// msvcrt.dll's own function, looked up at its first use (a plain pointer,
// no guarded static: the guard itself could allocate).
template <class Fn>
Fn Crt(Fn& cached, const char* name)
{
    if (cached == nullptr) {
        HMODULE crt = GetModuleHandleA("msvcrt.dll");
        if (crt == nullptr) crt = LoadLibraryA("msvcrt.dll");
        cached = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(crt, name)));
    }
    return cached;
}

using MallocFn = void*(__cdecl*)(std::size_t);
using CallocFn = void*(__cdecl*)(std::size_t, std::size_t);
using AlignedMallocFn = void*(__cdecl*)(std::size_t, std::size_t);
using ReallocFn = void*(__cdecl*)(void*, std::size_t);
using RecallocFn = void*(__cdecl*)(void*, std::size_t, std::size_t);
using AlignedReallocFn = void*(__cdecl*)(void*, std::size_t, std::size_t);
using StrdupFn = char*(__cdecl*)(const char*);

MallocFn g_malloc;
CallocFn g_calloc;
ReallocFn g_realloc;
AlignedMallocFn g_aligned_malloc;
AlignedReallocFn g_aligned_realloc;
RecallocFn g_recalloc;
StrdupFn g_strdup;

void* __cdecl CountedAlignedMalloc(std::size_t size, std::size_t alignment)
{
    Count();
    return Crt(g_aligned_malloc, "_aligned_malloc")(size, alignment);
}

void* __cdecl CountedAlignedRealloc(void* p, std::size_t size, std::size_t alignment)
{
    Count();
    return Crt(g_aligned_realloc, "_aligned_realloc")(p, size, alignment);
}

void* __cdecl CountedRecalloc(void* p, std::size_t count, std::size_t size)
{
    Count();
    return Crt(g_recalloc, "_recalloc")(p, count, size);
}

char* __cdecl CountedStrdup(const char* s)
{
    Count();
    return Crt(g_strdup, "_strdup")(s);
}

}  // namespace

namespace alloc_count {

long Allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace alloc_count

extern "C" {

void* __cdecl malloc(std::size_t size)
{
    Count();
    return Crt(g_malloc, "malloc")(size);
}

void* __cdecl calloc(std::size_t count, std::size_t size)
{
    Count();
    return Crt(g_calloc, "calloc")(count, size);
}

void* __cdecl realloc(void* p, std::size_t size)
{
    Count();
    return Crt(g_realloc, "realloc")(p, size);
}

char* __cdecl strdup(const char* s) { return CountedStrdup(s); }

// The import slots the headers' declarations call through.
void* (*imp_aligned_malloc)(std::size_t, std::size_t) __asm__("__imp___aligned_malloc") = CountedAlignedMalloc;
void* (*imp_aligned_realloc)(void*, std::size_t, std::size_t) __asm__("__imp___aligned_realloc") = CountedAlignedRealloc;
void* (*imp_recalloc)(void*, std::size_t, std::size_t) __asm__("__imp___recalloc") = CountedRecalloc;
char* (*imp_strdup)(const char*) __asm__("__imp___strdup") = CountedStrdup;

}  // extern "C"
