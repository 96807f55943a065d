#include "settings/Settings.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "ports/Registry.h"
#include "settings/SettingsTable.h"

namespace orbisight {

void SetDefaultSettings(Settings& s)
{
    s = Settings{};
    for (const SettingRow& row : kSettingRows) {
        if (row.isInteger) {
            s.*row.integer = static_cast<std::int32_t>(row.byDefault);
        } else {
            s.*row.decimal = row.byDefault;
        }
    }
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Six decimals, and every integer digit: from about 1e248 on that text no
// longer fits the buffer it is read back into, and the next start would find
// the setting missing. Such a value is written in exponent form instead,
// which reads back exactly.
void FormatDecimal(char* text, std::size_t size, double value)
{
    // snprintf returns the length the whole text needs, without its zero, even when it was cut.
    // 1e247 takes 248 digits and 7 more characters, 255 in all, and just fits with its zero; 1e248
    // takes 256 and goes to the exponent form.
    const int length = std::snprintf(text, size, "%f", value);
    if (length < 0 || static_cast<std::uint32_t>(length) >= kRegistryReadBufferSize) {
        std::snprintf(text, size, "%.17g", value);
    }
}

// The callers declare the value without initialising it, so this has to fill every member.
void PrepareValue(RegistryValue& value, const char* name)
{
    value.rootKey = kLocalMachine;
    std::snprintf(value.keyPath, sizeof value.keyPath, "%s", kSettingsKeyPath);
    std::snprintf(value.valueName, sizeof value.valueName, "%s", name);
    value.valueText[0] = '\0';
}

}  // namespace

std::int32_t ParseInteger(const char* text)
{
    while (IsBlank(*text)) ++text;
    // The start is kept before the sign so that strtoll sees the sign too. "-12abc" gives -12,
    // "1.5" gives 1, and a sign alone gives 0.
    const char* start = text;
    if (*text == '+' || *text == '-') ++text;
    if (!IsDigit(*text)) return 0;
    // A number beyond the i32 range saturates instead of overflowing.
    errno = 0;
    // strtoll itself stops at the limits of long long, so even a text of thirty digits reaches the
    // two checks below: "3000000000" becomes 2147483647.
    long long v = std::strtoll(start, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(v);
}

double ParseDecimal(const char* text)
{
    // Only the plain decimal form is accepted: no hexadecimal, infinity or NaN
    // spellings, which strtod alone would take.
    while (IsBlank(*text)) ++text;
    // Holds the accepted characters only, with one place kept for the zero. A text out of a
    // RegistryValue has at most 299 characters and fits whole.
    char number[320];
    std::size_t n = 0;
    auto take = [&](const char* p) {
        if (n + 1 < sizeof number) number[n++] = *p;
    };
    const char* p = text;
    if (*p == '+' || *p == '-') take(p++);
    bool digits = false;
    while (IsDigit(*p)) { take(p++); digits = true; }
    if (*p == '.') {
        take(p++);
        while (IsDigit(*p)) { take(p++); digits = true; }
    }
    // Digits on either side of the point are enough, so "5." and ".5" are numbers, while "." or
    // "-" alone is 0.
    if (!digits) return 0.0;
    if (*p == 'e' || *p == 'E') {
        // Looks ahead before taking anything: the exponent counts only if a digit follows it. "2e"
        // and "2e+" are read as 2, "2e3" as 2000.
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (p < q) take(p++);
            while (IsDigit(*p)) take(p++);
        }
    }
    number[n] = '\0';
    const double v = std::strtod(number, nullptr);
    // A number beyond the double range saturates, as the integers do, instead
    // of becoming an infinity: its saved text, "inf", would read back as 0.
    if (std::isinf(v)) return v < 0.0 ? -DBL_MAX : DBL_MAX;
    return v;
}

namespace {

std::uint32_t LittleEndianWord(const char* bytes)
{
    std::uint32_t word = 0;
    // Goes from the last byte to the first, so the first ends up lowest: the bytes 92 10 00 00
    // (hexadecimal) give 0x1092, which is 4242. The cast keeps a byte above 0x7F from being
    // sign-extended over the others.
    for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(bytes[i]);
    return word;
}

// A value's data as the setting's text.
void ValueText(const char* data, std::uint32_t size, std::uint32_t type, char* text, std::uint32_t capacity)
{
    if (type == kRegistryDword && size == 4) {
        // A number stored as a number (by a tweak tool or a .reg file) means that
        // number, not the text its four bytes happen to spell.
        std::snprintf(text, capacity, "%u", static_cast<unsigned>(LittleEndianWord(data)));
        return;
    }
    if (type == kRegistryQword && size == 8) {
        const std::uint64_t number = static_cast<std::uint64_t>(LittleEndianWord(data + 4)) << 32 | LittleEndianWord(data);
        std::snprintf(text, capacity, "%llu", static_cast<unsigned long long>(number));
        return;
    }
    // Any other type: the data as text, ending at its first zero byte or at the end of the data.
    std::uint32_t length = 0;
    while (length < size && length + 1 < capacity && data[length] != '\0') ++length;
    std::memcpy(text, data, length);
    text[length] = '\0';
}

}  // namespace

int ReadRegistryString(Registry& registry, RegistryValue& value)
{
    RegistryKey key = 0;
    if (!registry.OpenKey(value.rootKey, value.keyPath, &key)) return 0;
    char buffer[kRegistryReadBufferSize];
    // The room offered includes the terminating zero, so a stored string of up to 255 characters
    // can be read.
    std::uint32_t size = sizeof buffer;
    std::uint32_t type = 0;
    const bool read = registry.QueryValue(key, value.valueName, buffer, &size, &type);
    // The text is written only after a successful read; otherwise the caller's valueText keeps
    // what it held.
    if (read) ValueText(buffer, size < sizeof buffer ? size : sizeof buffer, type, value.valueText, sizeof value.valueText);
    registry.CloseKey(key);
    return read ? 1 : 0;
}

namespace {

// The text as a whole number that a value of the type holds: digits, and a
// fraction of zeros at most (as a decimal setting writes a whole number).
bool NumberOfType(const char* text, std::uint32_t type, std::uint64_t* number)
{
    const std::uint64_t largest = type == kRegistryQword ? UINT64_MAX : UINT32_MAX;
    std::uint64_t v = 0;
    const char* p = text;
    if (!IsDigit(*p)) return false;
    for (; IsDigit(*p); ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        if (v > (largest - digit) / 10) return false;
        v = v * 10 + digit;
    }
    if (*p == '.') {
        for (++p; *p == '0'; ++p) {
        }
    }
    if (*p != '\0') return false;
    *number = v;
    return true;
}

// The type the value has now, or 0 when there is none (or it is too long to read).
std::uint32_t StoredType(Registry& registry, RegistryKey key, const char* name)
{
    char buffer[kRegistryReadBufferSize];
    std::uint32_t size = sizeof buffer;
    std::uint32_t type = 0;
    return registry.QueryValue(key, name, buffer, &size, &type) ? type : 0;
}

}  // namespace

int WriteRegistryString(Registry& registry, const RegistryValue& value)
{
    RegistryKey key = 0;
    if (!registry.OpenKey(value.rootKey, value.keyPath, &key) &&
        !registry.CreateKey(value.rootKey, value.keyPath, &key)) {
        return 0;
    }
    // A value someone stored as a number stays a number, as long as the
    // setting is one that type holds; anything else is stored as text.
    const std::uint32_t type = StoredType(registry, key, value.valueName);
    std::uint64_t number = 0;
    bool ok = false;
    if ((type == kRegistryDword || type == kRegistryQword) && NumberOfType(value.valueText, type, &number)) {
        ok = registry.SetNumberValue(key, value.valueName, type, number);
    } else {
        const std::uint32_t size = static_cast<std::uint32_t>(std::strlen(value.valueText) + 1);
        ok = registry.SetStringValue(key, value.valueName, value.valueText, size);
    }
    registry.CloseKey(key);
    return ok ? 1 : 0;
}

void LoadSettings(Registry& registry, Settings& settings)
{
    SetDefaultSettings(settings);
    for (const SettingRow& row : kSettingRows) {
        if (row.stored != Stored::kYes) continue;
        RegistryValue value;
        PrepareValue(value, row.name);
        if (!ReadRegistryString(registry, value)) continue;
        if (row.isInteger) {
            settings.*row.integer = static_cast<std::int32_t>(HeldToRange(row, ParseInteger(value.valueText)));
        } else {
            settings.*row.decimal = HeldToRange(row, ParseDecimal(value.valueText));
        }
    }
}

void SaveSettings(Registry& registry, const Settings& settings)
{
    for (const SettingRow& row : kSettingRows) {
        if (row.stored != Stored::kYes) continue;
        RegistryValue value;
        PrepareValue(value, row.name);
        if (row.isInteger) {
            std::snprintf(value.valueText, sizeof value.valueText, "%d", static_cast<int>(settings.*row.integer));
        } else {
            FormatDecimal(value.valueText, sizeof value.valueText, settings.*row.decimal);
        }
        WriteRegistryString(registry, value);
    }
}

}  // namespace orbisight
