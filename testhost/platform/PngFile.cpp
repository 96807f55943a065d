/*
 * Writes a picture as a PNG with a single IDAT chunk. WritePng filters all rows into one buffer
 * and deflates it in memory before it opens the file, so a failed compression leaves an existing
 * file untouched. Chunk then frames each part, with Put32 giving the byte order PNG wants.
 */
#include "platform/PngFile.h"

#include <cstdio>
#include <vector>

#include <zlib.h>

namespace testhost {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Most significant byte first: 640 (0x280) becomes 00 00 02 80.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: length, type, data, CRC over type and data.
void Chunk(std::FILE* f, const char type[4], const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> head;
    // The length counts the data alone, not the type or the CRC.
    Put32(head, static_cast<std::uint32_t>(data.size()));
    std::fwrite(head.data(), 1, head.size(), f);
    std::fwrite(type, 1, 4, f);
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    // Skipped for empty data such as IEND's: the vector's pointer may be null, and zlib answers
    // null with its starting value, which would lose the CRC of the type.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    std::vector<std::uint8_t> tail;
    Put32(tail, static_cast<std::uint32_t>(crc));
    std::fwrite(tail.data(), 1, tail.size(), f);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels)
{
    if (width <= 0 || height <= 0 || pixels == nullptr) return false;
    // Each row: filter "up" (the difference to the row above), which leaves
    // the large even areas of these pictures as runs of zeros.
    const std::size_t stride = static_cast<std::size_t>(width) * 3 + 1;
    std::vector<std::uint8_t> raw(stride * height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = raw.data() + stride * y;
        row[0] = 2;
        const std::uint32_t* p = pixels + static_cast<std::size_t>(y) * width;
        const std::uint32_t* above = y > 0 ? p - width : nullptr;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick red, green and blue in turn.
                const int shift = 16 - 8 * c;
                const std::uint8_t v = static_cast<std::uint8_t>(p[x] >> shift);
                const std::uint8_t u = above != nullptr ? static_cast<std::uint8_t>(above[x] >> shift) : 0;
                // The difference wraps modulo 256: 10 below 250 is stored as 16, and a reader gets
                // 250 + 16 = 266, which is 10 again.
                row[1 + 3 * x + c] = static_cast<std::uint8_t>(v - u);
            }
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) return false;
    // compress2 took packedSize as the room available and left the real length in it.
    packed.resize(packedSize);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fwrite(kSignature, 1, sizeof kSignature, f);
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, standard filters, no interlace
    Chunk(f, "IHDR", header);
    Chunk(f, "IDAT", packed);
    Chunk(f, "IEND", {});
    return std::fclose(f) == 0;
}

}  // namespace testhost
