#pragma once
// The platform's standard open and save dialogs, in the module's words.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

// One question to the user: everything the dialog shows and how it behaves.
// The dialog belongs to the module's own instance, which the port knows.
struct FileDialogRequest {
    WindowHandle owner;
    // Pairs of display text and pattern, each NUL-terminated, the list ended
    // by an empty text (the platform's filter form).
    const char* filter;
    const char* initialFolder;
    const char* title;
    std::uint32_t flags;  // the platform's dialog flags
    const char* defaultExtension;  // appended to a name typed without one
    bool forSaving;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Runs the dialog modally. True with the chosen full path in path (cut to
    // size - 1 characters, NUL-terminated) when the user chose one; false when
    // the user cancelled or the dialog could not be shown.
    virtual bool ChooseFile(const FileDialogRequest& request, char* path, std::uint32_t size) = 0;
};

}  // namespace orbisight
