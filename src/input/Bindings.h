#pragma once
// Key, mouse and joystick bindings: the records and the bindings file.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orbisight {

class FileSystem;
struct ModuleLog;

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
    // Which entry of the bindings file as read at start-up this is (1 for the
    // first), 0 for one added since: an entry taken out of the list in the
    // dialog still finds its own line when the file is written back.
    std::int32_t fileEntry;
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

// What a read saw besides the entries it kept: enough to tell whether the list
// holds everything the user wrote.
struct BindingsReadReport {
    std::int32_t sectionFound;   // the section's header was there
    std::int32_t nonBlank;       // the text held more than white space
    std::int32_t notSingleByte;  // zero bytes or a UTF-16 mark: not text of one byte a character
    std::int32_t dropped;        // entries beyond the list's capacity
};

// Appends the entries of the named section of a bindings file to list. The
// file is read as bytes (line ends are white space either way, and an end-of-file
// character must not end the reading); a UTF-8 byte-order mark is skipped.
// Returns 1 when the file could be opened (section found or not), else 0 with
// the list unchanged. The report, when given, says what the read saw.
int ReadBindings(FileSystem& platform, const char* path, const char* section, BindingList& list,
                 BindingsReadReport* report = nullptr);
// The same reader over bytes in memory.
void ParseBindings(const char* text, std::size_t size, const char* section, BindingList& list,
                   BindingsReadReport* report = nullptr);

// Writes the section to a stream opened for text writing; returns 1.
int WriteBindings(std::FILE* file, const char* section, const BindingList& list);
// Rewrites the whole bindings file from list through a temporary file beside
// it, so that a failure part-way never leaves the user without the previous
// file. Returns 1 when the new file is in place, 0 when the old one was kept.
int WriteBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list);

// The user's bindings file as the module found it at start-up. When that read
// could not be sure it kept everything, the file is the only full copy of the
// user's work: it is then left alone at unload unless a binding changed, and kept
// beside the new one as "<file>.bak" before it is rewritten.
struct BindingsFileState {
    std::int32_t doubtful;
    // There was no file: the list holds the sample bindings, and the file
    // written at unload is the user's first.
    std::int32_t fromSample;
    BindingList loaded;  // the list as read, to tell whether anything changed since
};

// Reads the file into list (emptied first) and notes in state what the read saw.
// A file that is not there gives the sample bindings, so that a first start has
// keys that work. Returns 1 when the file was read, 0 when it could not be
// (missing or unreadable).
int LoadBindingsFile(FileSystem& platform, const char* path, const char* section, BindingList& list,
                     BindingsFileState& state);
// Writes list back at unload, keeping the user's file as the state requires.
// A file in which no binding changed is not written at all. Otherwise every
// byte the module does not own stays where it was (comments, other sections,
// lines the reader skipped, the line ends): only the entries that changed are
// rewritten, a binding taken out loses its token (its line, when it stood
// alone there), and added ones go at the end of the section as the reader
// sees it, so that the next start reads them. A first start's file is the
// sample's text with the same changes. A change that cannot be saved over the
// file is kept beside it as "<file>.new" (or the next free "<file>.newN": an
// earlier one is never written over) and said in the log. Returns 1 when the
// file now holds list, 0 when it was left as it was.
int SaveBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list,
                     const BindingsFileState& state, ModuleLog* log = nullptr);
// Whether two lists hold the same bindings as the file stores them (the run's
// own fields, such as a held command's state, do not count).
bool SameBindings(const BindingList& a, const BindingList& b);

// The written form of one binding (no line end) and of an input code; both
// read back to the same values. Return the length written, cut to size - 1.
std::uint32_t FormatBinding(const KeyBinding& binding, char* out, std::uint32_t size);
std::uint32_t FormatInputCode(std::int32_t code, char* out, std::uint32_t size);

}  // namespace orbisight
