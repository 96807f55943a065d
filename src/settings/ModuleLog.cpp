#include "settings/ModuleLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "settings/FileReplacement.h"

namespace orbisight {

namespace {

// What is kept of an old log when a line would take it past its limit: its
// newest half, from the first whole line on.
constexpr long kModuleLogKept = kModuleLogLimit / 2;
constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kLineEndSize = sizeof kLineEnd - 1;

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
    char temporary[kReplacementPathSize];
    if (!TemporaryName(path, temporary, sizeof temporary)) return false;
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

bool LogPathIn(ModuleLog& log, const char* folder)
{
    const int n = std::snprintf(log.path, sizeof log.path, "%s\\%s", folder, kModuleLogName);
    return n > 0 && static_cast<std::size_t>(n) < sizeof log.path;
}

// The log in the user's own folder; false (the log where it was) when the
// system names none or it cannot be made.
bool MoveToUserFolder(ModuleLog& log, FileSystem& platform)
{
    char user[260];
    if (platform.UserDataFolder(user, sizeof user) == 0) return false;
    char own[sizeof user + sizeof kModuleLogFolder + 1];
    const int n = std::snprintf(own, sizeof own, "%s\\%s", user, kModuleLogFolder);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof own || !platform.MakeFolder(own)) return false;
    ModuleLog moved = log;
    if (!LogPathIn(moved, own)) return false;
    log = moved;
    return true;
}

bool IsDriveStart(const char* text, std::size_t i)
{
    const char c = text[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool wordBefore = i > 0 && ((text[i - 1] >= 'A' && text[i - 1] <= 'Z') || (text[i - 1] >= 'a' && text[i - 1] <= 'z') ||
                                      (text[i - 1] >= '0' && text[i - 1] <= '9'));
    return letter && !wordBefore && text[i + 1] == ':' && text[i + 2] == '\\';
}

// A path runs until a character no Windows path holds (after its drive's colon).
bool EndsPath(char c)
{
    return static_cast<unsigned char>(c) < ' ' || std::strchr(":\"*?<>|", c) != nullptr;
}

// Every path of the line (a drive's "X:\" or a share's "\\" on) cut to its
// last part, in place; returns the new length.
std::size_t NamesForPaths(char* text, std::size_t length)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < length;) {
        const bool share = text[i] == '\\' && i + 1 < length && text[i + 1] == '\\' && (i == 0 || text[i - 1] == ' ');
        if (!share && !(i + 2 < length && IsDriveStart(text, i))) {
            text[out++] = text[i++];
            continue;
        }
        std::size_t end = share ? i + 2 : i + 3;
        std::size_t name = end;
        for (; end < length && !EndsPath(text[end]); ++end) {
            if (text[end] == '\\') name = end + 1;
        }
        i = name;  // the file's name is copied as any other text
    }
    return out;
}

// "YYYY-MM-DD HH:MM:SS " from the clock, or nothing without one.
std::size_t PutTime(Clock* clock, char* line, std::size_t size)
{
    if (clock == nullptr) return 0;
    const WallTime t = clock->LocalTime();
    const int n = std::snprintf(line, size, "%04u-%02u-%02u %02u:%02u:%02u ", t.year % 10000u, t.month % 100u,
                                t.day % 100u, t.hour % 100u, t.minute % 100u, t.second % 100u);
    return n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
}

void AppendLine(FileSystem& platform, const char* path, const char* line, std::size_t size)
{
    const long length = FileLength(platform, path);
    // The new line counts: the log never passes its bound, not even by that
    // line. A log that cannot be cut loses the line rather than grow.
    if (length + static_cast<long>(size) > static_cast<long>(kModuleLogLimit)) {
        RewriteWithTail(platform, path, length, line, size);
        return;
    }
    std::FILE* f = platform.OpenFile(path, "ab");
    if (f == nullptr) return;
    std::fwrite(line, 1, size, f);
    std::fclose(f);
}

}  // namespace

void OpenModuleLog(ModuleLog& log, Platform& platform, const char* folder)
{
    log = ModuleLog{};
    log.clock = &platform;
    if (!LogPathIn(log, folder)) return;
    log.platform = &platform;
    if (FolderTakesNewFiles(platform, log.path)) return;
    log.folderRefused = 1;
    if (MoveToUserFolder(log, platform)) {
        LogLine(&log, "Log: the simulator's folder takes no new file, so the module can save no change there "
                      "(bindings included); its log is kept here instead");
    }
}

void LogLine(ModuleLog* log, const char* format, ...)
{
    if (log == nullptr || log->platform == nullptr) return;
    // The message in full first, so that its paths can be shortened before the cut.
    char message[2 * kModuleLogLineLimit];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (n < 0) return;
    std::size_t length = static_cast<std::size_t>(n) < sizeof message ? static_cast<std::size_t>(n) : sizeof message - 1;
    length = NamesForPaths(message, length);

    char line[kModuleLogLineLimit + kLineEndSize];
    std::size_t size = PutTime(log->clock, line, kModuleLogLineLimit + 1);
    const std::size_t room = kModuleLogLineLimit - size;
    if (length > room) length = room;
    std::memcpy(line + size, message, length);
    size += length;
    std::memcpy(line + size, kLineEnd, kLineEndSize);
    size += kLineEndSize;
    AppendLine(*log->platform, log->path, line, size);
}

}  // namespace orbisight
