#pragma once
// Rewriting a user's file so that a failure part-way (a full disk, a crash, a
// file that cannot be written) never costs the previous file: the new text goes
// to a temporary beside it, which replaces the file only once it is complete.
// The temporary has a name of its own, "<path>.tmp": a "<path>.new" beside the
// file is the user's (a change an earlier session could not save), and nothing
// here ever writes over it.
#include <cstdint>
#include <cstdio>

#include "ports/Platform.h"

namespace orbisight {

// Writes the file's whole text to a stream opened for text writing; 1 when it
// wrote everything.
using FileWriter = int (*)(std::FILE* file, const void* context);

// The longest path the replacement works with, its terminating zero included.
constexpr std::uint32_t kReplacementPathSize = 512;

// 1 when the new file is in place, 0 when the old one (or none) was kept.
int ReplaceFileContents(FileSystem& platform, const char* path, FileWriter write, const void* context);

// What a replacement that keeps its work did.
enum class Replacement {
    Replaced,     // the new file is in place
    KeptBeside,   // complete, but it could not take the file's place: it is kept beside it
    NoTemporary,  // the temporary could not be made; nothing changed
    NotWritten,   // the temporary could not be written whole (a full disk); nothing changed
    NotKept,      // complete, but it could neither take the file's place nor be kept beside it
};

// Where a kept text went, and why a replacement failed, in words for the log.
struct ReplacementReport {
    char besideName[kReplacementPathSize];  // the file it was kept as, when KeptBeside
    const char* why;                        // for the failures: what stood in the way
};

// The same, but a complete new text that cannot replace the file (read-only,
// a folder, in use) is kept beside it rather than thrown away: as
// "<path>.new", or, while an earlier one is there, the first free of
// "<path>.new2" to "<path>.new9". With binary the stream is opened in binary
// mode: the writer's bytes are the file's, its line ends among them.
Replacement ReplaceFileKeeping(FileSystem& platform, const char* path, FileWriter write, const void* context,
                               bool binary, ReplacementReport* report = nullptr);
// Only beside the file, which stays as it is: KeptBeside when the text is
// complete under the name the report gives.
Replacement WriteBeside(FileSystem& platform, const char* path, FileWriter write, const void* context,
                        ReplacementReport* report = nullptr);
// The name of the temporary: "<path>.tmp"; false when it does not fit.
bool TemporaryName(const char* path, char* out, std::size_t size);
// Whether a new file can be made beside path (its temporary is made and removed again).
bool FolderTakesNewFiles(FileSystem& platform, const char* path);
// The last part of a path: what the log names a file by.
const char* FileNameOf(const char* path);

}  // namespace orbisight
