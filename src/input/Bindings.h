#pragma once
// Key, mouse and joystick bindings: the records and the bindings file.
#include <cstddef>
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

// What the reader keeps of over-long input: longer tokens, items and names are cut.
constexpr std::uint32_t kBindingTokenLimit = 2047;
constexpr std::uint32_t kBindingItemLimit = 1023;
constexpr std::uint32_t kBindingNameLimit = sizeof(KeyBinding{}.command) - 1;

// The number of valid entries, whatever count claims.
int BindingCount(const BindingList& list);

// Appends the entries of the named section of a bindings file to list.
// Returns 1 when the file could be opened (section found or not), else 0 with
// the list unchanged.
int ReadBindings(Platform& platform, const char* path, const char* section, BindingList& list);
// The same reader over bytes in memory, as a text-mode read of a file gives them.
void ParseBindings(const char* text, std::size_t size, const char* section, BindingList& list);

// Writes the section to a stream opened for text writing; returns 1.
int WriteBindings(std::FILE* file, const char* section, const BindingList& list);
// Rewrites the whole bindings file from list through a temporary file beside
// it, so that a failure part-way never leaves the user without the previous
// file. Returns 1 when the new file is in place, 0 when the old one was kept.
int WriteBindingsFile(Platform& platform, const char* path, const char* section, const BindingList& list);

// The written form of one binding (no line end) and of an input code; both
// read back to the same values. Return the length written, cut to size - 1.
std::uint32_t FormatBinding(const KeyBinding& binding, char* out, std::uint32_t size);
std::uint32_t FormatInputCode(std::int32_t code, char* out, std::uint32_t size);

}  // namespace orbisight
