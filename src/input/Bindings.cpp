#include "input/Bindings.h"

#include <climits>
#include <cstring>

#include "input/InputNames.h"
#include "input/SampleBindings.h"
#include "settings/FileReplacement.h"
#include "settings/ModuleLog.h"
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

// Where the section's entries stand in the file, so that a rewrite can change
// those that changed and leave every other byte where it was.
struct EntrySpan {
    std::uint64_t start;   // the token's first byte
    std::uint64_t length;  // the whole token, also past what the reader kept of it
    std::uint32_t equals;  // its first "=", from its start
};

struct BindingsLayout {
    EntrySpan entries[kBindingCapacity];
    std::int32_t count;
    // Added entries go after the line of the section's last token.
    bool lineOpen;            // a token of the section was the last, and its line has not ended yet
    bool carriageReturn;      // that line's end began with a carriage return
    std::uint64_t insertAt;   // the first byte after that line's end
    bool needsLineEnd;        // that line is the file's last and has no end
    char lineEnd[3];          // the file's own line end
    bool lineEndSeen;
    unsigned char previous;
};

struct Reader {
    BindingList* list;
    BindingsReadReport report;
    std::uint64_t offset;  // bytes fed so far
    bool inSection;
    std::uint32_t headerLength;
    char header[64];
    std::uint32_t length;  // bytes kept of the token being read
    std::uint64_t tokenStart;
    std::uint64_t tokenLength;  // bytes of the token being read, kept or not
    BindingsLayout* layout;     // nullptr when only the entries are wanted
    char token[kBindingTokenLimit + 1];
};

void SectionToken(Reader& r)
{
    if (r.layout == nullptr) return;
    r.layout->lineOpen = true;
    r.layout->carriageReturn = false;
}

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
    const std::uint64_t whole = r.tokenLength;
    r.length = 0;
    r.tokenLength = 0;
    char* t = r.token;
    if (!r.inSection) {
        r.inSection = IsHeader(r, length);
        if (r.inSection) {
            r.report.sectionFound = 1;
            SectionToken(r);
        }
        return;
    }
    if (std::memchr(t, '[', length) != nullptr) {
        // Another section begins: look for our header again.
        r.inSection = false;
        return;
    }
    SectionToken(r);
    const void* equals = std::memchr(t, '=', length);
    if (equals == nullptr || length < 2 || (t[0] == '/' && t[1] == '/')) return;
    const auto at = static_cast<std::uint32_t>(static_cast<const char*>(equals) - t);
    if (!ReadEntry(*r.list, t, length, at)) {
        r.report.dropped += 1;
        return;
    }
    if (r.layout != nullptr && r.layout->count < kBindingCapacity) {
        r.layout->entries[r.layout->count++] = EntrySpan{r.tokenStart, whole, at};
    }
}

void BeginReading(Reader& r, const char* section, BindingList& list, BindingsLayout* layout = nullptr)
{
    r.list = &list;
    r.report = BindingsReadReport{};
    r.offset = 0;
    r.inSection = false;
    r.length = 0;
    r.tokenStart = 0;
    r.tokenLength = 0;
    r.layout = layout;
    if (layout != nullptr) {
        *layout = BindingsLayout{};
        std::memcpy(layout->lineEnd, "\r\n", 3);
    }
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
// The line ends as the layout needs them: the file's own kind, and the end of
// the line that holds the section's last token.
void TrackLines(BindingsLayout& l, unsigned char c, std::uint64_t at)
{
    if (c == '\n' && !l.lineEndSeen) {
        l.lineEndSeen = true;
        if (l.previous != '\r') std::memcpy(l.lineEnd, "\n", 2);
    }
    if (l.lineOpen) {
        if (c == '\n') {
            l.insertAt = at + 1;
            l.lineOpen = false;
        } else if (l.carriageReturn) {
            l.insertAt = at;  // a carriage return alone ended the line
            l.lineOpen = false;
        } else if (c == '\r') {
            l.carriageReturn = true;
        }
    }
    l.previous = c;
}

void FinishLines(BindingsLayout& l, std::uint64_t size)
{
    if (!l.lineEndSeen && l.previous == '\r') std::memcpy(l.lineEnd, "\r", 2);
    if (!l.lineOpen) return;
    l.insertAt = size;
    l.needsLineEnd = !l.carriageReturn;
    l.lineOpen = false;
}

// The file's bytes in order, in pieces of any size.
void Feed(Reader& r, const char* data, std::size_t size)
{
    const std::size_t skipped = LeadingMark(r, data, size);
    const std::uint64_t base = r.offset;
    r.offset += size;
    for (std::size_t i = skipped; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0) r.report.notSingleByte = 1;
        if (!IsWhiteSpace(c)) r.report.nonBlank = 1;
        if (IsWhiteSpace(c)) {
            if (r.tokenLength > 0) EndToken(r);
        } else {
            if (r.tokenLength++ == 0) r.tokenStart = base + i;
            if (r.length < kBindingTokenLimit) r.token[r.length++] = static_cast<char>(c);
        }
        if (r.layout != nullptr) TrackLines(*r.layout, c, base + i);
    }
}

void FinishReading(Reader& r, BindingsReadReport* report)
{
    if (r.tokenLength > 0) EndToken(r);
    if (r.layout != nullptr) FinishLines(*r.layout, r.offset);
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

namespace {

int ReadBindingsFile(FileSystem& platform, const char* path, const char* section, BindingList& list,
                     BindingsReadReport* report, BindingsLayout* layout)
{
    std::FILE* file = platform.OpenFile(path, "rb");
    if (file == nullptr) return 0;
    Reader r;
    BeginReading(r, section, list, layout);
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) Feed(r, chunk, n);
    FinishReading(r, report);
    std::fclose(file);
    return 1;
}

}  // namespace

int ReadBindings(FileSystem& platform, const char* path, const char* section, BindingList& list,
                 BindingsReadReport* report)
{
    return ReadBindingsFile(platform, path, section, list, report, nullptr);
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
    for (int i = 0; i < BindingCount(list); ++i) list.items[i].fileEntry = i + 1;
    state.loaded = list;
    return read;
}

namespace {

bool SameBinding(const KeyBinding& x, const KeyBinding& y)
{
    return std::memcmp(x.command, y.command, sizeof x.command) == 0 && x.code == y.code && x.flags == y.flags &&
           x.doubleAction == y.doubleAction && x.nzValue == y.nzValue;
}

struct FreshText {
    const char* section;
    const BindingList* list;
};

int WriteFreshText(std::FILE* file, const void* context)
{
    const auto* text = static_cast<const FreshText*>(context);
    return WriteBindings(file, text->section, *text->list);
}

int WriteSampleText(std::FILE* file, const void*)
{
    return std::fwrite(kSampleBindingsText, 1, kSampleBindingsSize, file) == kSampleBindingsSize ? 1 : 0;
}

// The user's file with only the module's changes: each changed entry's token
// keeps its own name (and whatever stood before its "="), takes the new value
// and loses the rest of the token; an entry no longer in the list loses its
// token; every other byte stays where it was. Added entries go, one a line,
// after the line of the section's last token.
struct KeptText {
    FileSystem* platform;
    const char* path;
    const BindingsLayout* layout;
    const BindingList* list;
    const BindingList* loaded;
};

bool PutText(std::FILE* file, const char* text, std::size_t size)
{
    return size == 0 || std::fwrite(text, 1, size, file) == size;
}

// The value part of the entry's written form: what follows its "=".
bool PutValue(std::FILE* file, const KeyBinding& binding)
{
    char line[160];
    const std::uint32_t n = FormatBinding(binding, line, sizeof line);
    const char* equals = static_cast<const char*>(std::memchr(line, '=', n));
    if (equals == nullptr) return false;
    return PutText(file, equals + 1, n - static_cast<std::uint32_t>(equals + 1 - line));
}

bool PutAdded(std::FILE* file, const KeptText& t)
{
    const BindingsLayout& l = *t.layout;
    const int listed = BindingCount(*t.list);
    const std::size_t endLength = std::strlen(l.lineEnd);
    bool any = false;
    for (int i = 0; i < listed; ++i) any = any || t.list->items[i].fileEntry == 0;
    bool ok = true;
    if (any && l.needsLineEnd) ok = PutText(file, l.lineEnd, endLength);
    for (int i = 0; ok && i < listed; ++i) {
        if (t.list->items[i].fileEntry != 0) continue;
        char line[160];
        const std::uint32_t n = FormatBinding(t.list->items[i], line, sizeof line);
        ok = PutText(file, line, n) && PutText(file, l.lineEnd, endLength);
    }
    return ok;
}

int WriteKeptText(std::FILE* out, const void* context)
{
    const KeptText& t = *static_cast<const KeptText*>(context);
    const BindingsLayout& l = *t.layout;
    std::FILE* in = t.platform->OpenFile(t.path, "rb");
    if (in == nullptr) return 0;
    // Each entry of the file: the binding that came from it, or -1 when it
    // has been taken out of the list since.
    int listedAs[kBindingCapacity];
    for (int e = 0; e < kBindingCapacity; ++e) listedAs[e] = -1;
    const int listed = BindingCount(*t.list);
    for (int i = 0; i < listed; ++i) {
        const int e = t.list->items[i].fileEntry - 1;
        if (e >= 0 && e < kBindingCapacity && e < BindingCount(*t.loaded)) listedAs[e] = i;
    }
    int entry = 0;  // the next entry span not yet behind us
    bool ok = true;
    std::uint64_t at = 0;
    char chunk[4096];
    for (std::size_t n; ok && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
        for (std::size_t i = 0; ok && i < n; ++i, ++at) {
            if (at == l.insertAt) ok = PutAdded(out, t);
            while (entry < l.count && at >= l.entries[entry].start + l.entries[entry].length) ++entry;
            const bool inEntry = entry < l.count && at >= l.entries[entry].start;
            const int from = inEntry ? listedAs[entry] : -1;
            const bool changed = inEntry && (from < 0 || !SameBinding(t.list->items[from], t.loaded->items[entry]));
            if (!changed) {
                ok = ok && PutText(out, chunk + i, 1);
                continue;
            }
            const std::uint64_t offset = at - l.entries[entry].start;
            if (from < 0 || offset > l.entries[entry].equals) continue;
            ok = ok && PutText(out, chunk + i, 1);
            if (offset == l.entries[entry].equals) ok = ok && PutValue(out, t.list->items[from]);
        }
    }
    const bool read = std::ferror(in) == 0;
    std::fclose(in);
    if (ok && at <= l.insertAt) ok = PutAdded(out, t);
    return ok && read ? 1 : 0;
}

const char* FileName(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

void LogKeptBeside(ModuleLog* log, const char* path, const char* why)
{
    LogLine(log, "Bindings: %s could not be written (%s); the changed bindings are saved beside it in %s.new",
            FileName(path), why, FileName(path));
}

void LogLost(ModuleLog* log, const char* path, const char* why)
{
    LogLine(log, "Bindings: %s could not be written (%s), nor %s.new beside it; the changes made in this session are lost",
            FileName(path), why, FileName(path));
}

// The whole list, fresh, only beside the file, which stays as it was.
int SaveBeside(FileSystem& platform, const char* path, const char* section, const BindingList& list, ModuleLog* log,
               const char* why)
{
    const FreshText text{section, &list};
    if (WriteBeside(platform, path, WriteFreshText, &text)) {
        LogKeptBeside(log, path, why);
    } else {
        LogLost(log, path, why);
    }
    return 0;
}

int Report(Replacement answer, const char* path, ModuleLog* log)
{
    if (answer == Replacement::Replaced) return 1;
    if (answer == Replacement::KeptBeside) {
        LogKeptBeside(log, path, "it is read-only, a folder or in use");
    } else {
        LogLost(log, path, "the folder refused a new file");
    }
    return 0;
}

}  // namespace

int SaveBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list,
                     const BindingsFileState& state, ModuleLog* log)
{
    const FreshText fresh{section, &list};
    // A first start's bindings become the user's first file, changed or not:
    // the sample's own text, comments and all, when nothing changed.
    if (state.fromSample != 0 && !platform.FileExists(path)) {
        if (!SameBindings(list, state.loaded)) {
            return Report(ReplaceFileKeeping(platform, path, WriteFreshText, &fresh, false), path, log);
        }
        return Report(ReplaceFileKeeping(platform, path, WriteSampleText, nullptr, false), path, log);
    }
    // Nothing changed: the file stays exactly as the user left it.
    if (SameBindings(list, state.loaded)) return 0;
    if (state.doubtful != 0) {
        char backup[512];
        const int n = std::snprintf(backup, sizeof backup, "%s.bak", path);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof backup) return 0;
        // Without a copy of the user's file nothing replaces it.
        if (platform.FileExists(path) && !platform.CopyFileTo(path, backup)) {
            return SaveBeside(platform, path, section, list, log, "it could not be read or copied");
        }
        return Report(ReplaceFileKeeping(platform, path, WriteFreshText, &fresh, false), path, log);
    }
    if (!platform.FileExists(path)) {
        return Report(ReplaceFileKeeping(platform, path, WriteFreshText, &fresh, false), path, log);
    }

    // The file as it is now must still be the one read at start-up, or the
    // entries would not be where the list says.
    BindingsLayout layout;
    BindingList current{};
    current.capacity = kBindingCapacity;
    BindingsReadReport report{};
    if (ReadBindingsFile(platform, path, section, current, &report, &layout) == 0) {
        return SaveBeside(platform, path, section, list, log, "it could not be read again");
    }
    if (!SameBindings(current, state.loaded) || report.dropped != 0) {
        return SaveBeside(platform, path, section, list, log, "it was changed by someone else while the simulator ran");
    }
    if (report.sectionFound == 0) {
        // Only white space: nothing of the user's to keep.
        return Report(ReplaceFileKeeping(platform, path, WriteFreshText, &fresh, false), path, log);
    }
    const KeptText kept{&platform, path, &layout, &list, &state.loaded};
    return Report(ReplaceFileKeeping(platform, path, WriteKeptText, &kept, true), path, log);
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
