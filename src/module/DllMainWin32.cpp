// The library entry, the two records the simulator looks for, and the one
// module instance with its Windows ports.
#include <windows.h>

#include <cstddef>

#include "ports/win32/Win32Adapters.h"
#include "module/Lifecycle.h"
#include "host/Messages.h"
#include "module/Module.h"
#include "ports/win32/DirectSoundDeviceWin32.h"

using namespace orbisight;

static_assert(sizeof(SentMessageRecord) == sizeof(CWPSTRUCT));
static_assert(offsetof(SentMessageRecord, lParam) == offsetof(CWPSTRUCT, lParam));
static_assert(offsetof(SentMessageRecord, wParam) == offsetof(CWPSTRUCT, wParam));
static_assert(offsetof(SentMessageRecord, message) == offsetof(CWPSTRUCT, message));
static_assert(offsetof(SentMessageRecord, window) == offsetof(CWPSTRUCT, hwnd));
static_assert(sizeof(QueuedMessageRecord) == sizeof(MSG));
static_assert(offsetof(QueuedMessageRecord, window) == offsetof(MSG, hwnd));
static_assert(offsetof(QueuedMessageRecord, message) == offsetof(MSG, message));
static_assert(offsetof(QueuedMessageRecord, wParam) == offsetof(MSG, wParam));
static_assert(offsetof(QueuedMessageRecord, lParam) == offsetof(MSG, lParam));

namespace {

struct ImportEntry {
    std::uint32_t id;
    volatile std::uint32_t pointer;
};

using LinkageRoutine = void(__stdcall*)();

struct LinkageRecord {
    std::uint32_t id;
    LinkageRoutine init;
    LinkageRoutine deinit;
    std::uint32_t reserved1;
    std::uint32_t reserved2;
    std::uint32_t version;
    std::uint32_t reserved3;
};

void StopOnce(StopMoment moment);

// Start-up happens at library attach. The host calls deinit before it frees
// the library, outside the loader's lock: the one place where the module's
// threads can be told to end and be waited for. While one of them lives it
// holds the library, so the host's FreeLibrary alone would never reach the
// detach; it would only leave the thread running.
void __stdcall LinkageInit() {}
void __stdcall LinkageDeinit() { StopOnce(StopMoment::BeforeUnload); }

}  // namespace

extern "C" {
// The host fills the first pair with the address of its panels service table.
__declspec(dllexport) ImportEntry ImportTable[2] = {{0x0F, 0}, {0, 0}};
__declspec(dllexport) LinkageRecord Linkage = {0x13, LinkageInit, LinkageDeinit, 0, 0, 0x0900, 0};
}

namespace {

HINSTANCE g_instance;
Module g_module;

LRESULT CALLBACK CallWndProcHookWin32(int code, WPARAM wParam, LPARAM lParam)
{
    return CallWndProcHook(g_module, code, wParam, lParam);
}

LRESULT CALLBACK GetMessageHookWin32(int code, WPARAM wParam, LPARAM lParam)
{
    return GetMessageHook(g_module, code, wParam, lParam);
}

Win32Platform g_platform(&g_instance, CallWndProcHookWin32, GetMessageHookWin32);
Win32HostMemory g_memory;
Win32HostServices g_services(&ImportTable[0].pointer, g_memory);
Win32Registry g_registry;
Win32FileDialogs g_fileDialogs(&g_instance);
LinearRandom g_random;
DirectInputJoysticks g_joysticks;
WinsockDatagrams g_trackerDatagrams;
Win32Dialogs g_dialogs(&g_instance);
Win32Menus g_menus;
// Set once the module has stopped, by deinit or at detach, whichever comes first.
volatile LONG g_stopped = 0;

void StopOnce(StopMoment moment)
{
    if (InterlockedExchange(&g_stopped, 1) == 0) StopModule(g_module, moment);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_instance = instance;
        g_module.platform = &g_platform;
        g_module.memory = &g_memory;
        g_module.services = &g_services;
        g_module.registry = &g_registry;
        g_module.random = &g_random;
        g_module.fileDialogs = &g_fileDialogs;
        g_module.controllers = &g_joysticks;
        g_module.trackerDatagrams = &g_trackerDatagrams;
        g_module.dialogs = &g_dialogs;
        g_module.menus = &g_menus;
        g_module.soundDevice = DirectSoundDevice();
        g_module.moduleInstance = reinterpret_cast<std::uintptr_t>(instance);
        g_memory.Start();
        StartModule(g_module);
        break;
    case DLL_PROCESS_DETACH:
        // Without a deinit before it: a library freed by a host that never
        // calls it, or the process's end (reserved set), whose other threads
        // are already gone.
        StopOnce(reserved != nullptr ? StopMoment::AtProcessEnd : StopMoment::AtDetach);
        g_memory.Stop();
        break;
    default:
        break;
    }
    return TRUE;
}
