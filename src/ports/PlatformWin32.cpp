/*
 * Forwards the module's requests to Win32, casting window and hook handles to and from plain
 * integers so that callers need no Windows types.
 */
#include "ports/Win32Adapters.h"

#include <mmsystem.h>

namespace orbisight {

std::uint32_t Win32Platform::ModuleFileName(char* buffer, std::uint32_t size)
{
    // A path that does not fit is cut and size returned, so a result equal to size means an
    // incomplete path.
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
    // Kind and procedure must stay paired: lParam points to a CWPSTRUCT in one hook and a MSG in
    // the other.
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

}  // namespace orbisight
