#pragma once
// Start-up and shutdown inside the host, the two message hooks and the routing
// of host messages.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// The folder above the one that holds the module file.
void ComputeBaseFolder(const char* modulePath, char* baseFolder, std::uint32_t size);

int StartModule(Module& module);
void StopModule(Module& module);

// Hook procedures; lParam points at the platform's message record.
std::intptr_t CallWndProcHook(Module& module, int code, std::uintptr_t wParam, std::intptr_t lParam);
std::intptr_t GetMessageHook(Module& module, int code, std::uintptr_t wParam, std::intptr_t lParam);

// Non-zero when the module consumed the message.
int HandleHostMessage(Module& module, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam);

}  // namespace orbisight
