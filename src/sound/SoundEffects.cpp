#include "sound/SoundEffects.h"

namespace orbisight {

const char* const kSoundFileNames[kSoundSlotCount] = {
    "Wind 4-9.wav",   "Wind 10-X.wav",        "Stress.wav",    "Walk.wav",
    "Run.wav",        "Crouch.wav",           "Ground Noise.wav", "Overspeed Noise.wav",
    "Screech1.wav",   "Screech2.wav",         "Turbulence1.wav",  "Turbulence2.wav",
};

namespace {

SoundEffect* Playable(SoundState& sound, int slot)
{
    if (slot < 0 || slot >= kSoundSlotCount) return nullptr;
    SoundEffect& e = sound.soundEffects[slot];
    if (e.sound == 0 || e.loaded == 0) return nullptr;
    return &e;
}

}  // namespace

int PlaySoundEffect(SoundState& sound, std::int32_t, int slot, int loop)
{
    SoundEffect* e = Playable(sound, slot);
    if (e == nullptr) return 0;
    if (e->looping != 0) return 1;
    e->state = loop != 0 ? 2 : 1;
    if (loop != 0) e->looping = 1;
    return 1;
}

int StopSoundEffect(SoundState& sound, std::int32_t, int slot)
{
    SoundEffect* e = Playable(sound, slot);
    if (e == nullptr) return 0;
    if (e->looping == 0) return 1;
    e->state = 0;
    e->looping = 0;
    return 1;
}

int StopAllSounds(SoundState&, std::int32_t soundOn) { return soundOn == 0 ? 1 : 0; }
int ResumeAllSounds(SoundState&, std::int32_t soundOn) { return soundOn != 0 ? 1 : 0; }

}  // namespace orbisight
