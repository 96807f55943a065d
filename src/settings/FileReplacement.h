#pragma once
// Rewriting a user's file so that a failure part-way (a full disk, a crash, a
// file that cannot be written) never costs the previous file: the new text goes
// to a temporary beside it, which replaces the file only once it is complete.
#include <cstdio>

#include "ports/Platform.h"

namespace orbisight {

// Writes the file's whole text to a stream opened for text writing; 1 when it
// wrote everything.
using FileWriter = int (*)(std::FILE* file, const void* context);

// 1 when the new file is in place, 0 when the old one (or none) was kept.
int ReplaceFileContents(FileSystem& platform, const char* path, FileWriter write, const void* context);

// What a replacement that keeps its work did.
enum class Replacement {
    Replaced,    // the new file is in place
    KeptBeside,  // complete, but it could not take the file's place: it is "<path>.new"
    Failed,      // not even the temporary could be written; nothing changed
};

// The same, but a complete new text that cannot replace the file (read-only,
// a folder, in use) is kept beside it rather than thrown away. With binary the
// stream is opened in binary mode: the writer's bytes are the file's, its line
// ends among them.
Replacement ReplaceFileKeeping(FileSystem& platform, const char* path, FileWriter write, const void* context,
                               bool binary);
// Only the temporary: the new text beside the file, which stays as it is. True
// when "<path>.new" is complete.
bool WriteBeside(FileSystem& platform, const char* path, FileWriter write, const void* context);
// The name of the temporary: "<path>.new"; false when it does not fit.
bool ReplacementName(const char* path, char* out, std::size_t size);

}  // namespace orbisight
