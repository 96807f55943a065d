#pragma once
// The sound device of the DLL: DirectSound 8, loaded from dsound.dll on the
// first attempt to open it. Compiled into the DLL only.
#include "ports/SoundDevice.h"

namespace orbisight {

// The one DirectSound device of the process.
SoundDevice* DirectSoundDevice();

}  // namespace orbisight
