/*
 * Builds small RIFF WAVE files byte by byte as strings and checks how the reader opens, reads,
 * rewinds and refuses them. Helpers nest from integers to chunks to a whole file, and Opened
 * writes the result to a temporary file and opens it, closing the reader when the scope ends.
 * Opening and refusing are separate steps here: damaged structure must fail in OpenWaveFile, while
 * a well-formed file in an unplayable format opens and is then turned down by WaveFileRefusal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sound/WaveFile.h"

using namespace orbisight;
using namespace std::string_literals;

namespace {

// Low byte first. The braces build a two-character string, so zero bytes survive: U16(1) is 01 00.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// The default claimed value means "use the real body size"; any other value is written as given,
// so the header can lie. The pad byte follows the real size and is not counted: "abc" gives a size
// field of 3, then three bytes and one zero.
std::string Chunk(const std::string& id, const std::string& body, std::uint32_t claimed = 0xFFFFFFFF)
{
    std::string c = id + U32(claimed == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : claimed) + body;
    if (body.size() % 2 == 1) c += '\0';
    return c;
}
std::string Fmt(unsigned tag, unsigned channels, unsigned bits, const std::string& extra = "")
{
    // Integer division: mono 16-bit gives 2, but mono 4-bit gives 0, so the compressed cases carry
    // a zero block size and byte rate.
    const unsigned block = channels * bits / 8;
    return Chunk("fmt ", U16(tag) + U16(channels) + U32(22050) + U32(22050 * block) + U16(block) + U16(bits) + extra);
}
std::string Riff(const std::string& chunks, std::int64_t sizeAdjust = 0)
{
    // The size field counts "WAVE" and the chunks, not the eight bytes before it.
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size() + sizeAdjust)) + "WAVE" + chunks;
}

// The reader over an in-memory copy of the bytes, as the fuzzer drives it.
struct Opened {
    WaveFile wave{};
    bool ok = false;
    explicit Opened(const std::string& bytes)
    {
        std::FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // The stream still stands at the end of what was written, so OpenWaveFile has to seek to
        // the start itself.
        ok = OpenWaveFile(wave, f);
    }
    // Runs after a refused open too, so CloseWaveFile must cope with a reader that never opened.
    ~Opened() { CloseWaveFile(wave); }
};

}  // namespace

TEST(WaveFile, ReadsTheLayoutsItMeetsAndRefusesDamagedOnes)
{
    const std::string pcm = Fmt(1, 1, 16);
    const std::string data = Chunk("data", "abcdef");
    struct Case { const char* name; std::string bytes; bool ok; std::uint16_t extra; };
    // In the case with extra bytes past the chunk, the field promises 40 bytes while only 4 follow
    // it. The truncated data chunk claims 600 bytes and holds 6.
    const Case cases[] = {
        {"plain PCM", Riff(pcm + data), true, 0},
        {"8-bit stereo (the reader does not judge the format)", Riff(Fmt(1, 2, 8) + data), true, 0},
        {"PCM with an extra-size field, ignored", Riff(Fmt(1, 1, 16, U16(22)) + data), true, 0},
        {"other chunks first, odd sized and padded", Riff(Chunk("LIST", "abc") + pcm + Chunk("fact", "1234") + data),
         true, 0},
        {"a RIFF size promising more than the file", Riff(pcm + data, 1000), true, 0},
        {"compressed, with its extra bytes", Riff(Fmt(2, 1, 4, U16(4) + "xxxx") + data), true, 4},
        {"compressed, extra bytes past the chunk", Riff(Fmt(2, 1, 4, U16(40) + "xxxx") + data), false, 0},
        {"compressed without the extra-size field", Riff(Fmt(2, 1, 4) + data), false, 0},
        {"format chunk under 16 bytes", Riff(Chunk("fmt ", std::string(14, '\1')) + data), false, 0},
        {"no format", Riff(data), false, 0},
        {"data before the format only", Riff(data + pcm), false, 0},
        {"no data", Riff(pcm), false, 0},
        {"data running past the end (truncated)", Riff(pcm + Chunk("data", "abcdef", 600)), false, 0},
        {"format running past the end", Riff(Chunk("fmt ", std::string(16, '\1'), 40)), false, 0},
        {"not RIFF", "RIFX" + Riff(pcm + data).substr(4), false, 0},
        {"not WAVE", Riff(pcm + data).replace(8, 4, "AVI "), false, 0},
        {"shorter than a header", "RIFF", false, 0},
        {"empty", "", false, 0},
    };
    for (const Case& c : cases) {
        Opened o(c.bytes);
        EXPECT_EQ(c.ok, o.ok) << c.name;
        // For refused files the extra column is only a filler and is not compared.
        if (o.ok) {
            EXPECT_EQ(c.extra, o.wave.format.extraSize) << c.name;
        }
    }
}

TEST(WaveFile, ReadsTheDataNeverPastItsChunkAndRewinds)
{
    Opened o(Riff(Chunk("LIST", "abc") + Fmt(1, 1, 8) + Chunk("data", "12345") + Chunk("junk", "zzzz")));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(1, o.wave.format.channels);
    EXPECT_EQ(8, o.wave.format.bitsPerSample);
    EXPECT_EQ(22050u, o.wave.format.samplesPerSecond);
    EXPECT_EQ(5u, o.wave.dataSize);
    // Zero filled, so the five bytes read below end in a terminator and can be compared as a
    // string.
    char out[32] = {};
    EXPECT_EQ(3u, ReadWaveData(o.wave, out, 3));
    EXPECT_EQ(2u, ReadWaveData(o.wave, out + 3, sizeof out - 3));  // not the pad byte, not the next chunk
    EXPECT_EQ(0u, ReadWaveData(o.wave, out, sizeof out));
    EXPECT_EQ(std::string("12345"), std::string(out));
    ASSERT_TRUE(RewindWaveFile(o.wave));
    // The full count again shows that rewinding restores the bytes left to read, not just the file
    // position.
    EXPECT_EQ(5u, ReadWaveData(o.wave, out, sizeof out));
}

TEST(WaveFile, AnEmptyDataChunkOpensWithNoSound)
{
    Opened o(Riff(Fmt(1, 1, 16) + Chunk("data", "")));
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(0u, o.wave.dataSize);
    WaveFile closed{};
    EXPECT_FALSE(OpenWaveFile(closed, nullptr));
    char b[4];
    EXPECT_EQ(0u, ReadWaveData(closed, b, sizeof b));
}

namespace {

// The extensible format's extension: valid bits, channel mask, sub-format.
std::string Extension(unsigned validBits, const std::string& subFormatHead)
{
    // The 22 covers 2 bytes of valid bits, 4 of mask and a 16-byte GUID, so subFormatHead must be
    // exactly 4 bytes. The s suffix keeps the embedded zeros; as a plain literal the tail would
    // end at its first byte.
    return U16(22) + U16(validBits) + U32(4) + subFormatHead + "\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"s;
}
const std::string kPcmGuidHead = "\x01\x00\x00\x00"s;
const std::string kFloatGuidHead = "\x03\x00\x00\x00"s;

}  // namespace

// Tools write the extensible form (tag 0xFFFE) for plain mono 16-bit sound as
// well: its sub-format says what the samples are. PCM plays as PCM; anything
// else is refused with what it is.
TEST(WaveFile, TheExtensibleFormIsJudgedByItsSubFormat)
{
    const std::string data = Chunk("data", std::string(2048, '\x10'));
    struct Case {
        const char* name;
        std::string bytes;
        const char* refusal;  // nullptr: plays
    };
    // The foreign GUID shares PCM's first four bytes, so a reader comparing only those would
    // wrongly accept it. The extension of 6 bytes ends after the mask, leaving no GUID at all.
    const Case cases[] = {
        {"PCM, 16 bits", Riff(Fmt(0xFFFE, 1, 16, Extension(16, kPcmGuidHead)) + Chunk("fact", "1234") + data), nullptr},
        {"PCM, 8 bits", Riff(Fmt(0xFFFE, 1, 8, Extension(8, kPcmGuidHead)) + data), nullptr},
        {"PCM, 12 valid bits in 16", Riff(Fmt(0xFFFE, 1, 16, Extension(12, kPcmGuidHead)) + data), nullptr},
        {"floating point", Riff(Fmt(0xFFFE, 1, 32, Extension(32, kFloatGuidHead)) + data), "sub-format"},
        {"PCM's first word on another family's GUID",
         Riff(Fmt(0xFFFE, 1, 16, U16(22) + U16(16) + U32(4) + kPcmGuidHead + std::string(12, '\x55')) + data),
         "sub-format"},
        {"no room for the sub-format", Riff(Fmt(0xFFFE, 1, 16, U16(6) + U16(16) + U32(4)) + data), "sub-format"},
        {"PCM, stereo", Riff(Fmt(0xFFFE, 2, 16, Extension(16, kPcmGuidHead)) + data), "not mono"},
    };
    for (const Case& c : cases) {
        Opened o(c.bytes);
        ASSERT_TRUE(o.ok) << c.name << ": a whole RIFF WAVE file";
        const char* refusal = WaveFileRefusal(o.wave);
        if (c.refusal == nullptr) {
            EXPECT_EQ(nullptr, refusal) << c.name << ": " << refusal;
            // By this point the tag must have changed from 0xFFFE and the extra size from 22 to 0.
            EXPECT_EQ(kWaveFormatPcm, o.wave.format.formatTag) << c.name << ": the device is given plain PCM";
            EXPECT_EQ(0, o.wave.format.extraSize) << c.name;
        } else {
            // Must stop the test on null, since strstr below needs a real string.
            ASSERT_NE(nullptr, refusal) << c.name;
            EXPECT_NE(nullptr, std::strstr(refusal, c.refusal)) << c.name << ": " << refusal;
        }
    }
}
