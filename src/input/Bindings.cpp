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
    // What goes when the entry is taken out: its whole line, line end and
    // all, when it stands alone there; else its token only.
    std::uint64_t removeFrom;
    std::uint64_t removeTo;
    bool leaveBlank;  // a blank takes its place, so that the line ends around it stay apart
};

// Where added entries go. The reader takes them only inside the section as it
// sees it: after the header and before the token that ends it (one holding a
// "[", in a comment too, or the header once more). So they go after the line
// of the section's last token, unless the token that ends the section stands
// on that very line: then before that line, or, when the line also holds an
// entry or the header, right after the last of those.
enum class Insertion : std::uint8_t {
    AfterLine,      // insertAt begins a line
    AtEndOfText,    // the text ends on the section's last line, without a line end
    BeforeEnding,   // insertAt is on the ending token's line, before it
};

struct BindingsLayout {
    EntrySpan entries[kBindingCapacity];
    std::int32_t count;
    std::uint64_t insertAt;
    Insertion insertion;
    char lineEnd[3];  // the file's own line end
    bool lineFeedAtInsert;  // the byte at insertAt is a line feed
    // The reader's place among the lines.
    bool lineEndSeen;
    unsigned char previous;
    std::uint64_t lineStart;     // the first byte of the line being read
    bool afterCarriageReturn;    // the line before it ended with a carriage return alone
    std::int32_t tokensOnLine;   // tokens begun on it
    std::int32_t alone;          // the entry alone on that line so far, or -1
    bool lineOpen;               // the section's last token so far is on that line
    std::uint64_t keeperEnd;     // the end of the section's last entry or header
    std::uint64_t tokenLineStart;  // the line of the token being read
    bool tokenFirstOnLine;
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

// A token of the section: the added entries' place moves past its line. An
// entry or the header also marks how far a place on the ending line may go back.
void SectionToken(Reader& r, bool keeper)
{
    if (r.layout == nullptr) return;
    r.layout->lineOpen = true;
    if (keeper) r.layout->keeperEnd = r.tokenStart + r.tokenLength;
}

void SectionEnds(Reader& r)
{
    BindingsLayout* l = r.layout;
    if (l == nullptr || !l->lineOpen) return;
    // On the keeper's own line: just past it and the blank after it, so that
    // a comment between it and the ending token goes on with the ending.
    l->insertAt = l->tokenLineStart > l->keeperEnd ? l->tokenLineStart : l->keeperEnd + 1;
    l->insertion = Insertion::BeforeEnding;
    l->lineOpen = false;
}

void EntryFound(Reader& r, std::uint64_t whole, std::uint32_t equals)
{
    BindingsLayout* l = r.layout;
    if (l == nullptr || l->count >= kBindingCapacity) return;
    const std::uint64_t end = r.tokenStart + whole;
    if (l->tokenFirstOnLine) l->alone = l->count;
    l->entries[l->count++] = EntrySpan{r.tokenStart, whole, equals, r.tokenStart, end, false};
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
    char* t = r.token;
    if (!r.inSection) {
        r.inSection = IsHeader(r, length);
        if (r.inSection) {
            r.report.sectionFound = 1;
            SectionToken(r, true);
        }
        r.tokenLength = 0;
        return;
    }
    if (std::memchr(t, '[', length) != nullptr) {
        // Another section begins: look for our header again.
        r.inSection = false;
        SectionEnds(r);
        r.tokenLength = 0;
        return;
    }
    const void* equals = std::memchr(t, '=', length);
    const bool entry = equals != nullptr && length >= 2 && !(t[0] == '/' && t[1] == '/');
    SectionToken(r, entry);
    r.tokenLength = 0;
    if (!entry) return;
    const auto at = static_cast<std::uint32_t>(static_cast<const char*>(equals) - t);
    if (!ReadEntry(*r.list, t, length, at)) {
        r.report.dropped += 1;
        return;
    }
    EntryFound(r, whole, at);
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
        layout->alone = -1;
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

// The line of an entry alone on it goes whole: up to end (its line end's
// first byte) and its line end of endLength bytes, which ends in a line feed
// unless endsWithReturn. Not so between a carriage return alone and a line
// feed: with the line gone (or only its token), the two could meet as one
// line end, and a line of the user's would go too. There only the token goes,
// and a token that filled its line leaves a blank behind.
void RemoveLine(BindingsLayout& l, std::uint64_t end, std::uint64_t endLength, bool endsWithReturn)
{
    EntrySpan& e = l.entries[l.alone];
    l.alone = -1;
    if (!l.afterCarriageReturn || endsWithReturn || endLength == 0) {
        e.removeFrom = l.lineStart;
        e.removeTo = end + endLength;
        return;
    }
    e.leaveBlank = e.start == l.lineStart && e.start + e.length == end && endLength == 1;
}

// A line ended; next is the first byte of the one after it.
void LineEnded(BindingsLayout& l, std::uint64_t next, std::uint64_t endLength, bool carriageReturnAlone)
{
    if (l.alone >= 0) RemoveLine(l, next - endLength, endLength, carriageReturnAlone);
    l.afterCarriageReturn = carriageReturnAlone;
    if (l.lineOpen) {
        l.insertAt = next;
        l.insertion = Insertion::AfterLine;
        l.lineOpen = false;
        l.lineFeedAtInsert = false;
    }
    l.lineStart = next;
    l.tokensOnLine = 0;
}

void BeginToken(BindingsLayout& l)
{
    l.tokenLineStart = l.lineStart;
    l.tokenFirstOnLine = l.tokensOnLine++ == 0;
    l.alone = -1;  // whatever entry stood alone on this line no longer does
}

// A line ends at a line feed, or at a carriage return not followed by one. The
// file's own line end is its first one's kind.
void LineEndBefore(BindingsLayout& l, unsigned char c, std::uint64_t at)
{
    if (l.previous != '\r' || c == '\n') return;
    if (!l.lineEndSeen) std::memcpy(l.lineEnd, "\r", 2);
    l.lineEndSeen = true;
    LineEnded(l, at, 1, true);
}

void LineEndAt(BindingsLayout& l, unsigned char c, std::uint64_t at)
{
    if (c == '\n') {
        if (!l.lineEndSeen && l.previous != '\r') std::memcpy(l.lineEnd, "\n", 2);
        l.lineEndSeen = true;
        LineEnded(l, at + 1, l.previous == '\r' ? 2 : 1, false);
    }
    l.previous = c;
}

void FinishLines(BindingsLayout& l, std::uint64_t size)
{
    LineEndBefore(l, 0, size);
    if (l.alone >= 0) RemoveLine(l, size, 0, false);  // the last line, without an end
    if (!l.lineOpen) return;
    l.insertAt = size;
    l.insertion = Insertion::AtEndOfText;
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
        if (r.layout != nullptr) {
            LineEndBefore(*r.layout, c, base + i);
            if (base + i == r.layout->insertAt) r.layout->lineFeedAtInsert = c == '\n';
        }
        if (c == 0) r.report.notSingleByte = 1;
        if (!IsWhiteSpace(c)) r.report.nonBlank = 1;
        if (IsWhiteSpace(c)) {
            if (r.tokenLength > 0) EndToken(r);
        } else {
            if (r.tokenLength++ == 0) {
                r.tokenStart = base + i;
                if (r.layout != nullptr) BeginToken(*r.layout);
            }
            if (r.length < kBindingTokenLimit) r.token[r.length++] = static_cast<char>(c);
        }
        if (r.layout != nullptr) LineEndAt(*r.layout, c, base + i);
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

namespace {

void ParseText(const char* text, std::size_t size, const char* section, BindingList& list, BindingsReadReport* report,
               BindingsLayout* layout)
{
    Reader r;
    BeginReading(r, section, list, layout);
    Feed(r, text, size);
    FinishReading(r, report);
}

}  // namespace

void ParseBindings(const char* text, std::size_t size, const char* section, BindingList& list,
                   BindingsReadReport* report)
{
    ParseText(text, size, section, list, report, nullptr);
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

// The text the layout was read from, passed over front to back: the user's
// file, or the sample's text in memory.
struct KeptSource {
    std::FILE* file;  // nullptr: the text below
    const char* text;
    std::uint64_t size;
    std::uint64_t at;  // bytes behind us
};

// What has been written, as far as the added entries care: the last byte.
struct KeptOutput {
    std::FILE* file;
    unsigned char last;
};

constexpr std::uint64_t kToTheEnd = ~std::uint64_t{0};

bool Put(KeptOutput& out, const char* bytes, std::size_t size)
{
    if (size == 0) return true;
    out.last = static_cast<unsigned char>(bytes[size - 1]);
    return std::fwrite(bytes, 1, size, out.file) == size;
}

// The source up to byte `to` (or its end), copied to out, or passed over without one.
bool Advance(KeptSource& source, KeptOutput* out, std::uint64_t to)
{
    char chunk[4096];
    while (source.at < to) {
        const std::uint64_t left = to - source.at;
        const std::size_t want = left < sizeof chunk ? static_cast<std::size_t>(left) : sizeof chunk;
        const char* bytes = chunk;
        std::size_t got = 0;
        if (source.file != nullptr) {
            got = std::fread(chunk, 1, want, source.file);
        } else if (source.at < source.size) {
            bytes = source.text + source.at;
            got = source.size - source.at < want ? static_cast<std::size_t>(source.size - source.at) : want;
        }
        if (got == 0) return to == kToTheEnd && (source.file == nullptr || std::ferror(source.file) == 0);
        if (out != nullptr && !Put(*out, bytes, got)) return false;
        source.at += got;
    }
    return true;
}

// The user's text with only the module's changes: each changed entry's token
// keeps its own name (and whatever stood before its "="), takes the new value
// and loses the rest of the token; an entry no longer in the list loses its
// token, or its line when it stood alone there; every other byte stays where
// it was. Added entries go, one a line, where the layout says.
struct KeptText {
    KeptSource source;
    const BindingsLayout* layout;
    const BindingList* list;
    const BindingList* loaded;
};

// Each entry of the text: the binding now in the list that came from it, or
// -1 when it has been taken out since.
void ListedAs(const KeptText& t, int* listedAs)
{
    for (int e = 0; e < kBindingCapacity; ++e) listedAs[e] = -1;
    const int listed = BindingCount(*t.list);
    const int loaded = BindingCount(*t.loaded) < t.layout->count ? BindingCount(*t.loaded) : t.layout->count;
    for (int i = 0; i < listed; ++i) {
        const int e = t.list->items[i].fileEntry - 1;
        if (e >= 0 && e < loaded && listedAs[e] < 0) listedAs[e] = i;
    }
}

bool IsAdded(const KeyBinding& b, int index, const int* listedAs)
{
    const int e = b.fileEntry - 1;
    return e < 0 || e >= kBindingCapacity || listedAs[e] != index;
}

// The value part of the entry's written form: what follows its "=".
bool PutValue(KeptOutput& out, const KeyBinding& binding)
{
    char line[160];
    const std::uint32_t n = FormatBinding(binding, line, sizeof line);
    const char* equals = static_cast<const char*>(std::memchr(line, '=', n));
    if (equals == nullptr) return false;
    return Put(out, equals + 1, n - static_cast<std::uint32_t>(equals + 1 - line));
}

bool PutEntry(KeptSource& source, KeptOutput& out, const EntrySpan& span, const KeyBinding* now,
              const KeyBinding& then)
{
    if (now == nullptr) {
        return Advance(source, &out, span.removeFrom) && (!span.leaveBlank || Put(out, " ", 1)) &&
               Advance(source, nullptr, span.removeTo);
    }
    if (SameBinding(*now, then)) return true;  // copied with what follows it
    return Advance(source, &out, span.start + span.equals + 1) && PutValue(out, *now) &&
           Advance(source, nullptr, span.start + span.length);
}

bool PutAdded(KeptOutput& out, const KeptText& t, const int* listedAs)
{
    const BindingsLayout& l = *t.layout;
    // A carriage return alone would meet a line feed right after the added
    // lines as one line end: the last added line would take the next one's.
    const bool joins = l.lineFeedAtInsert && std::strcmp(l.lineEnd, "\r") == 0;
    const char* lineEnd = joins ? "\r\n" : l.lineEnd;
    const std::size_t endLength = std::strlen(lineEnd);
    bool first = true;
    for (int i = 0; i < BindingCount(*t.list); ++i) {
        const KeyBinding& b = t.list->items[i];
        if (!IsAdded(b, i, listedAs)) continue;
        // The text's last line has no end yet (unless it was taken out with its entry).
        const bool open = out.last != '\n' && out.last != '\r';
        if (first && l.insertion == Insertion::AtEndOfText && open && !Put(out, lineEnd, endLength)) return false;
        first = false;
        char line[160];
        const std::uint32_t n = FormatBinding(b, line, sizeof line);
        if (!Put(out, line, n) || !Put(out, lineEnd, endLength)) return false;
    }
    return true;
}

int WriteKeptText(std::FILE* file, const void* context)
{
    const KeptText& t = *static_cast<const KeptText*>(context);
    const BindingsLayout& l = *t.layout;
    KeptSource source = t.source;
    KeptOutput out{file, 0};
    int listedAs[kBindingCapacity];
    ListedAs(t, listedAs);
    bool ok = true;
    for (int e = 0; ok && e < l.count && e < BindingCount(*t.loaded); ++e) {
        const KeyBinding* now = listedAs[e] >= 0 ? &t.list->items[listedAs[e]] : nullptr;
        ok = PutEntry(source, out, l.entries[e], now, t.loaded->items[e]);
    }
    return ok && Advance(source, &out, l.insertAt) && PutAdded(out, t, listedAs) && Advance(source, &out, kToTheEnd)
               ? 1
               : 0;
}

// The kept text over the user's file, opened for the writing's time.
struct KeptFile {
    FileSystem* platform;
    const char* path;
    KeptText text;
};

int WriteKeptFile(std::FILE* file, const void* context)
{
    const KeptFile& f = *static_cast<const KeptFile*>(context);
    KeptText t = f.text;
    t.source.file = f.platform->OpenFile(f.path, "rb");
    if (t.source.file == nullptr) return 0;
    const int written = WriteKeptText(file, &t);
    std::fclose(t.source.file);
    return written;
}

void LogKeptBeside(ModuleLog* log, const char* path, const char* why, const ReplacementReport& report)
{
    LogLine(log, "Bindings: %s could not be written (%s); the changed bindings are saved beside it in %s",
            FileNameOf(path), why, FileNameOf(report.besideName));
}

void LogLost(ModuleLog* log, const char* path, const char* why, const char* besideWhy)
{
    if (besideWhy == nullptr) {
        LogLine(log, "Bindings: %s could not be written (%s); the changes made in this session are lost",
                FileNameOf(path), why);
        return;
    }
    LogLine(log, "Bindings: %s could not be written (%s), nor kept beside it (%s); the changes made in this session are lost",
            FileNameOf(path), why, besideWhy);
}

// The whole list, fresh, only beside the file, which stays as it was.
int SaveBeside(FileSystem& platform, const char* path, const char* section, const BindingList& list, ModuleLog* log,
               const char* why)
{
    const FreshText text{section, &list};
    ReplacementReport report{};
    if (WriteBeside(platform, path, WriteFreshText, &text, &report) == Replacement::KeptBeside) {
        LogKeptBeside(log, path, why, report);
    } else {
        LogLost(log, path, why, report.why);
    }
    return 0;
}

int Save(FileSystem& platform, const char* path, FileWriter write, const void* context, bool binary, ModuleLog* log)
{
    ReplacementReport report{};
    const Replacement answer = ReplaceFileKeeping(platform, path, write, context, binary, &report);
    constexpr const char* kNotReplaced = "it is read-only, a folder or in use";
    switch (answer) {
    case Replacement::Replaced: return 1;
    case Replacement::KeptBeside: LogKeptBeside(log, path, kNotReplaced, report); return 0;
    case Replacement::NotKept: LogLost(log, path, kNotReplaced, report.why); return 0;
    case Replacement::NoTemporary:
    case Replacement::NotWritten: break;
    }
    LogLost(log, path, report.why, nullptr);
    return 0;
}

// A change an earlier session could not save is the user's to look at:
// nothing writes over it, and the log says it is still there.
void NoteEarlierBeside(FileSystem& platform, const char* path, ModuleLog* log)
{
    char beside[kReplacementPathSize];
    const int n = std::snprintf(beside, sizeof beside, "%s.new", path);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof beside || !platform.FileExists(beside)) return;
    LogLine(log, "Bindings: %s, a change an earlier session could not save, is kept as it is", FileNameOf(beside));
}

// A first start's list over the sample's own text, comments and all.
int SaveOverSample(FileSystem& platform, const char* path, const char* section, const BindingList& list,
                   const BindingsFileState& state, ModuleLog* log)
{
    BindingsLayout layout;
    BindingList sample{};
    sample.capacity = kBindingCapacity;
    ParseText(kSampleBindingsText, kSampleBindingsSize, section, sample, nullptr, &layout);
    const KeptText kept{{nullptr, kSampleBindingsText, kSampleBindingsSize, 0}, &layout, &list, &state.loaded};
    // In text mode, as the sample itself is written: the platform's own line ends.
    return Save(platform, path, WriteKeptText, &kept, false, log);
}

}  // namespace

int SaveBindingsFile(FileSystem& platform, const char* path, const char* section, const BindingList& list,
                     const BindingsFileState& state, ModuleLog* log)
{
    const FreshText fresh{section, &list};
    const bool unchanged = SameBindings(list, state.loaded);
    // A first start's bindings become the user's first file, changed or not.
    const bool first = state.fromSample != 0 && !platform.FileExists(path);
    if (first && unchanged) return Save(platform, path, WriteSampleText, nullptr, false, log);
    // Nothing changed: the file stays exactly as the user left it.
    if (unchanged) return 0;
    NoteEarlierBeside(platform, path, log);
    if (first) return SaveOverSample(platform, path, section, list, state, log);
    if (state.doubtful != 0) {
        char backup[kReplacementPathSize];
        const int n = std::snprintf(backup, sizeof backup, "%s.bak", path);
        if (n < 0 || static_cast<std::size_t>(n) >= sizeof backup) return 0;
        // Without a copy of the user's file nothing replaces it.
        if (platform.FileExists(path) && !platform.CopyFileTo(path, backup)) {
            return SaveBeside(platform, path, section, list, log, "it could not be read or copied");
        }
        return Save(platform, path, WriteFreshText, &fresh, false, log);
    }
    if (!platform.FileExists(path)) return Save(platform, path, WriteFreshText, &fresh, false, log);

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
        return Save(platform, path, WriteFreshText, &fresh, false, log);
    }
    const KeptFile kept{&platform, path, {{nullptr, nullptr, 0, 0}, &layout, &list, &state.loaded}};
    return Save(platform, path, WriteKeptFile, &kept, true, log);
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
