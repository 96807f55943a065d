#include "sound/SoundBuffer.h"

#include <cstring>

namespace orbisight {

namespace {

constexpr std::uint32_t kFillChunk = 2048;

// The buffer from the file's data, the rest (when the file came up short) silent.
bool FillFromFile(SoundBuffer& s)
{
    unsigned char chunk[kFillChunk];
    if (!RewindWaveFile(s.wave)) return false;
    std::uint32_t offset = 0;
    while (offset < s.size) {
        const std::uint32_t want = s.size - offset < kFillChunk ? s.size - offset : kFillChunk;
        const std::uint32_t got = ReadWaveData(s.wave, chunk, want);
        if (got == 0) break;
        if (!s.device->Write(s.buffer, offset, chunk, got)) return false;
        offset += got;
    }
    // Unsigned 8-bit samples are silent at their midpoint, signed 16-bit ones at 0.
    std::memset(chunk, s.wave.format.bitsPerSample == 8 ? 128 : 0, sizeof chunk);
    while (offset < s.size) {
        const std::uint32_t n = s.size - offset < kFillChunk ? s.size - offset : kFillChunk;
        if (!s.device->Write(s.buffer, offset, chunk, n)) return false;
        offset += n;
    }
    return RewindWaveFile(s.wave);
}

}  // namespace

BufferCreation CreateSoundBuffer(SoundBuffer& s, SoundDevice& device, Platform& files, const char* path,
                                 std::uint32_t flags, Sound3DAlgorithm algorithm)
{
    DestroySoundBuffer(s);
    if (!OpenWaveFile(s.wave, files.OpenFile(path, "rb"))) return BufferCreation::Failed;
    if (s.wave.dataSize == 0) {
        CloseWaveFile(s.wave);
        return BufferCreation::Failed;
    }
    SoundBufferId id = 0;
    const BufferCreation answer = device.CreateBuffer(s.wave.format, s.wave.dataSize, flags, algorithm, &id);
    if (answer == BufferCreation::Failed || id == 0) {
        CloseWaveFile(s.wave);
        return BufferCreation::Failed;
    }
    s.device = &device;
    s.buffer = id;
    s.size = s.wave.dataSize;
    if (!FillFromFile(s)) {
        DestroySoundBuffer(s);
        return BufferCreation::Failed;
    }
    device.Rewind(id);
    return answer;
}

void DestroySoundBuffer(SoundBuffer& s)
{
    if (s.device != nullptr && s.buffer != 0) s.device->Release(s.buffer);
    CloseWaveFile(s.wave);
    s = SoundBuffer{};
}

bool PlaySoundBuffer(SoundBuffer& s, std::uint32_t priority, bool looping, std::int32_t* restoreAttempts)
{
    if (s.device == nullptr) return false;
    if (s.device->IsLost(s.buffer)) {
        // Another program can hold the device for as long as it likes, and this
        // runs on the simulator's own thread: try a few times, and again on a
        // later play, rather than wait for it.
        bool restored = false;
        while (!restored && *restoreAttempts > 0) {
            --*restoreAttempts;
            const RestoreAnswer answer = s.device->Restore(s.buffer);
            if (answer == RestoreAnswer::Failed) break;
            restored = answer == RestoreAnswer::Restored;
        }
        if (!restored || !FillFromFile(s)) return false;
        s.device->Rewind(s.buffer);
    }
    return s.device->Play(s.buffer, priority, looping);
}

void StopSoundBuffer(SoundBuffer& s)
{
    if (s.device != nullptr) s.device->Stop(s.buffer);
}

void RewindSoundBuffer(SoundBuffer& s)
{
    if (s.device != nullptr) s.device->Rewind(s.buffer);
}

bool SoundBufferPlaying(SoundBuffer& s) { return s.device != nullptr && s.device->IsPlaying(s.buffer); }

}  // namespace orbisight
