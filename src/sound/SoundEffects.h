#pragma once
// The twelve sound slots and what the frame tick and the menu ask of them.
// The slot bookkeeping (what was asked for, what loops) is kept here; the
// device that makes the sound is behind a port that arrives with the sound work.
#include <cstdint>

namespace orbisight {

struct Module;

enum SoundSlot : int {
    kSoundWind4to9,
    kSoundWind10toX,
    kSoundStress,
    kSoundWalk,
    kSoundRun,
    kSoundCrouch,
    kSoundGroundNoise,
    kSoundOverspeedNoise,
    kSoundScreech1,
    kSoundScreech2,
    kSoundTurbulence1,
    kSoundTurbulence2,
    kSoundSlotCount
};

struct SoundEffect {
    std::int32_t loaded;
    std::int32_t state;    // 0 stopped, 1 played once, 2 looping
    std::int32_t looping;
    double level;
    std::uintptr_t sound;  // the slot's sound object, 0 for none
};

struct SoundState {
    SoundEffect soundEffects[kSoundSlotCount];
};

extern const char* const kSoundFileNames[kSoundSlotCount];

int UpdateSounds(Module& module);
int PlaySoundEffect(Module& module, int slot, int loop);
int StopSoundEffect(Module& module, int slot);
int StopAllSounds(Module& module);
int ResumeAllSounds(Module& module);

}  // namespace orbisight
