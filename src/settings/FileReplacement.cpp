/*
 * Puts a new text in a file's place in two steps: a caller's writer fills a temporary, and only a
 * complete temporary is then moved over the file. WriteTemporary does the first step for every
 * replacement. ReplaceFileContents throws the new text away when the move is refused, while
 * ReplaceFileKeeping and WriteBeside share WriteAndPlace, which falls back to a free name beside
 * the file. Failures after the temporary was opened remove it again.
 */
#include "settings/FileReplacement.h"

#include <cstring>

namespace orbisight {

namespace {

// "<path>.new" and the names after it that a kept text may take.
constexpr int kBesideNames = 9;

// NotOpened leaves WriteWhole nothing to clean up; Incomplete means the temporary has already been
// removed.
enum class Written { Complete, NotOpened, Incomplete };

Written WriteWhole(FileSystem& platform, const char* temporary, const char* mode, FileWriter write, const void* context)
{
    std::FILE* file = platform.OpenFile(temporary, mode);
    if (file == nullptr) return Written::NotOpened;
    bool complete = write(file, context) != 0;
    // The flush stands before "&& complete" so that it runs even when the writer failed. Buffered
    // text may meet a full disk only here, or at the close below.
    complete = std::fflush(file) == 0 && std::ferror(file) == 0 && complete;
    // Closed whatever happened before, and ahead of the removal, since Windows may refuse to
    // remove a file still open.
    complete = std::fclose(file) == 0 && complete;
    if (!complete) platform.RemoveFile(temporary);
    return complete ? Written::Complete : Written::Incomplete;
}

void Say(ReplacementReport* report, const char* why)
{
    if (report != nullptr) report->why = why;
}

// The temporary written whole, or the failure that stopped it.
Replacement WriteTemporary(FileSystem& platform, const char* temporary, bool binary, FileWriter write,
                           const void* context, ReplacementReport* report)
{
    switch (WriteWhole(platform, temporary, binary ? "wb" : "w", write, context)) {
    // Replaced means only that the temporary is complete; the file itself is still untouched.
    case Written::Complete: return Replacement::Replaced;
    case Written::Incomplete: Say(report, "the disk is full or refused the writing"); return Replacement::NotWritten;
    case Written::NotOpened: break;
    }
    // Something of the temporary's name that cannot be written is in the way;
    // otherwise the folder itself refused.
    Say(report, platform.FileExists(temporary) ? "the name of its temporary file is taken by a folder or a read-only file"
                                                : "its folder takes no new file");
    return Replacement::NoTemporary;
}

// The first name beside path that nothing has yet.
bool FreeBesideName(FileSystem& platform, const char* path, char* out, std::size_t size)
{
    for (int n = 1; n <= kBesideNames; ++n) {
        const int length = n == 1 ? std::snprintf(out, size, "%s.new", path) : std::snprintf(out, size, "%s.new%d", path, n);
        // snprintf returns the length the whole name needs, without its zero. With a size of 512,
        // a path of 507 characters fits as ".new" (511) but not as ".new2" (512), and later names
        // are no shorter, so the search ends.
        if (length < 0 || static_cast<std::size_t>(length) >= size) return false;
        if (!platform.FileExists(out)) return true;
    }
    return false;
}

// The complete temporary under a free name beside the file.
Replacement KeepBeside(FileSystem& platform, const char* path, const char* temporary, ReplacementReport* report)
{
    char beside[kReplacementPathSize];
    if (FreeBesideName(platform, path, beside, sizeof beside) && platform.ReplaceFileWith(beside, temporary)) {
        if (report != nullptr) std::snprintf(report->besideName, sizeof report->besideName, "%s", beside);
        return Replacement::KeptBeside;
    }
    // The new text is lost here, but no stray temporary stays behind.
    platform.RemoveFile(temporary);
    Say(report, "no name beside it is free");
    return Replacement::NotKept;
}

}  // namespace

bool TemporaryName(const char* path, char* out, std::size_t size)
{
    const int n = std::snprintf(out, size, "%s.tmp", path);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

const char* FileNameOf(const char* path)
{
    // The result points into path, so it lives no longer than path does. A path ending in a
    // separator gives an empty name.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return name;
}

// Opening with "wb" empties a temporary already there and the removal deletes it, so this must not
// run between a replacement's writing and its move.
bool FolderTakesNewFiles(FileSystem& platform, const char* path)
{
    char temporary[kReplacementPathSize];
    if (!TemporaryName(path, temporary, sizeof temporary)) return false;
    std::FILE* file = platform.OpenFile(temporary, "wb");
    if (file == nullptr) return false;
    std::fclose(file);
    platform.RemoveFile(temporary);
    return true;
}

int ReplaceFileContents(FileSystem& platform, const char* path, FileWriter write, const void* context)
{
    char temporary[kReplacementPathSize];
    if (!TemporaryName(path, temporary, sizeof temporary)) return 0;
    if (WriteTemporary(platform, temporary, false, write, context, nullptr) != Replacement::Replaced) return 0;
    if (!platform.ReplaceFileWith(path, temporary)) {
        platform.RemoveFile(temporary);
        return 0;
    }
    return 1;
}

namespace {

// The text written whole to the temporary, then put in the file's place (when
// asked to and when it can) or else beside it.
Replacement WriteAndPlace(FileSystem& platform, const char* path, FileWriter write, const void* context, bool binary,
                          bool replace, ReplacementReport* report)
{
    char temporary[kReplacementPathSize];
    if (!TemporaryName(path, temporary, sizeof temporary)) {
        Say(report, "its name is too long");
        return Replacement::NoTemporary;
    }
    const Replacement written = WriteTemporary(platform, temporary, binary, write, context, report);
    if (written != Replacement::Replaced) return written;
    // Without replace the file is never touched. A refused move goes on to KeepBeside, which still
    // needs the temporary.
    if (replace && platform.ReplaceFileWith(path, temporary)) return Replacement::Replaced;
    return KeepBeside(platform, path, temporary, report);
}

}  // namespace

Replacement ReplaceFileKeeping(FileSystem& platform, const char* path, FileWriter write, const void* context,
                               bool binary, ReplacementReport* report)
{
    return WriteAndPlace(platform, path, write, context, binary, true, report);
}

// Replaced is never returned from here, since replace is false.
Replacement WriteBeside(FileSystem& platform, const char* path, FileWriter write, const void* context,
                        ReplacementReport* report)
{
    return WriteAndPlace(platform, path, write, context, false, false, report);
}

}  // namespace orbisight
