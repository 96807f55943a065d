#include "settings/FileReplacement.h"

namespace orbisight {

int ReplaceFileContents(FileSystem& platform, const char* path, FileWriter write, const void* context)
{
    char temporary[512];
    const int n = std::snprintf(temporary, sizeof temporary, "%s.new", path);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof temporary) return 0;
    std::FILE* file = platform.OpenFile(temporary, "w");
    if (file == nullptr) return 0;
    bool complete = write(file, context) != 0;
    complete = std::fflush(file) == 0 && std::ferror(file) == 0 && complete;
    complete = std::fclose(file) == 0 && complete;
    if (!complete || !platform.ReplaceFileWith(path, temporary)) {
        platform.RemoveFile(temporary);
        return 0;
    }
    return 1;
}

}  // namespace orbisight
