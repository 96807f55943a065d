#include "input/Bindings.h"

#include <climits>
#include <cstring>

#include "input/InputNames.h"
#include "input/SampleBindings.h"
#include "settings/FileReplacement.h"
#include "ports/Platform.h"

namespace orbisight {

namespace {

// The file is read as tokens split by white space; inside a token, names and
// items are split by separators: any control character or blank, and ",".
bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsSeparator(unsigned char c) { return c <= ' ' || c == ','; }

// Length of what snprintf put into a buffer of size bytes.
std::uint32_t Written(int n, std::uint32_t size)
{
    if (n < 0 || size == 0) return 0;
    return static_cast<std::uint32_t>(n) < size ? static_cast<std::uint32_t>(n) : size - 1;
}

bool ItemIs(const char* item, std::uint32_t length, const char* word)
{
    return std::strlen(word) == length && std::memcmp(item, word, length) == 0;
}

// Optional sign and leading digits, as the C library's integer conversion
// reads them, saturating instead of overflowing; 0 for no digits.
std::int64_t LeadingInteger(const char* text, std::uint32_t length)
{
    std::uint32_t i = 0;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) value = static_cast<std::int64_t>(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    return value > INT_MAX ? INT_MAX : value;
}

// Digits only, no sign, no leading zero, at most ten of them; false otherwise.
bool PlainNumber(const char* text, std::uint32_t length, std::int64_t* value)
{
    if (length == 0 || length > 10 || (text[0] == '0' && length > 1)) return false;
    std::int64_t v = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return true;
}

constexpr char kCodePrefix[] = "CODE_";
constexpr char kJoystickPrefix[] = "JOYSTICK_";
constexpr char kButtonInfix[] = "_BUTTON_";

// Codes that have neither a table name nor a one-character form that reads
// back are written as JOYSTICK_n_BUTTON_k (buttons beyond the named ones) or
// CODE_<decimal>. An item of either form would otherwise have been read as its
// first letter, so no form that meant something before changes its meaning.
bool ExtendedCode(const char* item, std::uint32_t length, std::int32_t* code)
{
    const std::uint32_t codeLength = sizeof kCodePrefix - 1;
    if (length > codeLength && std::memcmp(item, kCodePrefix, codeLength) == 0) {
        const bool negative = item[codeLength] == '-';
        const std::uint32_t digits = codeLength + (negative ? 1 : 0);
        std::int64_t value = 0;
        if (!PlainNumber(item + digits, length - digits, &value)) return false;
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return false;
        *code = static_cast<std::int32_t>(value);
        return true;
    }
    const std::uint32_t joyLength = sizeof kJoystickPrefix - 1;
    const std::uint32_t buttonAt = joyLength + 1;
    const std::uint32_t buttonLength = sizeof kButtonInfix - 1;
    if (length > buttonAt + buttonLength && std::memcmp(item, kJoystickPrefix, joyLength) == 0 &&
        item[joyLength] >= '1' && item[joyLength] <= '4' &&
        std::memcmp(item + buttonAt, kButtonInfix, buttonLength) == 0) {
        std::int64_t button = 0;
        const std::uint32_t numberAt = buttonAt + buttonLength;
        if (!PlainNumber(item + numberAt, length - numberAt, &button)) return false;
        if (button <= kJoystickNamedButtons || button > kJoystickButtons) return false;
        *code = JoystickButtonCode(item[joyLength] - '0', static_cast<int>(button));
        return true;
    }
    return false;
}

void ClassifyItem(KeyBinding& b, const char* item, std::uint32_t length)
{
    if (length > kBindingItemLimit) length = kBindingItemLimit;
    std::int32_t code = 0;
    if (ItemIs(item, length, "SHIFT")) {
        b.flags |= kBindingShift;
    } else if (ItemIs(item, length, "CONTROL")) {
        b.flags |= kBindingControl;
    } else if (ItemIs(item, length, "ALT")) {
        b.flags |= kBindingAlt;
    } else if (ItemIs(item, length, "INVERSE")) {
        b.flags |= kBindingInverse;
    } else if (ItemIs(item, length, "DOUBLE")) {
        b.doubleAction = 1;
    } else if (length >= 2 && item[0] == 'N' && item[1] == 'Z') {
        const std::int64_t nz = LeadingInteger(item + 2, length - 2);
        b.nzValue = static_cast<std::int32_t>(nz < 0 ? 0 : (nz > 100 ? 100 : nz));
    } else if (const InputName* row = FindInputByConfigName(item, length)) {
        b.code = row->code;
    } else if (ExtendedCode(item, length, &code)) {
        b.code = code;
    } else {
        // Letters and other single characters stand for their own code.
        b.code = length == 0 ? 0 : static_cast<std::int32_t>(static_cast<signed char>(item[0]));
    }
}

// False when the list is full and the entry was dropped.
bool AppendBinding(BindingList& list, const KeyBinding& b)
{
    const int count = BindingCount(list);
    if (count >= list.capacity || count >= kBindingCapacity) return false;
    list.items[count] = b;
    list.count = count + 1;
    return true;
}

// One entry: the name up to the first separator or "=", then the items of
// the value. A second "=" ends the value; what follows it is skipped.
bool ReadEntry(BindingList& list, char* token, std::uint32_t length, std::uint32_t equals)
{
    for (std::uint32_t i = equals; i < length; ++i) {
        if (token[i] >= 'a' && token[i] <= 'z') token[i] = static_cast<char>(token[i] - 'a' + 'A');
    }

    KeyBinding b{};
    std::uint32_t i = 0;
    while (i < length && IsSeparator(static_cast<unsigned char>(token[i]))) ++i;
    std::uint32_t kept = 0;
    for (; i < length && !IsSeparator(static_cast<unsigned char>(token[i])) && token[i] != '='; ++i) {
        if (kept < kBindingNameLimit) b.command[kept++] = token[i];
    }

    i = equals + 1;
    for (;;) {
        while (i < length && IsSeparator(static_cast<unsigned char>(token[i]))) ++i;
        if (i >= length || token[i] == '=') break;
        const std::uint32_t start = i;
        while (i < length && !IsSeparator(static_cast<unsigned char>(token[i])) && token[i] != '=') ++i;
        ClassifyItem(b, token + start, i - start);
    }
    return AppendBinding(list, b);
}

struct Reader {
    BindingList* list;
    BindingsReadReport report;
    std::uint64_t offset;  // bytes fed so far
    bool inSection;
    std::uint32_t headerLength;
    char header[64];
    std::uint32_t length;  // bytes kept of the token being read
    char token[kBindingTokenLimit + 1];
};

bool IsHeader(const Reader& r, std::uint32_t length)
{
    if (length != r.headerLength) return false;
    for (std::uint32_t i = 0; i < length; ++i) {
        char a = r.token[i];
        char b = r.header[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

void EndToken(Reader& r)
{
    const std::uint32_t length = r.length;
    r.length = 0;
    char* t = r.token;
    if (!r.inSection) {
        r.inSection = IsHeader(r, length);
        if (r.inSection) r.report.sectionFound = 1;
        return;
    }
    if (std::memchr(t, '[', length) != nullptr) {
        // Another section begins: look for our header again.
        r.inSection = false;
        return;
    }
    const void* equals = std::memchr(t, '=', length);
    if (equals == nullptr || length < 2 || (t[0] == '/' && t[1] == '/')) return;
    if (!ReadEntry(*r.list, t, length, static_cast<std::uint32_t>(static_cast<const char*>(equals) - t))) {
        r.report.dropped += 1;
    }
}

void BeginReading(Reader& r, const char* section, BindingList& list)
{
    r.list = &list;
    r.report = BindingsReadReport{};
    r.offset = 0;
    r.inSection = false;
    r.length = 0;
    r.headerLength = Written(std::snprintf(r.header, sizeof r.header, "[%s]", section), sizeof r.header);
}

// The marks a text editor may put before the text: UTF-8's is skipped, since
// the names after it are plain ASCII; UTF-16's (either order) means the text
// is not one byte a character, and its zero bytes say so again.
constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

std::size_t LeadingMark(Reader& r, const char* data, std::size_t size)
{
    if (r.offset != 0 || size == 0) return 0;
    if (size >= 2) {
        const unsigned char a = static_cast<unsigned char>(data[0]);
        const unsigned char b = static_cast<unsigned char>(data[1]);
        if ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF)) r.report.notSingleByte = 1;
    }
    return size >= sizeof kUtf8Mark && std::memcmp(data, kUtf8Mark, sizeof kUtf8Mark) == 0 ? sizeof kUtf8Mark : 0;
}

// The file's bytes in order, in pieces of any size.
void Feed(Reader& r, const char* data, std::size_t size)
{
    const std::size_t skipped = LeadingMark(r, data, size);
    r.offset += size;
    for (std::size_t i = skipped; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0) r.report.notSingleByte = 1;
        if (!IsWhiteSpace(c)) r.report.nonBlank = 1;
        if (IsWhiteSpace(c)) {
            if (r.length > 0) EndToken(r);
        } else if (r.length < kBindingTokenLimit) {
            r.token[r.length++] = static_cast<char>(c);
        }
    }
}

void FinishReading(Reader& r, BindingsReadReport* report)
{
    if (r.length > 0) EndToken(r);
    if (report != nullptr) *report = r.report;
}

bool HasOneCharacterForm(std::int32_t code)
{
    // A lower-case letter would come back upper-cased; ",", "=" and "[" split or end entries.
    if (code >= 33 && code <= 126) return code != ',' && code != '=' && code != '[' && !(code >= 'a' && code <= 'z');
    // Bytes above 127 come back as the negative codes the reader gives them.
    return code >= -128 && code <= -1;
}

}  // namespace

int BindingCount(const BindingList& list)
{
    int count = list.count;
    if (count > list.capacity) count = list.capacity;
    if (count > kBindingCapacity) count = kBindingCapacity;
    return count < 0 ? 0 : count;
}

void ParseBindings(const char* text, std::size_t size, const char* section, BindingList& list,
                   BindingsReadReport* report)
{
    Reader r;
    BeginReading(r, section, list);
    Feed(r, text, size);
    FinishReading(r, report);
}

int ReadBindings(FileSystem& platform, const char* path, const char* section, BindingList& list,
                 BindingsReadReport* report)
{
    std::FILE* file = platform.OpenFile(path, "rb");
    if (file == nullptr) return 0;
    Reader r;
    BeginReading(r, section, list);
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) Feed(r, chunk, n);
    FinishReading(r, report);
    std::fclose(file);
    return 1;
}

int LoadBindingsFile(FileSystem& platform, const char* path, const char* section, BindingList& list,
                     BindingsFileState& state)
{
    list.capacity = kBindingCapacity;
    list.count = 0;
    BindingsReadReport report{};
    const int read = ReadBindings(platform, path, section, list, &report);
    const bool exists = read != 0 || platform.FileExists(path);
    state.fromSample = exists ? 0 : 1;
    if (!exists) ParseBindings(kSampleBindingsText, kSampleBindingsSize, section, list);
    // A file that is there but would not open (locked, access denied) is as
    // unknown as one the reader could not take whole.
    const bool unread = read == 0 && exists;
    state.doubtful = unread || report.notSingleByte != 0 || report.dropped != 0 ||
                     (report.sectionFound == 0 && report.nonBlank != 0);
    state.loaded = list;
    return read;
}

int SaveBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list,
                     const BindingsFileState& state)
{
    // The first start's bindings become the user's file, changed or not.
    if (state.fromSample != 0) return WriteBindingsFile(platform, path, section, list);
    if (state.doubtful != 0) {
        if (SameBindings(list, state.loaded)) return 0;
        char backup[512];
        const int n = std::snprintf(backup, sizeof backup, "%s.bak", path);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof backup) return 0;
        // Without a copy of the user's file nothing replaces it.
        if (platform.FileExists(path) && !platform.CopyFileTo(path, backup)) return 0;
    }
    return WriteBindingsFile(platform, path, section, list);
}

bool SameBindings(const BindingList& a, const BindingList& b)
{
    const int count = BindingCount(a);
    if (count != BindingCount(b)) return false;
    for (int i = 0; i < count; ++i) {
        const KeyBinding& x = a.items[i];
        const KeyBinding& y = b.items[i];
        if (std::memcmp(x.command, y.command, sizeof x.command) != 0 || x.code != y.code || x.flags != y.flags ||
            x.doubleAction != y.doubleAction || x.nzValue != y.nzValue) {
            return false;
        }
    }
    return true;
}

std::uint32_t FormatInputCode(std::int32_t code, char* out, std::uint32_t size)
{
    if (size == 0) return 0;
    if (const InputName* row = FindInputByCode(code)) {
        return Written(std::snprintf(out, size, "%s", row->configName), size);
    }
    if (HasOneCharacterForm(code)) {
        return Written(std::snprintf(out, size, "%c", static_cast<char>(code & 0xFF)), size);
    }
    for (int n = 1; n <= 4; ++n) {
        const int button = code - JoystickButtonCode(n, 0);
        if (button > kJoystickNamedButtons && button <= kJoystickButtons) {
            return Written(std::snprintf(out, size, "%s%d%s%d", kJoystickPrefix, n, kButtonInfix, button), size);
        }
    }
    return Written(std::snprintf(out, size, "%s%d", kCodePrefix, static_cast<int>(code)), size);
}

std::uint32_t FormatBinding(const KeyBinding& b, char* out, std::uint32_t size)
{
    if (size == 0) return 0;
    char code[48];
    FormatInputCode(b.code, code, sizeof code);
    char nz[24] = "";
    if (b.nzValue != 0) std::snprintf(nz, sizeof nz, ",NZ%d", static_cast<int>(b.nzValue));
    // A name that begins with "//" would read back as a comment; a leading
    // separator keeps the entry, since the reader skips it.
    const char* lead = b.command[0] == '/' && b.command[1] == '/' ? "," : "";
    return Written(std::snprintf(out, size, "%s%.31s=%s%s%s%s%s%s%s", lead, b.command, code,
                                 (b.flags & kBindingShift) != 0 ? ",SHIFT" : "",
                                 (b.flags & kBindingControl) != 0 ? ",CONTROL" : "",
                                 (b.flags & kBindingAlt) != 0 ? ",ALT" : "",
                                 (b.flags & kBindingInverse) != 0 ? ",INVERSE" : "",
                                 b.doubleAction != 0 ? ",DOUBLE" : "", nz),
                   size);
}

int WriteBindings(std::FILE* file, const char* section, const BindingList& list)
{
    std::fprintf(file, "[%s]\n\n", section);
    const int count = BindingCount(list);
    for (int i = 0; i < count; ++i) {
        char line[160];
        FormatBinding(list.items[i], line, sizeof line);
        std::fputs(line, file);
        std::fputc('\n', file);
    }
    std::fputc('\n', file);
    return 1;
}

namespace {

struct BindingsText {
    const char* section;
    const BindingList* list;
};

int WriteBindingsText(std::FILE* file, const void* context)
{
    const auto* text = static_cast<const BindingsText*>(context);
    return WriteBindings(file, text->section, *text->list);
}

}  // namespace

int WriteBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list)
{
    const BindingsText text{section, &list};
    return ReplaceFileContents(platform, path, WriteBindingsText, &text);
}

}  // namespace orbisight
