#include "sound/SoundEffects.h"

namespace orbisight {

// Without a sound device there is nothing to start or place yet.
int UpdateSounds(SoundState&, WindowHandle, const char*) { return 1; }

}  // namespace orbisight
