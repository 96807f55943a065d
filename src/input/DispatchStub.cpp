/*
 * Reports every binding as unhandled; links in place of Commands.cpp.
 */
#include "input/Commands.h"

namespace orbisight {

int DispatchCommand(Module&, const KeyBinding&) { return 0; }

}  // namespace orbisight
