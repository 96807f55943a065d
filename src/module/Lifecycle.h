#pragma once
// Start-up and shutdown inside the host, the two message hooks and the routing
// of host messages.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// The folder above the one that holds the module file.
void ComputeBaseFolder(const char* modulePath, char* baseFolder, std::uint32_t size);

// When the module is stopped, which decides what the stop may wait for.
enum class StopMoment {
    // The host's deinit, before it frees the library, outside the loader's
    // lock: the module's threads can end and are joined, and everything the
    // module holds is given back.
    BeforeUnload,
    // The library's detach when no deinit came first, inside the loader's
    // lock: no thread of the module's lives (each holds the library), none
    // may be waited for, and the sound device stays (giving it back waits for
    // its mixing thread, which cannot end now); its sounds are stopped and given back.
    AtDetach,
    // The process's end: its other threads are gone, the sound device's with
    // them, and the device is left alone (the process takes it).
    AtProcessEnd,
};

int StartModule(Module& module);
void StopModule(Module& module, StopMoment moment = StopMoment::BeforeUnload);

// Hook procedures; lParam points at the platform's message record.
std::intptr_t CallWndProcHook(Module& module, int code, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t GetMessageHook(Module& module, int code, std::uintptr_t wParam, std::intptr_t lParam);

// Non-zero when the module consumed the message.
int HandleHostMessage(Module& module, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam);

}  // namespace orbisight
