#pragma once
// What the module's dialogs tell the host main window as they open.
#include <cstdint>

#include "ports/Dialogs.h"

namespace orbisight {

constexpr std::uint32_t kMsgNcLButtonDown = 0x00A1;
constexpr std::uintptr_t kHitSystemMenu = 3;  // HTSYSMENU
constexpr std::intptr_t kDialogNoticePoint = 0x0066FAB4;

// A click on the main window's system menu box, sent as a dialog opens: the
// simulator has always been told so, and what it makes of it is its own affair.
// Nothing is sent without a main window.
void NotifyHostOfDialog(Dialogs& dialogs, WindowHandle hostMainWindow);

}  // namespace orbisight
