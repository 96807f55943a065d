// Arbitrary bytes as a bindings file. The reader must never overflow or hang,
// reading through the file wrapper must give what reading from memory gives,
// and what it read, written and read again, must come back unchanged, so a
// file the module rewrites at unload keeps every binding the user had.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "input/Bindings.h"
#include "ports/Platform.h"
#include "simhost/SimHost.h"

using namespace orbisight;

using fuzz::InputFile;

namespace {

bool Same(const BindingList& a, const BindingList& b)
{
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i) {
        const KeyBinding& x = a.items[i];
        const KeyBinding& y = b.items[i];
        if (std::memcmp(x.command, y.command, sizeof x.command) != 0 || x.code != y.code || x.flags != y.flags ||
            x.doubleAction != y.doubleAction || x.nzValue != y.nzValue || x.active != 0 || x.rearm != 0) {
            std::fprintf(stderr, "entry %d differs: \"%.31s\" %d %u %d %d / \"%.31s\" %d %u %d %d\n", i, x.command,
                         x.code, x.flags, x.doubleAction, x.nzValue, y.command, y.code, y.flags, y.doubleAction,
                         y.nzValue);
            return false;
        }
    }
    return true;
}

std::size_t Write(const BindingList& list, char** text)
{
    std::size_t size = 0;
    std::FILE* stream = open_memstream(text, &size);
    WriteBindings(stream, "Keyboard", list);
    std::fclose(stream);
    return size;
}

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

BindingList g_memory, g_file, g_again;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_memory = BindingList{};
    g_memory.capacity = kBindingCapacity;
    ParseBindings(reinterpret_cast<const char*>(data), size, "Keyboard", g_memory);

    if (size > 0) {
        InputFile platform;
        platform.data = data;
        platform.size = size;
        g_file = BindingList{};
        g_file.capacity = kBindingCapacity;
        if (ReadBindings(platform, "bindings", "Keyboard", g_file) != 1) Fail("the file did not open");
        if (!Same(g_memory, g_file)) Fail("reading the file differs from reading memory");
    }

    char* text = nullptr;
    const std::size_t length = Write(g_memory, &text);
    g_again = BindingList{};
    g_again.capacity = kBindingCapacity;
    ParseBindings(text, length, "Keyboard", g_again);
    if (!Same(g_memory, g_again)) {
        std::fprintf(stderr, "written:\n%.*s\n", static_cast<int>(length), text);
        Fail("read, written and read again, the bindings changed");
    }

    // The written form is canonical: writing what was read back gives the same text.
    char* second = nullptr;
    const std::size_t secondLength = Write(g_again, &second);
    if (secondLength != length || std::memcmp(text, second, length) != 0) Fail("the written text is not stable");
    std::free(text);
    std::free(second);
    return 0;
}
