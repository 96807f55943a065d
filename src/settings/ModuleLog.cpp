#include "settings/ModuleLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace orbisight {

namespace {

// What is kept of an old log when a line would take it past its limit: its
// newest half, from the first whole line on.
constexpr long kModuleLogKept = kModuleLogLimit / 2;
constexpr char kLineEnd[] = "\r\n";

long FileLength(FileSystem& platform, const char* path)
{
    std::FILE* f = platform.OpenFile(path, "rb");
    if (f == nullptr) return 0;
    long length = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    std::fclose(f);
    return length < 0 ? 0 : length;
}

// The log's newest lines and the new one through a file beside it, which then
// takes the log's place; false when any of it failed (the log stays as it was).
bool RewriteWithTail(FileSystem& platform, const char* path, long length, const char* line, std::size_t size)
{
    char temporary[sizeof ModuleLog{}.path + 8];
    const int n = std::snprintf(temporary, sizeof temporary, "%s.new", path);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof temporary) return false;
    std::FILE* in = platform.OpenFile(path, "rb");
    if (in == nullptr) return false;
    std::FILE* out = platform.OpenFile(temporary, "wb");
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    bool ok = std::fseek(in, length - kModuleLogKept, SEEK_SET) == 0;
    // The cut falls inside a line: that line goes too.
    for (int c; ok && (c = std::fgetc(in)) != EOF && c != '\n';) {
    }
    char chunk[2048];
    for (std::size_t got; ok && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
        ok = std::fwrite(chunk, 1, got, out) == got;
    }
    ok = ok && std::fwrite(line, 1, size, out) == size;
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    if (!ok || !platform.ReplaceFileWith(path, temporary)) {
        platform.RemoveFile(temporary);
        return false;
    }
    return true;
}

}  // namespace

void OpenModuleLog(ModuleLog& log, FileSystem& platform, const char* folder)
{
    const int n = std::snprintf(log.path, sizeof log.path, "%s\\%s", folder, kModuleLogName);
    log.platform = n > 0 && static_cast<std::size_t>(n) < sizeof log.path ? &platform : nullptr;
}

void LogLine(ModuleLog* log, const char* format, ...)
{
    if (log == nullptr || log->platform == nullptr) return;
    char line[kModuleLogLineLimit + sizeof kLineEnd];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(line, kModuleLogLineLimit + 1, format, arguments);
    va_end(arguments);
    if (n < 0) return;
    std::size_t size = static_cast<std::size_t>(n) < kModuleLogLineLimit ? static_cast<std::size_t>(n) : kModuleLogLineLimit;
    std::memcpy(line + size, kLineEnd, sizeof kLineEnd - 1);
    size += sizeof kLineEnd - 1;

    FileSystem& platform = *log->platform;
    const long length = FileLength(platform, log->path);
    // A log that cannot be cut loses the line rather than grow past its bound.
    if (length + static_cast<long>(size) > static_cast<long>(kModuleLogLimit)) {
        RewriteWithTail(platform, log->path, length, line, size);
        return;
    }
    std::FILE* f = platform.OpenFile(log->path, "ab");
    if (f == nullptr) return;
    std::fwrite(line, 1, size, f);
    std::fclose(f);
}

}  // namespace orbisight
