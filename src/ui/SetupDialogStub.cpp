#include "ui/SetupDialog.h"

namespace orbisight {

// The dialog arrives with the user interface work.
int SetupDialog(Platform&, WindowHandle, Settings&, PadlockState&) { return 0; }

}  // namespace orbisight
