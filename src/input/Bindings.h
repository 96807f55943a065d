#pragma once
// Key, mouse and joystick bindings: the records and the bindings file.
#include <cstdint>
#include <cstdio>

namespace orbisight {

class Platform;

// Modifier and option bits of a binding.
constexpr std::uint32_t kBindingShift = 1u << 0;
constexpr std::uint32_t kBindingControl = 1u << 1;
constexpr std::uint32_t kBindingAlt = 1u << 2;
constexpr std::uint32_t kBindingInverse = 1u << 3;

struct KeyBinding {
    char command[32];
    std::int32_t code;
    std::uint32_t flags;
    std::int32_t doubleAction;
    std::int32_t active;
    std::int32_t rearm;
    std::int32_t nzValue;
};

constexpr int kBindingCapacity = 256;

struct BindingList {
    std::int32_t capacity;
    std::int32_t count;
    KeyBinding items[kBindingCapacity];
};

// Reads the named section of a bindings file into list (appending).
// Returns 1 when the file could be read, else 0 (list unchanged).
int ReadBindings(const char* path, const char* section, BindingList& list);
// Writes the section into a file opened for writing.
void WriteBindings(std::FILE* file, const char* section, const BindingList& list);
// Rewrites the whole bindings file from list so that a failure part-way never
// leaves the user without the previous file. Returns 1 when written.
int WriteBindingsFile(Platform& platform, const char* path, const char* section, const BindingList& list);

}  // namespace orbisight
