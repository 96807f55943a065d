#pragma once
// One sound: a device buffer filled from a WAV file, with the file's sound kept
// in memory, so that a buffer whose memory the device took back can be filled
// again, and so that every start and stop goes through a short fade: a sound
// cut or begun at full loudness clicks.
#include <cstdint>

#include "ports/Platform.h"
#include "ports/SoundDevice.h"
#include "sound/WaveFile.h"

namespace orbisight {

// A start fades in over this long: the device begins a buffer a little
// unevenly, and a shorter fade still clicked under Wine (5 ms left a step of
// 0.03 to 0.04 of full scale; 30 ms, 0.005).
constexpr double kFadeInSeconds = 0.03;
// A stop fades out over this long, written just ahead of what the device mixes.
constexpr double kFadeOutSeconds = 0.01;
// ... this far past the device's write cursor: the cursor moves on while the
// fade is written, and a frame's thread made to wait a moment by a busy
// machine must not find the device already past the fade's start.
constexpr double kFadeOutLeadSeconds = 0.02;

enum SoundPlayAfterStop : std::int32_t { kNoPlayAfterStop, kPlayOnceAfterStop, kPlayLoopingAfterStop };

struct SoundBuffer {
    SoundBufferId buffer;  // 0: no sound
    std::uint32_t size;    // bytes
    WaveFile wave;         // open only while the buffer is made
    WaveFormat format;
    std::uint32_t refills;   // times the device took the memory back and it was filled again
    unsigned char* sound;    // the buffer's bytes as filled (owned), for refills and fades
    std::uint32_t fadeIn;    // bytes
    std::uint32_t fadeOut;   // bytes
    std::uint32_t fadeOutLead;  // bytes
    // A start faded in at fadeInAt; the bytes there are put back once played.
    std::int32_t fadingIn;
    std::uint32_t fadeInAt;
    // The tail faded out, for a once-play; a loop needs it as it was.
    std::int32_t tailFaded;
    // A stop under way: the fade and silence written from stopAt, the buffer
    // stopped once the device has played stopDistance bytes from stopFrom.
    std::int32_t stopping;
    std::uint32_t stopAt;
    std::uint32_t stopFrom;
    std::uint32_t stopDistance;
    std::uint32_t stopWritten;  // bytes from stopAt the stop wrote over
    std::int32_t rewindAtStop;
    std::int32_t playAfterStop;  // SoundPlayAfterStop
};

// Opens the file at path, makes a buffer of its data's size in its format and
// fills it (the rest silent when the file comes up short), rewound, keeping a
// copy of its bytes; the file is closed again. On failure the sound stays none.
// The answer tells a buffer made without the 3D virtualisation asked for (the
// sound then exists). It allocates: it runs where the files are read, never
// on a frame.
BufferCreation CreateSoundBuffer(SoundBuffer& sound, SoundDevice& device, Platform& files, const char* path,
                                 std::uint32_t flags, Sound3DAlgorithm algorithm);
void DestroySoundBuffer(SoundBuffer& sound, SoundDevice& device);

// Plays from the current position, faded in. A lost buffer is first restored,
// taking at most *restoreAttempts tries (counted down), then refilled and
// rewound; while it stays lost nothing plays and the result is false. Asked
// while a stop fades out, it plays once the stop is done.
bool PlaySoundBuffer(SoundBuffer& sound, SoundDevice& device, std::uint32_t priority, bool looping,
                     std::int32_t* restoreAttempts);
// Fades out from where the device is and stops once that is heard (see
// TendSoundBuffer); a buffer not playing is stopped at once.
void StopSoundBuffer(SoundBuffer& sound, SoundDevice& device);
// Back to the start; during a stop's fade, once it is done.
void RewindSoundBuffer(SoundBuffer& sound, SoundDevice& device);
// Playing and not on its way out.
bool SoundBufferPlaying(const SoundBuffer& sound, SoundDevice& device);
// Once a frame: puts back the bytes of a fade-in the device has played, and
// ends a stop whose fade it has played (then plays again if asked meanwhile).
void TendSoundBuffer(SoundBuffer& sound, SoundDevice& device);

}  // namespace orbisight
