// Arbitrary bytes as every sound file, loaded as the module loads its twelve
// slots once the sound device has opened (one a frame), then played and placed. Every value
// the module hands to the device must be one the device is documented to take:
// a secondary buffer of mono PCM at 8 or 16 bits, a rate from 100 to 200000 Hz,
// a byte rate of rate x block alignment, a size from 4 bytes to 0x0FFFFFFF in
// whole blocks; 3D blocks of finite values within their ranges; priority 0.
// The device's documented limits are written out here on their own, not taken
// from the module, so that a change to the module's checks cannot hide a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "simhost/SimSound.h"
#include "sound/SoundEffects.h"

using namespace orbisight;

namespace {

void Require(bool ok, const char* what, std::uint32_t value)
{
    if (ok) return;
    std::fprintf(stderr, "handed to the device: %s (%u)\n", what, static_cast<unsigned>(value));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputFile files;
    files.data = data;
    files.size = size;
    sim::RecordingSoundDevice device;
    SoundState sound{};
    if (size == 0) return 0;  // fmemopen refuses empty buffers
    // The device opens on the first call; the slots load one a call.
    for (int slot = 0; slot < kSoundSlotCount; ++slot) UpdateSounds(sound, &device, files, 0x1000, "C:\\Sim");
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        sound.soundEffects[slot].level = (slot % 3) * 0.5;
        PlaySoundEffect(sound, 1, slot, slot & 1);
    }
    UpdateSounds(sound, &device, files, 0x1000, "C:\\Sim");

    for (std::size_t i = 1; i < device.buffers.size(); ++i) {
        const sim::RecordingSoundDevice::Buffer& b = device.buffers[i];
        const WaveFormat& f = b.format;
        const auto bytes = static_cast<std::uint32_t>(b.data.size());
        Require(f.formatTag == 1, "a format other than PCM", f.formatTag);
        Require(f.channels == 1, "a buffer with 3D control that is not mono", f.channels);
        Require(f.bitsPerSample == 8 || f.bitsPerSample == 16, "bits a sample", f.bitsPerSample);
        Require(f.blockAlign == f.bitsPerSample / 8, "a block alignment", f.blockAlign);
        Require(f.samplesPerSecond >= 100 && f.samplesPerSecond <= 200000, "a sample rate", f.samplesPerSecond);
        Require(f.averageBytesPerSecond == f.samplesPerSecond * f.blockAlign, "a byte rate", f.averageBytesPerSecond);
        Require(bytes >= 4 && bytes <= 0x0FFFFFFF, "a buffer size", bytes);
        Require(bytes % f.blockAlign == 0, "a buffer size of part of a block", bytes);
    }
    Require(device.outOfRange == 0, "calls outside the device's ranges", static_cast<std::uint32_t>(device.outOfRange));
    ReleaseSounds(sound);
    return 0;
}
