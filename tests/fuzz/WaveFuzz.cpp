// Arbitrary bytes as a sound file. Opening must never read outside the file,
// and a file that opens must hand out exactly the bytes of its data chunk,
// which lies wholly inside the file, the same again after a rewind, and
// nothing past them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/WaveFile.h"

using namespace orbisight;

namespace {

[[noreturn]] void Fail(const char* what, std::uint32_t a, std::uint32_t b)
{
    std::fprintf(stderr, "%s (%u, %u)\n", what, a, b);
    std::abort();
}

// Reads the whole data in uneven pieces and checks it against the input.
void ReadAll(WaveFile& wave, const std::uint8_t* input)
{
    std::vector<std::uint8_t> got;
    std::uint8_t piece[777];
    for (std::uint32_t n; (n = ReadWaveData(wave, piece, sizeof piece)) != 0;) got.insert(got.end(), piece, piece + n);
    if (got.size() != wave.dataSize) Fail("data read differs from the data size", got.size(), wave.dataSize);
    if (!got.empty() && std::memcmp(got.data(), input + wave.dataStart, got.size()) != 0) Fail("data bytes differ", wave.dataStart, 0);
    if (ReadWaveData(wave, piece, sizeof piece) != 0) Fail("data past the chunk", wave.dataSize, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;  // fmemopen refuses empty buffers
    WaveFile wave{};
    if (OpenWaveFile(wave, f)) {
        if (static_cast<std::uint64_t>(wave.dataStart) + wave.dataSize > size) {
            Fail("data chunk outside the file", wave.dataStart, wave.dataSize);
        }
        ReadAll(wave, data);
        if (!RewindWaveFile(wave)) Fail("rewind failed", 0, 0);
        ReadAll(wave, data);
    }
    CloseWaveFile(wave);
    return 0;
}
