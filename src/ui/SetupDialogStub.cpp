#include "ui/SetupDialog.h"

namespace orbisight {

// The dialog arrives with the user interface work.
int SetupDialog(Module&, WindowHandle) { return 0; }

}  // namespace orbisight
