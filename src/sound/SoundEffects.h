#pragma once
// The twelve sound slots and what the frame tick and the menu ask of them.
// The slot bookkeeping (what was asked for, what loops) is kept here; the
// device that makes the sound is behind a port that arrives with the sound work.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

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

// soundOn is the SoundOn setting: with it off a slot records what is asked of
// it and stays silent. The device arrives with the sound work and joins these
// parameters as a port.

// Starts the device on the first call that can (its window the host's main
// window, the files under baseFolder), then places every slot's source; 1.
int UpdateSounds(SoundState& sound, WindowHandle mainWindow, const char* baseFolder);
// 0 when the slot has no sound or is not loaded, else 1.
int PlaySoundEffect(SoundState& sound, std::int32_t soundOn, int slot, int loop);
int StopSoundEffect(SoundState& sound, std::int32_t soundOn, int slot);
// After the menu switch has flipped SoundOn: 1 when it became 0, resp. 1.
int StopAllSounds(SoundState& sound, std::int32_t soundOn);
int ResumeAllSounds(SoundState& sound, std::int32_t soundOn);

}  // namespace orbisight
