// Arbitrary bytes as the registry's value data for the saved settings: text
// with or without a terminating zero, zeros inside, data of any length up to
// past the read buffer. Reading must never overflow, every field starts within
// its range, and the settings must survive a restart: loaded, saved and loaded
// again, every field keeps its value (a decimal within the six decimals it is
// saved with), and saving that gives the same texts again.
//
// Input: records { u8 field (index into the saved fields; others are skipped),
// u16 length, length bytes }, until the input ends.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "simhost/SimHost.h"

using namespace orbisight;
using orbisight::sim::SimRegistry;

namespace {

const std::string kKey = kSettingsKeyPath;
constexpr std::size_t kMaxData = 320;

[[noreturn]] void Fail(const char* field, const char* what, double first, double second)
{
    std::fprintf(stderr, "%s: %s (%.17g, then %.17g)\n", field, what, first, second);
    std::abort();
}

// The value of a decimal after a restart: the saved text has six decimals, so
// a finite value comes back within half of the last one (and the double
// rounding of both conversions); anything else must come back as it was.
bool SameAfterRestart(double first, double second)
{
    if (std::isnan(first)) return std::isnan(second);
    if (std::isinf(first)) return first == second;
    return std::fabs(second - first) <= 0.5e-6 + std::fabs(first) * 4e-16;
}

void CheckReadText(SimRegistry& registry, const SettingRow& field, const std::vector<std::uint8_t>& data)
{
    RegistryValue value{};
    value.rootKey = kLocalMachine;
    std::snprintf(value.keyPath, sizeof value.keyPath, "%s", kSettingsKeyPath);
    std::snprintf(value.valueName, sizeof value.valueName, "%s", field.name);
    const int ok = ReadRegistryString(registry, value);
    if (data.size() > kRegistryReadBufferSize) {
        if (ok != 0) Fail(field.name, "data longer than the read buffer was read", 0, 0);
        return;
    }
    if (ok != 1) Fail(field.name, "data that fit were not read", 0, 0);
    std::size_t length = 0;
    while (length < data.size() && data[length] != 0) ++length;
    if (std::strlen(value.valueText) != length ||
        (length != 0 && std::memcmp(value.valueText, data.data(), length) != 0)) {
        Fail(field.name, "the text is not the data up to the first zero", 0, 0);
    }
}

Settings g_first, g_second;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SimRegistry registry;
    std::vector<std::uint8_t> given[kSavedSettingCount];
    bool present[kSavedSettingCount] = {};
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t field = data[at];
        std::size_t length = data[at + 1] | (data[at + 2] << 8);
        at += 3;
        if (length > kMaxData) length = kMaxData;
        if (length > size - at) length = size - at;
        if (field < kSavedSettingCount) {
            given[field].assign(data + at, data + at + length);
            present[field] = true;
            registry.SetBytes(kKey, kSettingRows[field].name, given[field]);
        }
        at += length;
    }
    for (int i = 0; i < kSavedSettingCount; ++i) {
        if (present[i]) CheckReadText(registry, kSettingRows[i], given[i]);
    }

    LoadSettings(registry, g_first);
    // Whatever the registry held, every setting starts within its range.
    for (const SettingRow& f : kSettingRows) {
        const double v = f.isInteger ? g_first.*f.integer : g_first.*f.decimal;
        if (HeldToRange(f, v) != v) Fail(f.name, "loaded outside its range", v, HeldToRange(f, v));
    }
    SaveSettings(registry, g_first);
    const SimRegistry saved = registry;
    LoadSettings(registry, g_second);
    for (const SettingRow& f : kSettingRows) {
        if (f.isInteger) {
            if (g_first.*f.integer != g_second.*f.integer) {
                Fail(f.name, "changed across a restart", g_first.*f.integer, g_second.*f.integer);
            }
        } else if (!SameAfterRestart(g_first.*f.decimal, g_second.*f.decimal)) {
            Fail(f.name, "changed across a restart", g_first.*f.decimal, g_second.*f.decimal);
        }
    }

    // The saved form is stable: saving what was read back writes the same texts.
    SaveSettings(registry, g_second);
    for (const SettingRow& f : kSettingRows) {
        if (registry.Text(kKey, f.name) != saved.Text(kKey, f.name)) {
            std::fprintf(stderr, "'%s' then '%s'\n", saved.Text(kKey, f.name).c_str(),
                         registry.Text(kKey, f.name).c_str());
            Fail(f.name, "the saved text is not stable", 0, 0);
        }
    }
    return 0;
}
