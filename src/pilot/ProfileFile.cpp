/*
 * Writes a profile as text and reads it back line by line. Writing and reading pick rows with the
 * same dialog test, so a setting outside the dialogs is neither saved nor accepted. Reading sends
 * each line to the view parser or the settings table and gathers results in working copies, which
 * replace the caller's data only after the last line has passed.
 */
#include "pilot/ProfileFile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pilot/ViewFile.h"
#include "settings/SettingsTable.h"

namespace orbisight {

namespace {

bool InDialog(const SettingRow& row) { return row.setup.form != SetupForm::kNone; }

// A number that is the whole value: no blanks, nothing after it, finite.
bool WholeNumber(const char* text, std::size_t length, double& value)
{
    char buffer[64];
    // The terminator needs a byte, so 63 characters is the longest value. An empty value must stop
    // here: strtod would consume nothing and the end test below would pass it as 0.
    if (length == 0 || length >= sizeof buffer) return false;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    // strtod skips leading blanks by itself, so the end test would not notice them.
    if (buffer[0] == ' ' || buffer[0] == '\t') return false;
    char* end = nullptr;
    value = std::strtod(buffer, &end);
    return end == buffer + length && std::isfinite(value);
}

// Sets the row's field from the value's text; false when the text is no
// number for it (an integer setting takes only whole numbers).
bool TakeSetting(const SettingRow& row, const char* text, std::size_t length, Settings& s)
{
    double value = 0.0;
    if (!WholeNumber(text, length, value)) return false;
    // For an integer row 2.0 passes and 2.5 is refused.
    if (row.isInteger && value != std::floor(value)) return false;
    const double held = HeldToRange(row, value);
    if (row.isInteger) {
        s.*row.integer = static_cast<std::int32_t>(held);
    } else {
        s.*row.decimal = held;
    }
    return true;
}

const SettingRow* DialogRowNamed(const char* name, std::size_t length)
{
    for (const SettingRow& row : kSettingRows) {
        if (InDialog(row) && std::strlen(row.name) == length && std::memcmp(row.name, name, length) == 0) return &row;
    }
    return nullptr;
}

// A view line as the view reader takes it; false when it would skip it.
bool TakeViewLine(const char* line, std::size_t length, PresetTable& presets)
{
    // The parser's effect is found by marking: every slot of a copy gets an impossible zoom, and a
    // slot that has lost the mark was written by this line.
    PresetTable trial = presets;
    // A mark no reading gives: the line was taken when its slot lost it.
    constexpr double kUntaken = -1.0e300;
    for (ViewPreset& p : trial.slots) p.zoom = kUntaken;
    ParseViewFile(line, length, trial, nullptr);
    bool taken = false;
    for (int slot = 0; slot < kPresetSlotCount; ++slot) {
        if (trial.slots[slot].zoom == kUntaken) continue;
        // Copies just the written slots, since the others in the trial still carry the mark.
        presets.slots[slot] = trial.slots[slot];
        taken = true;
    }
    return taken;
}

bool IsViewLine(const char* line, std::size_t length) { return length >= 5 && std::memcmp(line, "View.", 5) == 0; }

}  // namespace

int WriteProfileLines(std::FILE* file, const Settings& settings, const PresetTable& presets)
{
    if (std::fprintf(file, "%s\n", kProfileHeader) < 0) return 0;
    for (const SettingRow& row : kSettingRows) {
        if (!InDialog(row)) continue;
        // Seventeen significant digits let a double read back as exactly the same value.
        const int n = row.isInteger ? std::fprintf(file, "%s=%d\n", row.name, static_cast<int>(settings.*row.integer))
                                    : std::fprintf(file, "%s=%.17g\n", row.name, settings.*row.decimal);
        if (n < 0) return 0;
    }
    return WriteViewLines(file, presets);
}

bool ParseProfile(const char* text, std::size_t size, Settings& settings, PresetTable& presets, int& badLine)
{
    badLine = 0;
    if (size > kProfileSizeLimit) return false;
    // A setting named twice ends with its later value, as each line overwrites this copy.
    Settings s = settings;
    PresetTable views = presets;
    std::size_t at = 0;
    for (int number = 1; at < size; ++number) {
        std::size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::size_t length = end - at;
        const char* line = text + at;
        at = end + 1;
        if (length > 0 && line[length - 1] == '\r') --length;
        if (std::memchr(line, '\0', length) != nullptr) {
            badLine = number;
            return false;
        }
        if (number == 1) {
            if (length != sizeof kProfileHeader - 1 || std::memcmp(line, kProfileHeader, length) != 0) {
                badLine = 1;
                return false;
            }
            continue;
        }
        if (length == 0) continue;
        if (IsViewLine(line, length)) {
            if (!TakeViewLine(line, length, views)) {
                badLine = number;
                return false;
            }
            continue;
        }
        const char* equals = static_cast<const char*>(std::memchr(line, '=', length));
        const SettingRow* row = equals == nullptr ? nullptr : DialogRowNamed(line, static_cast<std::size_t>(equals - line));
        // Without an equals sign row is null, so the pointer arithmetic is never reached. For
        // "Name=12" the length is 7 and the value's is 7 - 5 = 2.
        if (row == nullptr || !TakeSetting(*row, equals + 1, length - static_cast<std::size_t>(equals + 1 - line), s)) {
            badLine = number;
            return false;
        }
    }
    // Every refusal has returned by now, so a damaged profile changes neither table.
    settings = s;
    presets = views;
    return true;
}

}  // namespace orbisight
