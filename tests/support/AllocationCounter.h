#pragma once
// Every allocation the process makes, counted where the heap is entered: the
// test programs replace the C allocator itself (malloc, calloc, realloc,
// reallocarray, strdup, strndup, aligned_alloc, memalign, posix_memalign,
// valloc, pvalloc), so nothing that reaches the heap can pass by the count:
// not the C library's own allocations (a file opened with fopen), not any
// form of operator new (the C++ runtime allocates through these), not code
// that calls the allocator by a name a link-time wrap would not see.
namespace alloc_count {

// Allocation calls since the program started, on every thread.
long Allocations();

}  // namespace alloc_count
