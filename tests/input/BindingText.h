#pragma once
// Bindings to and from text, for the tests.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "input/Bindings.h"

namespace orbisight::test {

inline std::unique_ptr<BindingList> EmptyList()
{
    auto list = std::make_unique<BindingList>();
    list->capacity = kBindingCapacity;
    return list;
}

inline std::unique_ptr<BindingList> Parse(const std::string& text)
{
    auto list = EmptyList();
    ParseBindings(text.data(), text.size(), "Keyboard", *list);
    return list;
}

// The whole file WriteBindings produces.
inline std::string Write(const BindingList& list)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    WriteBindings(stream, "Keyboard", list);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// The entries' written forms, one per line, without the header.
inline std::string Entries(const BindingList& list)
{
    std::string lines;
    for (int i = 0; i < list.count; ++i) {
        char line[160];
        FormatBinding(list.items[i], line, sizeof line);
        if (i > 0) lines += '\n';
        lines += line;
    }
    return lines;
}

}  // namespace orbisight::test
