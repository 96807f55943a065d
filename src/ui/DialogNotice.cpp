/*
 * Forwards the header's three fixed message values through Dialogs, skipping a zero window handle.
 */
#include "ui/DialogNotice.h"

namespace orbisight {

void NotifyHostOfDialog(Dialogs& dialogs, WindowHandle hostMainWindow)
{
    if (hostMainWindow == 0) return;
    dialogs.Send(hostMainWindow, kMsgNcLButtonDown, kHitSystemMenu, kDialogNoticePoint);
}

}  // namespace orbisight
