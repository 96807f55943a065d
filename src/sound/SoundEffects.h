#pragma once
// The twelve sound slots and what the frame tick and the menu ask of them:
// the device started on first use, the slots loaded from the sound folder,
// play, stop, stop-all and resume-all, and the loudness of each slot set by
// how far in front of the listener its source is placed.
#include <cstddef>
#include <cstdint>

#include "ports/Platform.h"
#include "ports/SoundDevice.h"
#include "sound/SoundBuffer.h"

namespace orbisight {

struct ModuleLog;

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
    std::int32_t loaded;
    std::int32_t state;    // 0 stopped, 1 played once, 2 looping
    std::int32_t looping;
    double level;
    std::uintptr_t sound;  // the slot's sound object (its device buffer), 0 for none
    std::int32_t buffer3d; // 1 when the buffer has its 3D control
    Sound3DParams params3d;
    // Where the source was last placed: it is placed again only when its level
    // changed or its buffer was filled again since.
    std::int32_t placed;          // 1 once placed for this buffer
    double placedLevel;
    std::uint32_t placedRefills;  // the buffer's refills when it was placed
};

// A lost buffer is restored on the simulator's thread: never more than this
// many tries in one frame, so a device held by another program costs a frame
// nothing much; the next frame tries again.
constexpr std::int32_t kRestoreAttemptsPerFrame = 4;

// Without a device, asking for one again costs more than all the rest of a
// frame's work many times over (a millisecond and more where there is no sound
// card or sound server), so it is asked for again only this often, not every frame.
constexpr std::uint32_t kDeviceRetryMilliseconds = 5000;

// Room for what a refused sound file is said with in the log.
constexpr std::size_t kSoundRefusalSize = 640;

// One slot as the device's thread reads it: its buffer made and filled, its 3D
// control set up, or why not. Only that thread touches it until it is handed
// over to the frame's thread (by the count of the work done).
struct SoundLoad {
    SoundBuffer buffer;
    std::int32_t made;      // 1 when the buffer is there, with its 3D virtualisation
    std::int32_t buffer3d;  // 1 when it has its 3D control
    Sound3DParams params3d;
    char refusal[kSoundRefusalSize];  // empty, or the line for the log
};

struct SoundState {
    SoundEffect soundEffects[kSoundSlotCount];
    // Each slot's buffer with the file it is refilled from after a loss.
    SoundBuffer soundBuffers[kSoundSlotCount];
    SoundDevice* soundDevice;    // the device once it opened; until then tried again every few seconds
    std::int32_t soundListener;  // 1 when the device gave its 3D listener
    std::int32_t restoreAttemptsLeft;
    std::int32_t deviceTried;        // 1 once the device was asked for
    std::uint32_t deviceTriedAt;     // when it was last asked for, in the platform's milliseconds
    std::int32_t deviceOpening;      // 1 while a try is under way off the frame's thread
    std::int32_t slotsLoaded;        // slots handed to the frame since the device opened
    ModuleLog* log;                  // where a refused sound file is said; may be nullptr
    // The slots being read on the device's thread, with what it reads them from.
    SoundLoad loads[kSoundSlotCount];
    Platform* loadFiles;
    const char* loadFolder;
};

extern const char* const kSoundFileNames[kSoundSlotCount];

// The primary buffer's format, as the device is asked for it.
constexpr int kPrimaryChannels = 2;
constexpr std::uint32_t kPrimarySamplesPerSecond = 22050;
constexpr int kPrimaryBitsPerSample = 8;

// soundOn is the SoundOn setting: with it off a slot records what is asked of
// it and stays silent.

// Starts opening device on the first call (its window the host's main window;
// after a failure, the next try starts kDeviceRetryMilliseconds after the
// last by the platform's clock); the try runs off the frame's thread, and the
// frames meanwhile go on without sound. The call that finds it open hands the
// reading of the twelve slots from baseFolder's sound folder (through
// platform, which must outlive it) to the device's thread; each call takes
// the slots read since, without waiting for the others. Each call tends every
// slot's fades and places every slot's source whose level changed, and
// commits the placings when there were any. Always 1. device may be nullptr
// (no sound at all).
int UpdateSounds(SoundState& sound, SoundDevice* device, Platform& platform, WindowHandle mainWindow,
                 const char* baseFolder);
// Reads one slot's file into a new buffer, on whatever thread does the work;
// touches nothing but load.
void ReadSoundSlot(SoundLoad& load, SoundDevice& device, Platform& files, const char* baseFolder,
                   const char* fileName);
// Hands a slot read to the frame: its old sound given back, the refusal said.
// 1 when the slot is now loaded.
int TakeSoundSlot(SoundState& sound, int slot);
// Reads one slot's file into a new buffer here and now; 1 when the slot is now loaded.
int LoadSoundEffect(SoundState& sound, Platform& files, const char* baseFolder, int slot, const char* fileName);
// 0 when the slot has no sound or is not loaded, or its buffer stays lost, else 1.
int PlaySoundEffect(SoundState& sound, std::int32_t soundOn, int slot, int loop);
// 0 when the slot has no sound or is not loaded, else 1; once-plays are never cut short.
int StopSoundEffect(SoundState& sound, std::int32_t soundOn, int slot);
// After the menu switch has flipped SoundOn: 1 when it became 0, resp. 1.
int StopAllSounds(SoundState& sound, std::int32_t soundOn);
int ResumeAllSounds(SoundState& sound, std::int32_t soundOn);
// Moves the slot's source in front of the listener by its level (deferred),
// unless it already stands there; true when it was moved.
bool PlaceSoundSource(SoundState& sound, int slot);
// Stops and gives back every slot's buffer (with its 3D control) and file,
// and the slots read and not yet taken (no reading may be under way); the
// device itself belongs to its owner.
void ReleaseSounds(SoundState& sound);
// At the module's stop: the device's thread ended and the device with its
// listener and every buffer given back, then every slot as ReleaseSounds,
// so that nothing of the module's plays on once it is gone; the state is left
// as before the first UpdateSounds. device may be nullptr.
void CloseSounds(SoundState& sound, SoundDevice* device);

}  // namespace orbisight
