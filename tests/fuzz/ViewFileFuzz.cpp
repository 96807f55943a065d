// Arbitrary bytes as a view preset file. The reader must never overflow or
// hang, reading through the file wrapper must give what reading from memory
// gives, every value it keeps must be finite, and what it read, written and
// read again must write the same text (the fixed point of the file form),
// with no value moved by more than the four decimals' rounding. Read as the
// module's own file of the last views, the same bytes give the same slots,
// and any point kept lies on the earth and comes back through its own line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzInput.h"
#include "pilot/ViewPresets.h"
#include "ports/Platform.h"
#include "pilot/ViewFile.h"
#include "simhost/SimHost.h"

using namespace orbisight;

using fuzz::InputFile;

namespace {

void Fail(const char* what, int slot)
{
    std::fprintf(stderr, "%s (slot %d)\n", what, slot);
    std::abort();
}

void Values(const ViewPreset& p, double (&v)[7])
{
    const double all[7] = {p.position.x, p.position.y, p.position.z, p.angles.x, p.angles.y, p.angles.z, p.zoom};
    std::memcpy(v, all, sizeof v);
}

bool Identical(const PresetTable& a, const PresetTable& b)
{
    for (int s = 0; s < kPresetSlotCount; ++s) {
        double x[7], y[7];
        Values(a.slots[s], x);
        Values(b.slots[s], y);
        if (a.slots[s].kind != b.slots[s].kind || std::memcmp(x, y, sizeof x) != 0) return false;
    }
    return true;
}

std::size_t Write(const PresetTable& table, char** text)
{
    std::size_t size = 0;
    std::FILE* stream = open_memstream(text, &size);
    if (WriteViewLines(stream, table) != 1) Fail("the lines were not written", -1);
    std::fclose(stream);
    return size;
}

// Ten lines of at most the reader's length, each ended by a line feed.
// Ten whole lines, one a slot, and the free camera's after them when it has a place.
void CheckForm(const char* text, std::size_t size, bool freeCamera)
{
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != '\n') continue;
        if (i - start + 1 > kViewLineLimit) Fail("a written line is longer than the reader takes", lines);
        ++lines;
        start = i + 1;
    }
    if (lines != kPresetSlotCount + (freeCamera ? 1 : 0) || start != size) Fail("not ten whole lines and the free camera's", lines);
}

PresetTable g_memory, g_file, g_again, g_third, g_last, g_lastAgain;

bool OnTheEarth(const GeoPosition& p)
{
    const double latitude = p.latitude * kRadiansToDegrees, longitude = p.longitude * kRadiansToDegrees;
    return std::fabs(latitude) <= 90.0 + 1e-9 && std::fabs(longitude) <= 180.0 + 1e-9 && std::isfinite(p.altitudeFeet) &&
           std::fabs(p.altitudeFeet) <= 32767.0 / 0.3048;
}

void CheckLastViews(const std::uint8_t* data, std::size_t size)
{
    g_last = PresetTable{};
    KeptPoints points{};
    ParseLastViews(reinterpret_cast<const char*>(data), size, g_last, points);
    if (!Identical(g_memory, g_last)) Fail("the points' lines changed the slots", -1);
    if (!OnTheEarth(points.lookAt) || !OnTheEarth(points.approach)) Fail("a point kept off the earth", -1);
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* stream = open_memstream(&text, &length);
    if (WritePointLines(stream, points) != 1) Fail("the points' lines were not written", -1);
    std::fclose(stream);
    g_lastAgain = PresetTable{};
    KeptPoints again{};
    ParseLastViews(text, length, g_lastAgain, again);
    const GeoPosition* before[2] = {&points.lookAt, &points.approach};
    const GeoPosition* after[2] = {&again.lookAt, &again.approach};
    for (int i = 0; i < 2; ++i) {
        // Nine places of a degree, four of a foot.
        if (std::fabs(before[i]->latitude - after[i]->latitude) > 1e-10 ||
            std::fabs(before[i]->longitude - after[i]->longitude) > 1e-10 ||
            std::fabs(before[i]->altitudeFeet - after[i]->altitudeFeet) > 0.00005 * (1 + 1e-9) + 1e-9) {
            Fail("a point moved on its way through its line", i);
        }
    }
    std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_memory = PresetTable{};
    ParseViewFile(reinterpret_cast<const char*>(data), size, g_memory);
    for (int s = 0; s < kPresetSlotCount; ++s) {
        double v[7];
        Values(g_memory.slots[s], v);
        for (double x : v) {
            if (!std::isfinite(x)) Fail("a slot holds a value that is not finite", s);
        }
    }

    if (size > 0) {
        InputFile platform;
        platform.data = data;
        platform.size = size;
        g_file = PresetTable{};
        if (ReadViewFile(platform, "views.obv", g_file) != 1) Fail("the file did not open", -1);
        if (!Identical(g_memory, g_file)) Fail("reading the file differs from reading memory", -1);
    }

    CheckLastViews(data, size);

    char* text = nullptr;
    const std::size_t length = Write(g_memory, &text);
    CheckForm(text, length, g_memory.freeCamera.kept != 0);
    g_again = PresetTable{};
    ParseViewFile(text, length, g_again);
    for (int s = 0; s < kPresetSlotCount; ++s) {
        double x[7], y[7];
        Values(g_memory.slots[s], x);
        Values(g_again.slots[s], y);
        if (g_memory.slots[s].kind != g_again.slots[s].kind) Fail("the kind changed on the way through the file", s);
        for (int i = 0; i < 7; ++i) {
            // Four decimals round by at most half their last place.
            if (std::fabs(x[i] - y[i]) > 0.00005 * (1 + 1e-9) + std::fabs(x[i]) * 1e-15) {
                std::fprintf(stderr, "%.17g became %.17g\n", x[i], y[i]);
                Fail("a value moved by more than its rounding", s);
            }
        }
    }

    char* second = nullptr;
    const std::size_t secondLength = Write(g_again, &second);
    if (secondLength != length || std::memcmp(text, second, length) != 0) {
        std::fprintf(stderr, "first:\n%.*s\nsecond:\n%.*s\n", static_cast<int>(length), text,
                     static_cast<int>(secondLength), second);
        Fail("read, written and read again, the file's text changed", -1);
    }
    g_third = PresetTable{};
    ParseViewFile(second, secondLength, g_third);
    if (!Identical(g_again, g_third)) Fail("the written text reads back to other values", -1);
    std::free(text);
    std::free(second);
    return 0;
}
