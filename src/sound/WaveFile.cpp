#include "sound/WaveFile.h"

#include <cstring>

namespace orbisight {

namespace {

// A file with more chunks than this before its data is not a sound file.
constexpr int kMaxChunks = 256;
constexpr std::uint32_t kFormatChunkMinimum = 16;
constexpr std::uint32_t kFormatWithExtraSize = 18;
// The extensible form's extension: valid bits (2), channel mask (4), sub-format GUID (16).
constexpr std::uint32_t kExtensionSize = 22;
constexpr std::uint32_t kSubFormatAt = kFormatWithExtraSize + 6;
// KSDATAFORMAT_SUBTYPE_PCM as it lies in the file.
constexpr unsigned char kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                             0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint32_t Le32(const unsigned char* p)
{
    // Each byte is widened before its shift, so a high top byte never lands in a signed int's sign
    // bit. Bytes 44 AC 00 00 give 0xAC44, 44100.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool ReadAt(std::FILE* f, std::uint64_t offset, void* out, std::size_t size)
{
    // fseek takes a long, which has 32 bits on Windows; a larger offset would turn negative in the
    // cast.
    if (offset > 0x7FFFFFFF) return false;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, size, f) == size;
}

// An extensible format whose sub-format is PCM is plain PCM to the device (its
// samples lie as PCM's, the valid bits at the top of each): it is handed on as
// such, without the extension the device's plain format has no room for. Any
// other keeps its tag, and is refused for its sub-format.
void TakeExtensiblePcm(std::FILE* f, std::uint64_t body, WaveFormat& format)
{
    unsigned char subFormat[sizeof kPcmSubFormat];
    if (format.extraSize < kExtensionSize || !ReadAt(f, body + kSubFormatAt, subFormat, sizeof subFormat)) return;
    if (std::memcmp(subFormat, kPcmSubFormat, sizeof subFormat) != 0) return;
    format.formatTag = kWaveFormatPcm;
    format.extraSize = 0;
}

bool ReadFormat(std::FILE* f, std::uint64_t body, std::uint32_t size, WaveFormat& format)
{
    if (size < kFormatChunkMinimum) return false;
    unsigned char b[kFormatWithExtraSize] = {};
    const std::size_t want = size >= kFormatWithExtraSize ? kFormatWithExtraSize : kFormatChunkMinimum;
    if (!ReadAt(f, body, b, want)) return false;
    format.formatTag = Le16(b);
    format.channels = Le16(b + 2);
    format.samplesPerSecond = Le32(b + 4);
    format.averageBytesPerSecond = Le32(b + 8);
    format.blockAlign = Le16(b + 12);
    format.bitsPerSample = Le16(b + 14);
    format.extraSize = 0;
    if (format.formatTag == kWaveFormatPcm) return true;
    // Other formats carry their extra bytes, which must fit in the chunk.
    if (size < kFormatWithExtraSize) return false;
    format.extraSize = Le16(b + 16);
    if (kFormatWithExtraSize + static_cast<std::uint32_t>(format.extraSize) > size) return false;
    if (format.formatTag == kWaveFormatExtensible) TakeExtensiblePcm(f, body, format);
    return true;
}

}  // namespace

bool OpenWaveFile(WaveFile& wave, std::FILE* file)
{
    // Reads wave.file, so the structure must be zeroed or previously opened, never uninitialised.
    CloseWaveFile(wave);
    if (file == nullptr) return false;
    wave.file = file;
    if (std::fseek(file, 0, SEEK_END) != 0) {
        CloseWaveFile(wave);
        return false;
    }
    const long length = std::ftell(file);
    unsigned char header[12];
    // The length test comes first and also catches ftell's -1.
    if (length < 12 || !ReadAt(file, 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        CloseWaveFile(wave);
        return false;
    }
    const auto fileSize = static_cast<std::uint64_t>(length);
    // The RIFF size may promise more than the file holds; the file decides.
    std::uint64_t end = 8 + static_cast<std::uint64_t>(Le32(header + 4));
    if (end > fileSize) end = fileSize;

    bool haveFormat = false;
    std::uint64_t at = 12;
    for (int chunk = 0; chunk < kMaxChunks && at + 8 <= end; ++chunk) {
        unsigned char head[8];
        if (!ReadAt(file, at, head, sizeof head)) break;
        const std::uint32_t size = Le32(head + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            if (!ReadFormat(file, body, size, wave.format) || body + size > fileSize) break;
            // A data chunk met before this is set is stepped over like an unknown one.
            haveFormat = true;
        } else if (haveFormat && std::memcmp(head, "data", 4) == 0) {
            // A data chunk that runs past the end of the file is a truncated file.
            if (body + size > fileSize) break;
            wave.dataStart = static_cast<std::uint32_t>(body);
            wave.dataSize = size;
            if (!RewindWaveFile(wave)) break;
            return true;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next starts at 26. The 64-bit sum cannot
        // wrap.
        at = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    CloseWaveFile(wave);
    return false;
}

void CloseWaveFile(WaveFile& wave)
{
    if (wave.file != nullptr) std::fclose(wave.file);
    // Clearing the pointer makes a second close harmless.
    wave = WaveFile{};
}

std::uint32_t ReadWaveData(WaveFile& wave, void* out, std::uint32_t size)
{
    if (wave.file == nullptr || wave.dataRead >= wave.dataSize) return 0;
    const std::uint32_t left = wave.dataSize - wave.dataRead;
    // With 1000 bytes of data and 900 read, a request for 256 gets 100.
    const std::uint32_t want = size < left ? size : left;
    const auto got = static_cast<std::uint32_t>(std::fread(out, 1, want, wave.file));
    wave.dataRead += got;
    return got;
}

bool RewindWaveFile(WaveFile& wave)
{
    if (wave.file == nullptr) return false;
    wave.dataRead = 0;
    return std::fseek(wave.file, static_cast<long>(wave.dataStart), SEEK_SET) == 0;
}

const char* WaveFileRefusal(const WaveFile& wave)
{
    const WaveFormat& f = wave.format;
    if (f.channels != 1) return "not mono";
    if (f.formatTag == kWaveFormatExtensible) return "an extensible format whose sub-format is not PCM";
    if (wave.dataSize == 0) return "no sound data";
    return DeviceBufferRefusal(f, DeviceBufferSize(wave));
}

std::uint32_t DeviceBufferSize(const WaveFile& wave)
{
    const std::uint32_t block = wave.format.blockAlign == 0 ? 1 : wave.format.blockAlign;
    std::uint64_t size = wave.dataSize < kDeviceBufferMinimum ? kDeviceBufferMinimum : wave.dataSize;
    size = (size + block - 1) / block * block;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

}  // namespace orbisight
