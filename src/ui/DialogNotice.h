#pragma once
// What the module's dialogs tell the host main window as they open.
#include <cstdint>

#include "ports/Dialogs.h"

namespace orbisight {

struct ModuleLog;

constexpr std::uint32_t kMsgNcLButtonDown = 0x00A1;
constexpr std::uintptr_t kHitSystemMenu = 3;  // HTSYSMENU
constexpr std::intptr_t kDialogNoticePoint = 0x0066FAB4;

// A click on the main window's system menu box, sent as each dialog opens, so
// that the simulator hears of every dialog of the module's the same way; what
// it makes of it is its own affair, and its answer is not read.
// Nothing is sent without a main window.
void NotifyHostOfDialog(Dialogs& dialogs, WindowHandle hostMainWindow);

// What the user is told, once a session, when the simulator's folder takes
// no new file: whatever they change is lost with the session.
constexpr char kUnsavedChangesNotice[] =
    "Orbisight cannot save changes: this user may not write in the simulator's folder.\n\n"
    "Key bindings changed now are lost when the simulator closes. Orbisight's log is kept "
    "in the folder Orbisight of your own application data instead.";
// Shows that notice over the dialog the first time it is called in a session
// where the log found the folder refusing; nothing otherwise.
void NoticeUnsavedChanges(Dialogs& dialogs, WindowHandle dialog, ModuleLog& log);

}  // namespace orbisight
