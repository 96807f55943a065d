// A module that does nothing at all: loaded, it hooks the loading thread as
// the real module does (a WH_CALLWNDPROC and a WH_GETMESSAGE hook) and passes
// every message straight on. The test host times the frame message through it
// against the ignored message, before it loads the real module: what that
// shows is the host's own floor, which the module's figures are given less.
#include <windows.h>

namespace {

HHOOK g_callWndProc = nullptr;
HHOOK g_getMessage = nullptr;

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam) { return CallNextHookEx(nullptr, code, wParam, lParam); }

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_callWndProc = SetWindowsHookExA(WH_CALLWNDPROC, PassOn, nullptr, GetCurrentThreadId());
        g_getMessage = SetWindowsHookExA(WH_GETMESSAGE, PassOn, nullptr, GetCurrentThreadId());
    } else if (reason == DLL_PROCESS_DETACH) {
        if (g_callWndProc != nullptr) UnhookWindowsHookEx(g_callWndProc);
        if (g_getMessage != nullptr) UnhookWindowsHookEx(g_getMessage);
    }
    return TRUE;
}
