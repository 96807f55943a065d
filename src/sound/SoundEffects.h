#pragma once
// The twelve sound slots and what the frame tick and the menu ask of them:
// the device started on first use, the slots loaded from the sound folder,
// play, stop, stop-all and resume-all, and the loudness of each slot set by
// how far in front of the listener its source is placed.
#include <cstdint>

#include "ports/Platform.h"
#include "ports/SoundDevice.h"
#include "sound/SoundBuffer.h"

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

// What a slot last asked for.
enum SoundRequest : std::int32_t { kSoundStopped = 0, kSoundPlayedOnce = 1, kSoundLooping = 2 };

struct SoundEffect {
    std::int32_t loaded;   // 1 when the file was read and its buffer made
    std::int32_t state;    // a SoundRequest; what comes back when sound is switched on again
    std::int32_t looping;  // 1 while a looping play is in force
    double level;          // loudness 0 ... 1
    SoundBuffer sound;     // none while its device is nullptr
    std::int32_t buffer3d; // 1 when the buffer has its 3D control
    Sound3DParams params3d;
};

// A lost buffer is restored on the simulator's thread: never more than this
// many tries in one frame, so a device held by another program costs a frame
// nothing much; the next frame tries again.
constexpr std::int32_t kRestoreAttemptsPerFrame = 4;

struct SoundState {
    SoundEffect soundEffects[kSoundSlotCount];
    SoundDevice* soundDevice;   // the device once it opened; until then every frame tries again
    std::int32_t soundListener; // 1 when the device gave its 3D listener
    std::int32_t restoreAttemptsLeft;
};

extern const char* const kSoundFileNames[kSoundSlotCount];

// The primary buffer's format and the slots' buffers, as the device is asked for them.
constexpr int kPrimaryChannels = 2;
constexpr std::uint32_t kPrimarySamplesPerSecond = 22050;
constexpr int kPrimaryBitsPerSample = 8;

// Opens the device on the first call that can (then loads the twelve slots from
// baseFolder's sound folder), and places every slot's source. Always 1.
int UpdateSounds(SoundState& sound, SoundDevice* device, Platform& files, WindowHandle window,
                 const char* baseFolder);
// Reads one slot's file into a new buffer; 1 when the slot is now loaded.
int LoadSoundEffect(SoundState& sound, Platform& files, const char* baseFolder, int slot, const char* fileName);
// 0 when the slot cannot play (not loaded, or a buffer the device keeps lost), else 1.
int PlaySoundEffect(SoundState& sound, std::int32_t soundOn, int slot, int loop);
// 0 when the slot is not loaded, else 1; once-plays are never cut short.
int StopSoundEffect(SoundState& sound, std::int32_t soundOn, int slot);
// After the sound switch went off (1) or on (1); 0 when soundOn says otherwise.
int StopAllSounds(SoundState& sound, std::int32_t soundOn);
int ResumeAllSounds(SoundState& sound, std::int32_t soundOn);
// Moves the slot's source in front of the listener by its level (deferred).
void PlaceSoundSource(SoundEffect& effect);
// Gives back every buffer and file; the device itself belongs to its owner.
void ReleaseSounds(SoundState& sound);

}  // namespace orbisight
