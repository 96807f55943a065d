#include "sound/SoundBuffer.h"

#include <cstring>

namespace orbisight {

namespace {

// A buffer is filled in chunks this large: each is one read of the file and
// one lock of the buffer, which under Wine are calls into its server, so a
// few large chunks cost a fraction of many small ones.
constexpr std::uint32_t kFillChunk = 16384;

std::uint32_t ChunkAt(std::uint32_t offset, std::uint32_t size)
{
    return size - offset < kFillChunk ? size - offset : kFillChunk;
}

// The buffer from the file's data, the rest (when the file came up short) silent.
bool FillFromFile(SoundBuffer& s, SoundDevice& device)
{
    unsigned char chunk[kFillChunk];
    if (!RewindWaveFile(s.wave)) return false;
    std::uint32_t offset = 0;
    while (offset < s.size) {
        const std::uint32_t got = ReadWaveData(s.wave, chunk, ChunkAt(offset, s.size));
        if (got == 0) break;
        if (!device.Write(s.buffer, offset, chunk, got)) return false;
        offset += got;
    }
    // Unsigned 8-bit samples are silent at their midpoint, signed 16-bit ones at 0.
    std::memset(chunk, s.wave.format.bitsPerSample == 8 ? 128 : 0, sizeof chunk);
    while (offset < s.size) {
        const std::uint32_t n = ChunkAt(offset, s.size);
        if (!device.Write(s.buffer, offset, chunk, n)) return false;
        offset += n;
    }
    return RewindWaveFile(s.wave);
}

}  // namespace

BufferCreation CreateSoundBuffer(SoundBuffer& s, SoundDevice& device, Platform& files, const char* path,
                                 std::uint32_t flags, Sound3DAlgorithm algorithm)
{
    DestroySoundBuffer(s, device);
    if (!OpenWaveFile(s.wave, files.OpenFile(path, "rb"))) return BufferCreation::Failed;
    const std::uint32_t size = DeviceBufferSize(s.wave);
    if (WaveFileRefusal(s.wave) != nullptr || DeviceBufferRefusal(s.wave.format, size) != nullptr) {
        CloseWaveFile(s.wave);
        return BufferCreation::Failed;
    }
    SoundBufferId id = 0;
    const BufferCreation answer = device.CreateBuffer(s.wave.format, size, flags, algorithm, &id);
    if (answer == BufferCreation::Failed || id == 0) {
        CloseWaveFile(s.wave);
        return BufferCreation::Failed;
    }
    s.buffer = id;
    s.size = size;
    if (!FillFromFile(s, device)) {
        DestroySoundBuffer(s, device);
        return BufferCreation::Failed;
    }
    device.Rewind(id);
    return answer;
}

void DestroySoundBuffer(SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer != 0) device.Release(s.buffer);
    CloseWaveFile(s.wave);
    s = SoundBuffer{};
}

bool PlaySoundBuffer(SoundBuffer& s, SoundDevice& device, std::uint32_t priority, bool looping,
                     std::int32_t* restoreAttempts)
{
    if (s.buffer == 0) return false;
    if (device.IsLost(s.buffer)) {
        // Another program can hold the device for as long as it likes, and this
        // runs on the simulator's own thread: try a few times, and again on a
        // later play, rather than wait for it.
        bool restored = false;
        while (!restored && *restoreAttempts > 0) {
            --*restoreAttempts;
            const RestoreAnswer answer = device.Restore(s.buffer);
            if (answer == RestoreAnswer::Failed) break;
            restored = answer == RestoreAnswer::Restored;
        }
        if (!restored || !FillFromFile(s, device)) return false;
        ++s.refills;
        device.Rewind(s.buffer);
    }
    return device.Play(s.buffer, priority, looping);
}

void StopSoundBuffer(const SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer != 0) device.Stop(s.buffer);
}

void RewindSoundBuffer(const SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer != 0) device.Rewind(s.buffer);
}

bool SoundBufferPlaying(const SoundBuffer& s, SoundDevice& device)
{
    return s.buffer != 0 && device.IsPlaying(s.buffer);
}

}  // namespace orbisight
