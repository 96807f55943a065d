#include "sound/SoundEffects.h"

#include "shell/Module.h"

namespace orbisight {

const char* const kSoundFileNames[kSoundSlotCount] = {
    "Wind 4-9.wav",   "Wind 10-X.wav",        "Stress.wav",    "Walk.wav",
    "Run.wav",        "Crouch.wav",           "Ground Noise.wav", "Overspeed Noise.wav",
    "Screech1.wav",   "Screech2.wav",         "Turbulence1.wav",  "Turbulence2.wav",
};

namespace {

SoundEffect* Playable(Module& m, int slot)
{
    if (slot < 0 || slot >= kSoundSlotCount) return nullptr;
    SoundEffect& e = m.sound.soundEffects[slot];
    if (e.sound == 0 || e.loaded == 0) return nullptr;
    return &e;
}

}  // namespace

// Without a sound device there is nothing to start or place yet.
int UpdateSounds(Module&) { return 1; }

int PlaySoundEffect(Module& m, int slot, int loop)
{
    SoundEffect* e = Playable(m, slot);
    if (e == nullptr) return 0;
    if (e->looping != 0) return 1;
    e->state = loop != 0 ? 2 : 1;
    if (loop != 0) e->looping = 1;
    return 1;
}

int StopSoundEffect(Module& m, int slot)
{
    SoundEffect* e = Playable(m, slot);
    if (e == nullptr) return 0;
    if (e->looping == 0) return 1;
    e->state = 0;
    e->looping = 0;
    return 1;
}

int StopAllSounds(Module& m) { return m.settings.SoundOn == 0 ? 1 : 0; }
int ResumeAllSounds(Module& m) { return m.settings.SoundOn != 0 ? 1 : 0; }

}  // namespace orbisight
