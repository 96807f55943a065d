#include "ui/AboutDialog.h"

#include "ui/Resources.h"

namespace orbisight {

namespace {

// The texts are all in the template; only Close (id 1, also Enter) ends the box.
class AboutHandler final : public DialogHandler {
public:
    void Open(DialogControls&) override {}
    void Command(DialogControls& c, int id) override
    {
        if (id == IDC_OK) c.EndDialog(IDC_OK);
    }
};

}  // namespace

int AboutDialog(Dialogs& dialogs, WindowHandle owner)
{
    AboutHandler handler;
    return dialogs.Run(IDD_ABOUT, owner, handler);
}

}  // namespace orbisight
