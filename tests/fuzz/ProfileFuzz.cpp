// Arbitrary bytes as a profile. The reader must never overflow or hang; it
// takes the profile whole or leaves the settings and views exactly as they
// were; a profile it took has every setting within its range and every view
// finite, and written again and read back gives the same settings.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pilot/ProfileFile.h"
#include "settings/SettingsTable.h"

using namespace orbisight;

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

Settings Start()
{
    Settings s{};
    SetDefaultSettings(s);
    s.FlyByDuration = 77;  // a value no default has, to see whether it moved
    return s;
}

void CheckTaken(const Settings& s, const PresetTable& p)
{
    for (const SettingRow& row : kSettingRows) {
        const double v = row.isInteger ? s.*row.integer : s.*row.decimal;
        if (!std::isfinite(v) || HeldToRange(row, v) != v) Fail("a setting outside its range");
    }
    for (const ViewPreset& v : p.slots) {
        const double all[7] = {v.position.x, v.position.y, v.position.z, v.angles.x, v.angles.y, v.angles.z, v.zoom};
        for (double x : all) {
            if (!std::isfinite(x)) Fail("a view not finite");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const Settings before = Start();
    Settings s = before;
    PresetTable p{};
    const PresetTable viewsBefore = p;
    int bad = 0;
    if (!ParseProfile(text, size, s, p, bad)) {
        if (std::memcmp(&s, &before, sizeof s) != 0 || std::memcmp(&p, &viewsBefore, sizeof p) != 0) {
            Fail("a refused profile changed something");
        }
        return 0;
    }
    CheckTaken(s, p);
    char* again = nullptr;
    std::size_t againSize = 0;
    std::FILE* stream = open_memstream(&again, &againSize);
    if (WriteProfileLines(stream, s, p) != 1) Fail("could not write");
    std::fclose(stream);
    Settings s2 = Start();
    PresetTable p2{};
    if (!ParseProfile(again, againSize, s2, p2, bad)) Fail("its own profile refused");
    if (std::memcmp(&s, &s2, sizeof s) != 0) Fail("settings changed through writing and reading");
    std::free(again);
    return 0;
}
