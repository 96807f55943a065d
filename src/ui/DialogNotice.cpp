#include "ui/DialogNotice.h"

#include "settings/ModuleLog.h"

namespace orbisight {

void NotifyHostOfDialog(Dialogs& dialogs, WindowHandle hostMainWindow)
{
    if (hostMainWindow == 0) return;
    dialogs.Send(hostMainWindow, kMsgNcLButtonDown, kHitSystemMenu, kDialogNoticePoint);
}

void NoticeUnsavedChanges(Dialogs& dialogs, WindowHandle dialog, ModuleLog& log)
{
    // Once is enough: the user who opens the dialog again knows already.
    if (log.folderRefused == 0 || log.refusalShown != 0) return;
    log.refusalShown = 1;
    dialogs.ShowNotice(dialog, kUnsavedChangesNotice);
}

}  // namespace orbisight
