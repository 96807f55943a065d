#pragma once
// A reader of RIFF/WAVE files: the format from the "fmt " chunk and the sound
// data from the "data" chunk. The same reader serves the DLL and the tests, and
// it trusts nothing in the file: every size is checked against the file's own
// length before it is used.
#include <cstdint>
#include <cstdio>

#include "ports/SoundDevice.h"

namespace orbisight {

// The extensible form of the format chunk, whose sub-format says what the samples are.
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;

struct WaveFile {
    std::FILE* file;  // owned while open; nullptr when closed
    WaveFormat format;
    std::uint32_t dataStart;  // file offset of the first data byte
    std::uint32_t dataSize;   // bytes of sound data
    std::uint32_t dataRead;   // bytes read since the last rewind
};

// Takes the file (closing it on failure) and reads its layout: a RIFF chunk of
// form "WAVE", a "fmt " chunk of at least 16 bytes (for other formats than PCM
// with its extra-size field and the extra bytes inside the chunk), then a "data"
// chunk that lies wholly inside the file. An extensible format of PCM samples
// reads as PCM. Leaves the file at the data's start.
bool OpenWaveFile(WaveFile& wave, std::FILE* file);
void CloseWaveFile(WaveFile& wave);
// Copies up to size bytes of sound data, never past the data chunk; returns the count.
std::uint32_t ReadWaveData(WaveFile& wave, void* out, std::uint32_t size);
// Back to the first data byte.
bool RewindWaveFile(WaveFile& wave);

// Why an open file's sound is not one the module plays, or nullptr when it
// is: mono PCM of 8 or 16 bits (plain or extensible), with sound data, in a
// format the device takes.
const char* WaveFileRefusal(const WaveFile& wave);
// The device buffer that holds the file's data: the data's size, rounded up to
// whole blocks and to the device's smallest buffer (the rest is silence).
std::uint32_t DeviceBufferSize(const WaveFile& wave);

}  // namespace orbisight
