#pragma once
// The window system and process services the module asks for, in its own words.
#include <cstdint>
#include <cstdio>

namespace orbisight {

using WindowHandle = std::uintptr_t;
using HookHandle = std::uintptr_t;

enum class HookKind { CallWndProc, GetMessage };

// The cursor relative to a window's client area, with that area's size (pixels).
struct ClientCursor {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// The user's files: the bindings, the view files, the sound files. Readers and
// writers of files take this part only.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // A file opened with "r", "rb", "w", "wb" or "ab" (text mode without the
    // "b"); nullptr on failure. A file opened with "w" or "wb" reaches the disk
    // when it is flushed.
    virtual std::FILE* OpenFile(const char* path, const char* mode) = 0;
    // Whether something of that name is there, readable or not.
    virtual bool FileExists(const char* path) = 0;
    // Copies source over target (replacing it); false when the copy is not complete.
    virtual bool CopyFileTo(const char* source, const char* target) = 0;
    // Puts the file replacement in target's place in one step, replacing target
    // when it exists; on failure target is left as it was. A read-only target,
    // or a folder, is never replaced.
    virtual bool ReplaceFileWith(const char* target, const char* replacement) = 0;
    virtual void RemoveFile(const char* path) = 0;
    // The user's own folder for application data (%APPDATA%), cut to size - 1
    // characters; returns its length, 0 when there is none.
    virtual std::uint32_t UserDataFolder(char* buffer, std::uint32_t size) = 0;
    // Makes a folder (its parent must be there); true when it is there afterwards.
    virtual bool MakeFolder(const char* path) = 0;
};

// A date and time of day as the user's clock shows it.
struct WallTime {
    std::uint16_t year;
    std::uint16_t month;   // 1 to 12
    std::uint16_t day;     // 1 to 31
    std::uint16_t hour;    // 0 to 23
    std::uint16_t minute;
    std::uint16_t second;
};

// The system's clock, for code that only measures time.
class Clock {
public:
    virtual ~Clock() = default;

    // The system's millisecond counter (wraps after 49.7 days).
    virtual std::uint32_t TimeMilliseconds() = 0;
    // The local date and time, for what the user reads (never for measuring).
    virtual WallTime LocalTime() = 0;
};

// Everything else the module asks of the window system and the process, with
// the two parts above.
class Platform : public FileSystem, public Clock {
public:
    // Full path of the module's own file; returns its length (0 on failure).
    virtual std::uint32_t ModuleFileName(char* buffer, std::uint32_t size) = 0;
    // The top-level window of a class, or 0.
    virtual WindowHandle FindTopLevelWindow(const char* className) = 0;
    // A message box with an OK button, no owner and the default title.
    virtual void ShowMessage(const char* text) = 0;

    virtual std::uint32_t CurrentThreadId() = 0;
    // Installs the module's hook procedure of that kind for one thread; 0 on failure.
    virtual HookHandle InstallHook(HookKind kind, std::uint32_t threadId) = 0;
    virtual void RemoveHook(HookHandle hook) = 0;
    virtual std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) = 0;

    // The window's class name, cut to size - 1 characters; returns its length, 0 when unknown.
    virtual std::uint32_t WindowClassName(WindowHandle window, char* buffer, std::uint32_t size) = 0;
    // Whether the key (a virtual-key code) is down right now, whatever the queued messages say.
    virtual bool IsKeyDown(int virtualKey) = 0;
    // Sends all mouse input to the window until released.
    virtual void CaptureMouse(WindowHandle window) = 0;
    virtual void ReleaseMouse() = 0;
    // Queues a message for the window; false when it cannot be queued.
    virtual bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) = 0;
    // The cursor's screen position; false when it cannot be read.
    virtual bool CursorPosition(std::int32_t* x, std::int32_t* y) = 0;
    // The cursor in the window's client coordinates (it may lie outside the
    // area) and the area's size; false when either cannot be read.
    virtual bool CursorInClientArea(WindowHandle window, ClientCursor* cursor) = 0;

};

}  // namespace orbisight
