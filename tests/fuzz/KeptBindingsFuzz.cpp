// Random edits, as the key dialog makes them (a key changed, a binding cleared,
// held or not, taken out, added), over an arbitrary bindings file, saved by the
// line-keeping writer at unload. The next start must read back exactly the
// bindings written, in their order; and where the user's file was kept, every
// token that is no binding of the section stays, in its order, and every
// line holding no binding and no header stays whole.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "input/Bindings.h"
#include "input/CommandTable.h"
#include "settings/ModuleLog.h"
#include "simhost/SimHost.h"
#include "ui/KeyDialogs.h"

using namespace orbisight;

namespace {

const char* const kPath = "C:\\Sim\\Orbisight2004.cfg";
const char* const kLogPath = "C:\\Sim\\Orbisight.log";

sim::SimPlatform& Files()
{
    static sim::SimPlatform* files = [] {
        auto* p = new sim::SimPlatform;
        p->UseTemporaryFolder();
        return p;
    }();
    return *files;
}

bool IsWhite(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The file's tokens as the reader sees them, each marked as an entry of the
// section or not, and the lines holding neither an entry nor the header.
struct Model {
    std::vector<std::string> others;  // tokens that are not entries of the section, in order
    std::vector<std::string> plainLines;
};

bool IsHeader(const std::string& t)
{
    if (t.size() != 10) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != "[KEYBOARD]"[i]) return false;
    }
    return true;
}

Model Look(const std::string& whole)
{
    Model m;
    const std::string text = whole.compare(0, 3, "\xEF\xBB\xBF") == 0 ? whole.substr(3) : whole;
    bool inSection = false;
    std::string line;
    bool lineKept = true;
    std::string token;
    auto endToken = [&] {
        if (token.empty()) return;
        const std::string kept = token.substr(0, kBindingTokenLimit);  // what the reader looks at
        bool entry = false;
        if (!inSection) {
            inSection = IsHeader(kept);
            if (inSection) lineKept = false;
        } else if (kept.find('[') != std::string::npos) {
            inSection = false;
        } else {
            entry = kept.find('=') != std::string::npos && kept.size() >= 2 && kept.compare(0, 2, "//") != 0;
        }
        if (entry) {
            lineKept = false;
        } else {
            m.others.push_back(token);
        }
        token.clear();
    };
    auto endLine = [&] {
        if (lineKept) m.plainLines.push_back(line);
        line.clear();
        lineKept = true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsWhite(c)) {
            endToken();
        } else {
            token += static_cast<char>(c);
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            endLine();
        } else if (c != '\r') {
            line += static_cast<char>(c);
        }
    }
    endToken();
    if (!line.empty()) endLine();
    return m;
}

// Whether every line of want appears in got, in order.
bool LinesKept(const std::vector<std::string>& want, const std::vector<std::string>& got)
{
    std::size_t at = 0;
    for (const std::string& line : want) {
        while (at < got.size() && got[at] != line) ++at;
        if (at == got.size()) {
            std::fprintf(stderr, "line lost: \"%s\"\n", line.c_str());
            return false;
        }
        ++at;
    }
    return true;
}

void Edit(fuzz::Input& in, BindingList& list)
{
    const int edits = in.Take<std::uint8_t>() % 12;
    for (int n = 0; n < edits; ++n) {
        const auto op = in.Take<std::uint8_t>();
        const auto which = in.Take<std::uint8_t>();
        const auto code = in.Take<std::int16_t>();
        const int count = BindingCount(list);
        KeyBinding* b = count > 0 ? &list.items[which % count] : nullptr;
        switch (op % 5) {
        case 0:  // Modify: a new input and modifiers; the rest stays
            if (b != nullptr) {
                b->code = code;
                b->flags = (op >> 4) & 7u;
            }
            break;
        case 1:  // Clear
            if (b != nullptr) {
                b->code = 0;
                b->flags = 0;
                b->doubleAction = 0;
            }
            break;
        case 2:  // Double
            if (b != nullptr) b->doubleAction = b->doubleAction != 0 ? 0 : 1;
            break;
        case 3:  // Delete
            if (count > 0) RemoveBinding(list, which % count);
            break;
        default:  // Add: a command from the table on the captured input
            if (count < kBindingCapacity) {
                KeyBinding added{};
                std::snprintf(added.command, sizeof added.command, "%s", commandTable[which % kCommandCount].name);
                added.code = code;
                added.flags = (op >> 4) & 7u;
                list.items[count] = added;
                list.count = count + 1;
            }
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    static BindingList list, again;
    static BindingsFileState state;
    sim::SimPlatform& files = Files();
    files.replacedFiles.clear();  // a list that grew every run would have the leak check run every time
    for (const char* leftover : {".new", ".new2", ".bak", ".tmp"}) files.RemoveFile((std::string(kPath) + leftover).c_str());
    // The module's log says why a save failed: a finding that is the file
    // system's own (a full disk, say) shows as such and not as the writer's.
    files.RemoveFile(kLogPath);
    ModuleLog log{&files, &files, {}, 0, 0};
    std::snprintf(log.path, sizeof log.path, "%s", kLogPath);

    std::string head = in.Text(1 + 4 * 11);
    std::size_t textSize = size - head.size();
    const std::uint8_t* textBytes = in.Bytes(textSize);
    const std::string text(reinterpret_cast<const char*>(textBytes), textSize);
    files.SetFileText(kPath, text);

    LoadBindingsFile(files, kPath, "Keyboard", list, state);
    fuzz::Input edits(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
    Edit(edits, list);
    const bool changed = !SameBindings(list, state.loaded);
    const int saved = SaveBindingsFile(files, kPath, "Keyboard", list, state, &log);
    if (!changed) {
        if (files.FileText(kPath) != text) fuzz::Fail("a file without a change was written");
        return 0;
    }
    if (saved != 1) {
        std::fprintf(stderr, "log:\n%s\n", files.FileText(kLogPath).c_str());
        fuzz::Fail("a change could not be saved to a plain file");
    }

    const std::string written = files.FileText(kPath);
    BindingsFileState readState{};
    LoadBindingsFile(files, kPath, "Keyboard", again, readState);
    if (!SameBindings(list, again) || BindingCount(list) != BindingCount(again)) {
        std::fprintf(stderr, "written:\n%s\n", written.c_str());
        fuzz::Fail("the next start reads other bindings than the ones written");
    }

    // The user's own text, where the writer kept it (and no copy was made).
    BindingsReadReport report{};
    BindingList scratch{};
    scratch.capacity = kBindingCapacity;
    ParseBindings(text.data(), text.size(), "Keyboard", scratch, &report);
    if (state.doubtful != 0 || report.sectionFound == 0) return 0;
    const Model before = Look(text);
    const Model after = Look(written);
    if (before.others != after.others) {
        std::fprintf(stderr, "written:\n%s\n", written.c_str());
        fuzz::Fail("a token of the user's that is no binding changed");
    }
    if (!LinesKept(before.plainLines, after.plainLines)) {
        std::fprintf(stderr, "written:\n%s\n", written.c_str());
        fuzz::Fail("a line of the user's is not kept whole");
    }
    return 0;
}
