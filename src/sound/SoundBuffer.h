#pragma once
// One sound: a device buffer filled from a WAV file, with the file kept open so
// that a buffer whose memory the device took back can be filled again.
#include <cstdint>

#include "ports/Platform.h"
#include "ports/SoundDevice.h"
#include "sound/WaveFile.h"

namespace orbisight {

struct SoundBuffer {
    SoundBufferId buffer;  // 0: no sound
    std::uint32_t size;    // bytes
    WaveFile wave;
    std::uint32_t refills;  // times the device took the memory back and it was filled again
};

// Opens the file at path, makes a buffer of its data's size in its format and
// fills it (the rest silent when the file comes up short), rewound. On failure
// the sound stays none. The answer tells a buffer made without the 3D
// virtualisation asked for (the sound then exists).
BufferCreation CreateSoundBuffer(SoundBuffer& sound, SoundDevice& device, Platform& files, const char* path,
                                 std::uint32_t flags, Sound3DAlgorithm algorithm);
void DestroySoundBuffer(SoundBuffer& sound, SoundDevice& device);

// Plays from the current position. A lost buffer is first restored, taking at
// most *restoreAttempts tries (counted down), then refilled and rewound; while it
// stays lost nothing plays and the result is false.
bool PlaySoundBuffer(SoundBuffer& sound, SoundDevice& device, std::uint32_t priority, bool looping,
                     std::int32_t* restoreAttempts);
void StopSoundBuffer(const SoundBuffer& sound, SoundDevice& device);
void RewindSoundBuffer(const SoundBuffer& sound, SoundDevice& device);
bool SoundBufferPlaying(const SoundBuffer& sound, SoundDevice& device);

}  // namespace orbisight
