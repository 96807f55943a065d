#include "ports/win32/Win32Adapters.h"

#include <mmsystem.h>

namespace orbisight {

std::uint32_t Win32Platform::ModuleFileName(char* buffer, std::uint32_t size)
{
    return GetModuleFileNameA(*instance_, buffer, size);
}

WindowHandle Win32Platform::FindTopLevelWindow(const char* className)
{
    return reinterpret_cast<WindowHandle>(FindWindowA(className, nullptr));
}

void Win32Platform::ShowMessage(const char* text) { MessageBoxA(nullptr, text, nullptr, MB_OK); }

std::uint32_t Win32Platform::CurrentThreadId() { return GetCurrentThreadId(); }

HookHandle Win32Platform::InstallHook(HookKind kind, std::uint32_t threadId)
{
    const int id = kind == HookKind::CallWndProc ? WH_CALLWNDPROC : WH_GETMESSAGE;
    const Win32HookProc proc = kind == HookKind::CallWndProc ? callWndProc_ : getMessage_;
    return reinterpret_cast<HookHandle>(SetWindowsHookExA(id, proc, GetModuleHandleA(nullptr), threadId));
}

void Win32Platform::RemoveHook(HookHandle hook) { UnhookWindowsHookEx(reinterpret_cast<HHOOK>(hook)); }

std::intptr_t Win32Platform::CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    return CallNextHookEx(reinterpret_cast<HHOOK>(hook), code, wParam, lParam);
}

std::uint32_t Win32Platform::TimeMilliseconds() { return timeGetTime(); }

std::uint32_t Win32Platform::WindowClassName(WindowHandle window, char* buffer, std::uint32_t size)
{
    if (size == 0) return 0;
    buffer[0] = '\0';
    const int length = GetClassNameA(reinterpret_cast<HWND>(window), buffer, static_cast<int>(size));
    if (length <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<std::uint32_t>(length);
}

bool Win32Platform::IsKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

void Win32Platform::CaptureMouse(WindowHandle window) { SetCapture(reinterpret_cast<HWND>(window)); }

void Win32Platform::ReleaseMouse() { ReleaseCapture(); }

bool Win32Platform::PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                      std::intptr_t lParam)
{
    return PostMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam) != FALSE;
}

bool Win32Platform::CursorPosition(std::int32_t* x, std::int32_t* y)
{
    POINT point;
    if (!GetCursorPos(&point)) return false;
    *x = point.x;
    *y = point.y;
    return true;
}

bool Win32Platform::CursorInClientArea(WindowHandle window, ClientCursor* cursor)
{
    HWND w = reinterpret_cast<HWND>(window);
    POINT point;
    RECT client;
    if (w == nullptr || !GetCursorPos(&point) || !ScreenToClient(w, &point) || !GetClientRect(w, &client)) return false;
    *cursor = {point.x, point.y, client.right - client.left, client.bottom - client.top};
    return true;
}

std::FILE* Win32Platform::OpenFile(const char* path, const char* mode)
{
    // The C runtime's "c" flag makes fflush commit the file to the disk, so a
    // file about to replace another is really there before the replacement.
    if (mode[0] == 'w' && mode[1] == '\0') return std::fopen(path, "wc");
    if (mode[0] == 'w' && mode[1] == 'b' && mode[2] == '\0') return std::fopen(path, "wbc");
    return std::fopen(path, mode);
}

bool Win32Platform::FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool Win32Platform::CopyFileTo(const char* source, const char* target)
{
    return CopyFileA(source, target, FALSE) != 0;
}

bool Win32Platform::ReplaceFileWith(const char* target, const char* replacement)
{
    // A read-only file is its user's word that it must not change. Windows
    // refuses to move anything over one; not every system underneath does
    // (Wine replaces it), so the adapter refuses it itself, and a folder too.
    const DWORD attributes = GetFileAttributesA(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    return MoveFileExA(replacement, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void Win32Platform::RemoveFile(const char* path) { DeleteFileA(path); }

std::uint32_t Win32Platform::UserDataFolder(char* buffer, std::uint32_t size)
{
    // The environment's copy of the profile's folder: asking the shell for it
    // would bring shell32 into a module that must not load it.
    if (size == 0) return 0;
    const DWORD n = GetEnvironmentVariableA("APPDATA", buffer, size);
    if (n == 0 || n >= size) {
        buffer[0] = '\0';
        return 0;
    }
    return n;
}

bool Win32Platform::MakeFolder(const char* path)
{
    return CreateDirectoryA(path, nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

WallTime Win32Platform::LocalTime()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace orbisight
