#include "sound/SoundBuffer.h"

#include <cmath>
#include <cstring>
#include <new>

namespace orbisight {

namespace {

// A buffer is filled in chunks this large: each is one read of the file and
// one lock of the buffer, which under Wine are calls into its server, so a
// few large chunks cost a fraction of many small ones.
constexpr std::uint32_t kFillChunk = 16384;
constexpr double kPi = 3.14159265358979323846;

std::uint32_t ChunkAt(std::uint32_t offset, std::uint32_t size)
{
    return size - offset < kFillChunk ? size - offset : kFillChunk;
}

unsigned char SilenceByte(const SoundBuffer& s) { return s.format.bitsPerSample == 8 ? 128 : 0; }

// The copy from the file's data, the rest (when the file came up short) silent.
bool ReadSound(SoundBuffer& s)
{
    std::uint32_t offset = 0;
    while (offset < s.size) {
        const std::uint32_t got = ReadWaveData(s.wave, s.sound + offset, ChunkAt(offset, s.size));
        if (got == 0) break;
        offset += got;
    }
    // Unsigned 8-bit samples are silent at their midpoint, signed 16-bit ones at 0.
    std::memset(s.sound + offset, SilenceByte(s), s.size - offset);
    return true;
}

bool Refill(SoundBuffer& s, SoundDevice& device)
{
    for (std::uint32_t offset = 0; offset < s.size; offset += ChunkAt(offset, s.size)) {
        if (!device.Write(s.buffer, offset, s.sound + offset, ChunkAt(offset, s.size))) return false;
    }
    s.tailFaded = 0;
    return true;
}

std::uint32_t Bytes(const WaveFormat& f, double seconds, std::uint32_t size)
{
    const std::uint32_t block = f.blockAlign == 0 ? 1 : f.blockAlign;
    auto bytes = static_cast<std::uint32_t>(f.samplesPerSecond * seconds) * block;
    // A sound shorter than its fades is faded over a quarter of it.
    if (bytes > size / 4) bytes = size / 4 / block * block;
    return bytes < kFillChunk ? bytes : kFillChunk / block * block;
}

// One sample of the copy at offset, times gain, into out.
void Scaled(const SoundBuffer& s, std::uint32_t offset, double gain, unsigned char* out)
{
    if (s.format.bitsPerSample == 8) {
        out[0] = static_cast<unsigned char>(128 + static_cast<int>((s.sound[offset] - 128) * gain));
        return;
    }
    const auto v = static_cast<std::int16_t>(s.sound[offset] | s.sound[offset + 1] << 8);
    const auto scaled = static_cast<std::uint16_t>(static_cast<std::int16_t>(v * gain));
    out[0] = static_cast<unsigned char>(scaled & 0xFF);
    out[1] = static_cast<unsigned char>(scaled >> 8);
}

// A raised cosine: a straight ramp's corners are themselves heard as soft
// clicks (its slope jumps there), this one leaves and meets the sound level.
double FadeGain(std::uint32_t sample, std::uint32_t samples, bool rising)
{
    const double x = rising ? static_cast<double>(sample) / samples : static_cast<double>(sample + 1) / samples;
    const double up = 0.5 - 0.5 * std::cos(kPi * x);
    return rising ? up : 1.0 - up;
}

// Where a start's fade-in lies in the buffer, its gain there: a stop that
// comes while it still rises fades from where the sound is, not from full.
double StartGain(const SoundBuffer& s, std::uint32_t offset)
{
    if (s.fadingIn == 0) return 1.0;
    const std::uint32_t block = s.format.blockAlign == 0 ? 1 : s.format.blockAlign;
    const std::uint32_t into = (offset + s.size - s.fadeInAt) % s.size;
    return into < s.fadeIn ? FadeGain(into / block, s.fadeIn / block, true) : 1.0;
}

// Writes count bytes from offset round the buffer: the copy faded in (rising)
// or out over the first ramp bytes, silence after them. Mono: a block is a sample.
void WriteShaped(SoundBuffer& s, SoundDevice& device, std::uint32_t offset, std::uint32_t count, std::uint32_t ramp,
                 bool rising)
{
    unsigned char chunk[kFillChunk];
    const std::uint32_t block = s.format.blockAlign == 0 ? 1 : s.format.blockAlign;
    const std::uint32_t samples = ramp / block;
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t at = (offset + done) % s.size;
        std::uint32_t n = ChunkAt(at, s.size);
        if (n > count - done) n = count - done;
        // The fade sample by sample, the silence after it at once.
        std::uint32_t i = 0;
        for (; i + block <= n && (done + i) / block < samples; i += block) {
            Scaled(s, at + i, FadeGain((done + i) / block, samples, rising) * StartGain(s, at + i), chunk + i);
        }
        std::memset(chunk + i, SilenceByte(s), n - i);
        device.Write(s.buffer, at, chunk, n);
        done += n;
    }
}

void PutBack(SoundBuffer& s, SoundDevice& device, std::uint32_t offset, std::uint32_t count)
{
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t at = (offset + done) % s.size;
        std::uint32_t n = s.size - at;
        if (n > count - done) n = count - done;
        device.Write(s.buffer, at, s.sound + at, n);
        done += n;
    }
}

// A once-play ends at the buffer's end: faded there. A loop runs on from its
// end into its start: as it was.
void ShapeTail(SoundBuffer& s, SoundDevice& device, bool looping)
{
    if (looping == (s.tailFaded == 0) || s.fadeOut == 0) return;
    const std::uint32_t at = s.size - s.fadeOut;
    if (looping) {
        PutBack(s, device, at, s.fadeOut);
    } else {
        WriteShaped(s, device, at, s.fadeOut, s.fadeOut, false);
    }
    s.tailFaded = looping ? 0 : 1;
}

void EndFadeIn(SoundBuffer& s, SoundDevice& device)
{
    if (s.fadingIn == 0) return;
    PutBack(s, device, s.fadeInAt, s.fadeIn);
    s.fadingIn = 0;
}

bool Start(SoundBuffer& s, SoundDevice& device, std::uint32_t priority, bool looping)
{
    ShapeTail(s, device, looping);
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    if (s.fadeIn != 0 && device.Cursors(s.buffer, &play, &write)) {
        EndFadeIn(s, device);
        const std::uint32_t block = s.format.blockAlign == 0 ? 1 : s.format.blockAlign;
        play = play % s.size / block * block;
        WriteShaped(s, device, play, s.fadeIn, s.fadeIn, true);
        s.fadingIn = 1;
        s.fadeInAt = play;
    }
    return device.Play(s.buffer, priority, looping);
}

// Bytes the device has played from one cursor to the next, round the buffer.
std::uint32_t Travelled(const SoundBuffer& s, std::uint32_t from, std::uint32_t to)
{
    return (to + s.size - from % s.size) % s.size;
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
    s.format = s.wave.format;
    s.size = size;
    s.sound = new (std::nothrow) unsigned char[size];
    if (s.sound == nullptr || !ReadSound(s)) {
        DestroySoundBuffer(s, device);
        return BufferCreation::Failed;
    }
    CloseWaveFile(s.wave);
    SoundBufferId id = 0;
    const BufferCreation answer = device.CreateBuffer(s.format, size, flags, algorithm, &id);
    if (answer == BufferCreation::Failed || id == 0) {
        DestroySoundBuffer(s, device);
        return BufferCreation::Failed;
    }
    s.buffer = id;
    s.fadeIn = Bytes(s.format, kFadeInSeconds, size);
    s.fadeOut = Bytes(s.format, kFadeOutSeconds, size);
    s.fadeOutLead = Bytes(s.format, kFadeOutLeadSeconds, size);
    if (!Refill(s, device)) {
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
    delete[] s.sound;
    s = SoundBuffer{};
}

bool PlaySoundBuffer(SoundBuffer& s, SoundDevice& device, std::uint32_t priority, bool looping,
                     std::int32_t* restoreAttempts)
{
    if (s.buffer == 0) return false;
    if (s.stopping != 0) {
        s.playAfterStop = looping ? kPlayLoopingAfterStop : kPlayOnceAfterStop;
        return true;
    }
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
        if (!restored || !Refill(s, device)) return false;
        ++s.refills;
        s.fadingIn = 0;
        device.Rewind(s.buffer);
    }
    if (device.IsPlaying(s.buffer)) {
        // Going on from where it is, as a loop or to its end.
        ShapeTail(s, device, looping);
        return device.Play(s.buffer, priority, looping);
    }
    return Start(s, device, priority, looping);
}

namespace {

// Ahead of the write cursor the device has not mixed yet: the fade, and
// silence round to where it is now. The answer tells a buffer set to end by
// itself.
bool WriteStop(SoundBuffer& s, SoundDevice& device, std::uint32_t play, std::uint32_t write)
{
    const std::uint32_t block = s.format.blockAlign == 0 ? 1 : s.format.blockAlign;
    const std::uint32_t ahead = write % s.size + s.fadeOutLead;
    const std::uint32_t at = ahead % s.size / block * block;
    // Unless the fade lies past the end (or runs over it), the buffer then
    // ends there by itself: nothing of it sounds again even if the next frame
    // comes late, and only the rest of it is written. Otherwise silence all
    // round to the play cursor; what lies between it and the fade is left.
    const bool endsItself = write % s.size >= play % s.size && ahead < s.size && at + s.fadeOut <= s.size;
    s.stopWritten = endsItself ? s.size - at : s.size - Travelled(s, play, at);
    WriteShaped(s, device, at, s.stopWritten, s.fadeOut, false);
    s.tailFaded = 0;
    if (endsItself) device.Play(s.buffer, 0, false);
    s.stopping = 1;
    s.stopAt = at;
    s.stopFrom = play;
    s.stopDistance = Travelled(s, play, at) + s.fadeOut;
    return endsItself;
}

}  // namespace

void StopSoundBuffer(SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer == 0) return;
    if (s.stopping != 0) {
        s.playAfterStop = kNoPlayAfterStop;
        return;
    }
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    if (s.fadeOut == 0 || !device.IsPlaying(s.buffer) || !device.Cursors(s.buffer, &play, &write)) {
        device.Stop(s.buffer);
        return;
    }
    const bool endedItself = WriteStop(s, device, play, write);
    // This thread held up between reading the cursors and writing (a busy
    // machine) can find the device past where the fade begins: it mixed the
    // sound there as it was and would go on into the silence after the fade.
    // The sound is put back and the fade written again from where the device
    // is now, so that what it mixed runs on unbroken into a fade.
    std::uint32_t playNow = 0;
    std::uint32_t writeNow = 0;
    if (device.Cursors(s.buffer, &playNow, &writeNow) && Travelled(s, play, writeNow) > Travelled(s, play, s.stopAt)) {
        PutBack(s, device, s.stopAt, s.stopWritten);
        // A loop set to end by itself must come round again if the new fade lies past its end.
        if (!WriteStop(s, device, playNow, writeNow) && endedItself) device.Play(s.buffer, 0, true);
    }
    s.rewindAtStop = 0;
    s.playAfterStop = kNoPlayAfterStop;
}

void RewindSoundBuffer(SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer == 0) return;
    if (s.stopping != 0) {
        s.rewindAtStop = 1;
        return;
    }
    EndFadeIn(s, device);
    device.Rewind(s.buffer);
}

bool SoundBufferPlaying(const SoundBuffer& s, SoundDevice& device)
{
    return s.buffer != 0 && s.stopping == 0 && device.IsPlaying(s.buffer);
}

void TendSoundBuffer(SoundBuffer& s, SoundDevice& device)
{
    if (s.buffer == 0 || (s.fadingIn == 0 && s.stopping == 0)) return;
    std::uint32_t play = 0;
    std::uint32_t write = 0;
    const bool playing = device.IsPlaying(s.buffer);
    const bool cursors = device.Cursors(s.buffer, &play, &write);
    if (s.stopping == 0) {
        // The bytes of a stop's fade may lie over those of the start's: put
        // back only outside a stop.
        if (!playing || !cursors || Travelled(s, s.fadeInAt, play) >= s.fadeIn) EndFadeIn(s, device);
        return;
    }
    if (playing && cursors && Travelled(s, s.stopFrom, play) < s.stopDistance) return;
    device.Stop(s.buffer);
    PutBack(s, device, s.stopAt, s.stopWritten);
    EndFadeIn(s, device);
    s.stopping = 0;
    if (s.rewindAtStop != 0) {
        device.Rewind(s.buffer);
    } else {
        device.SetPlayPosition(s.buffer, s.stopAt);
    }
    const std::int32_t again = s.playAfterStop;
    s.playAfterStop = kNoPlayAfterStop;
    if (again != kNoPlayAfterStop) Start(s, device, 0, again == kPlayLoopingAfterStop);
}

}  // namespace orbisight
