#include "settings/FileReplacement.h"

namespace orbisight {

namespace {

bool WriteWhole(FileSystem& platform, const char* temporary, const char* mode, FileWriter write, const void* context)
{
    std::FILE* file = platform.OpenFile(temporary, mode);
    if (file == nullptr) return false;
    bool complete = write(file, context) != 0;
    complete = std::fflush(file) == 0 && std::ferror(file) == 0 && complete;
    complete = std::fclose(file) == 0 && complete;
    if (!complete) platform.RemoveFile(temporary);
    return complete;
}

}  // namespace

bool ReplacementName(const char* path, char* out, std::size_t size)
{
    const int n = std::snprintf(out, size, "%s.new", path);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

int ReplaceFileContents(FileSystem& platform, const char* path, FileWriter write, const void* context)
{
    char temporary[512];
    if (!ReplacementName(path, temporary, sizeof temporary)) return 0;
    if (!WriteWhole(platform, temporary, "w", write, context)) return 0;
    if (!platform.ReplaceFileWith(path, temporary)) {
        platform.RemoveFile(temporary);
        return 0;
    }
    return 1;
}

Replacement ReplaceFileKeeping(FileSystem& platform, const char* path, FileWriter write, const void* context,
                               bool binary)
{
    char temporary[512];
    if (!ReplacementName(path, temporary, sizeof temporary)) return Replacement::Failed;
    if (!WriteWhole(platform, temporary, binary ? "wb" : "w", write, context)) return Replacement::Failed;
    return platform.ReplaceFileWith(path, temporary) ? Replacement::Replaced : Replacement::KeptBeside;
}

bool WriteBeside(FileSystem& platform, const char* path, FileWriter write, const void* context)
{
    char temporary[512];
    return ReplacementName(path, temporary, sizeof temporary) && WriteWhole(platform, temporary, "w", write, context);
}

}  // namespace orbisight
