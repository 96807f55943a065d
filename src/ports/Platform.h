#pragma once
// The window system and process services the module asks for, in its own words.
#include <cstdint>

namespace orbisight {

using WindowHandle = std::uintptr_t;
using HookHandle = std::uintptr_t;

enum class HookKind { CallWndProc, GetMessage };

class Platform {
public:
    virtual ~Platform() = default;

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

    // The system's millisecond counter (wraps after 49.7 days).
    virtual std::uint32_t TimeMilliseconds() = 0;
};

}  // namespace orbisight
