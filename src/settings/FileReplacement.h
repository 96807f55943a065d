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

}  // namespace orbisight
