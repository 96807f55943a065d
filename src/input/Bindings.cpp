#include "input/Bindings.h"

namespace orbisight {

// The reader and writer arrive with the bindings work; until then there are no bindings.
int ReadBindings(const char*, const char*, BindingList&) { return 0; }
void WriteBindings(std::FILE*, const char*, const BindingList&) {}
int WriteBindingsFile(Platform&, const char*, const char*, const BindingList&) { return 0; }

}  // namespace orbisight
