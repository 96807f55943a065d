/*
 * Prepares the simulator's folder and registry for a run and reports which files the run changed.
 * PlaceFiles and SeedRegistry come first, then Snapshot, so that the placed files are not
 * themselves reported as new. PlaceFiles only queues the files to be locked; HoldLockedFiles opens
 * them after the snapshot has read them. ReportChanges scans again and compares with the snapshot.
 * Paths are kept relative to the root, with backslashes, in the maps and in the trace.
 */
#include "scenario/SimFolder.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testhost {

namespace {

// One limit for two uses: files up to and including 65536 bytes are hashed by Scan and have their
// text put into the trace by ReportChanges.
constexpr std::uint64_t kTextLimit = 64 * 1024;

// Binary mode keeps line ends and sizes as they are on disk. A file that cannot be opened reads as
// empty text, so callers that must tell the two apart check first.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Mixes each byte in before multiplying, so the order of the bytes counts. The hashes are compared
// only with others made by this function in the same run.
std::uint64_t Fnv(const std::string& data)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : data) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool MakeFolders(const std::string& path)
{
    // Every folder on the way to the file's own.
    for (std::size_t i = 3; i < path.size(); ++i) {
        // Starting at index 3 skips the drive's "C:\". For "C:\Sim\a\b.txt" this creates "C:\Sim"
        // and "C:\Sim\a". The result is ignored, since a folder that already exists also counts as
        // a failure; a folder that is really missing shows when the file is opened.
        if (path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
    }
    return true;
}

// Bytes are separated by white space: "01 FF" gives 1 and 255. stoul throws on text that is not
// hex.
std::vector<std::uint8_t> HexBytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte) out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

// The text of a file already in the simulator folder (one of the package's).
bool CopiedText(const std::string& root, std::string relative, std::string& text)
{
    for (char& c : relative) {
        if (c == '/') c = '\\';
    }
    const std::string path = root + "\\" + relative;
    // Tells a missing file from an empty one, which ReadWhole alone cannot do.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    text = ReadWhole(path);
    return true;
}

}  // namespace

// Places files in list order, so an entry can copy one placed before it. A failure is traced and
// turns the result false, but the remaining files are still placed.
bool SimFolder::PlaceFiles(const std::vector<PlacedFile>& files, Trace& trace)
{
    bool ok = true;
    for (const PlacedFile& f : files) {
        std::string relative = f.path;
        for (char& c : relative) {
            if (c == '/') c = '\\';
        }
        const std::string path = root_ + "\\" + relative;
        std::string text = f.text;
        if (!f.copyOf.empty() && !CopiedText(root_, f.copyOf, text)) {
            ok = false;
            trace.Event("placeFile", {{"path", relative}, {"copy", f.copyOf}, {"ok", false}});
            continue;
        }
        MakeFolders(path);
        if (f.directory) {
            // Fails when the name is already taken, even by a folder.
            const bool made = CreateDirectoryA(path.c_str(), nullptr) != 0;
            ok = ok && made;
            trace.Event("placeFile", {{"path", relative}, {"ok", made}, {"directory", true}});
            continue;
        }
        // A read-only file left from before could not be opened for writing, so the attribute is
        // cleared first. The call does nothing useful for a new file, and its failure there does
        // not matter.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            ok = false;
            trace.Event("placeFile", {{"path", relative}, {"ok", false}});
            continue;
        }
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        // Has to wait until the text is written and the file closed.
        if (f.readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        if (f.locked) toLock_.push_back(relative);
        Json e = {{"path", relative}, {"ok", true}, {"size", text.size()}, {"readOnly", f.readOnly}};
        if (!f.copyOf.empty()) e["copy"] = f.copyOf;
        trace.Event("placeFile", e);
    }
    return ok;
}

bool SimFolder::HoldLockedFiles(Trace& trace)
{
    bool ok = true;
    for (const std::string& relative : toLock_) {
        const std::string path = root_ + "\\" + relative;
        // No sharing at all: every other open of the file fails while it is held.
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held != INVALID_HANDLE_VALUE) locks_[relative] = held;
        ok = ok && held != INVALID_HANDLE_VALUE;
        trace.Event("lockFile", {{"path", relative}, {"ok", held != INVALID_HANDLE_VALUE}});
    }
    // Emptied so that a second call does not try to open files that are already held.
    toLock_.clear();
    return ok;
}

bool SimFolder::Unlock(const std::string& relative)
{
    // The locks are keyed by the backslash form PlaceFiles queued, so "a/b.cfg" must become
    // "a\b.cfg" to be found. The letter case must match as well.
    std::string key = relative;
    for (char& c : key) {
        if (c == '/') c = '\\';
    }
    auto it = locks_.find(key);
    if (it == locks_.end()) return false;
    CloseHandle(it->second);
    locks_.erase(it);
    return true;
}

void SimFolder::UnlockAll()
{
    for (auto& [path, handle] : locks_) CloseHandle(handle);
    // Forgetting the closed handles makes a second call harmless; the destructor calls this too.
    locks_.clear();
}

bool SimFolder::SeedRegistry(const std::vector<RegistrySeed>& seeds, Trace& trace)
{
    bool ok = true;
    for (const RegistrySeed& s : seeds) {
        HKEY key = nullptr;
        // Opens the key, or creates it with its missing parents. r then carries either this error
        // or that of setting the value, so one check below covers both.
        LONG r = RegCreateKeyExA(HKEY_LOCAL_MACHINE, s.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (r == ERROR_SUCCESS) {
            if (s.type == "dword") {
                const auto word = static_cast<std::uint32_t>(s.number);
                r = RegSetValueExA(key, s.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4);
            } else if (s.type == "qword") {
                r = RegSetValueExA(key, s.name.c_str(), 0, REG_QWORD, reinterpret_cast<const BYTE*>(&s.number), 8);
            } else if (s.type == "binary") {
                const std::vector<std::uint8_t> bytes = HexBytes(s.text);
                r = RegSetValueExA(key, s.name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
            } else {
                // Any other type is written as text. The size counts the closing zero, as REG_SZ
                // data should.
                r = RegSetValueExA(key, s.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(s.text.c_str()),
                                   static_cast<DWORD>(s.text.size() + 1));
            }
            RegCloseKey(key);
        }
        if (r != ERROR_SUCCESS) ok = false;
        Json e = {{"key", s.key}, {"name", s.name}, {"valueType", s.type}, {"ok", r == ERROR_SUCCESS}};
        if (s.freePort) e["freePort"] = s.text;  // this run's own, another in the next
        trace.Event("seedRegistry", e);
    }
    return ok;
}

void SimFolder::Scan(const std::string& relative, std::map<std::string, FileStamp>& out, int depth)
{
    // The root is depth 0, so files up to eight folders down are seen.
    if (depth > 8) return;
    const std::string folder = relative.empty() ? root_ : root_ + "\\" + relative;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Scan(path, out, depth + 1);
            continue;
        }
        FileStamp s;
        s.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        s.written = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
        // Larger files keep hash 0 and are compared by size and write time alone.
        if (s.size <= kTextLimit) s.hash = Fnv(ReadWhole(root_ + "\\" + path));
        out[path] = s;
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

void SimFolder::Snapshot()
{
    // Starts afresh, so a later snapshot replaces the earlier one.
    before_.clear();
    Scan("", before_, 0);
}

// A file still held by HoldLockedFiles cannot be read here and would hash as empty text, so locks
// should be released before this call.
void SimFolder::ReportChanges(Trace& trace)
{
    std::map<std::string, FileStamp> after;
    Scan("", after, 0);
    for (const auto& [path, stamp] : after) {
        auto it = before_.find(path);
        const bool isNew = it == before_.end();
        // All three must match. Rewriting a file with the same bytes still moves its write time,
        // and so counts as changed.
        if (!isNew && it->second.size == stamp.size && it->second.hash == stamp.hash &&
            it->second.written == stamp.written) {
            continue;
        }
        Json e = {{"path", path}, {"status", isNew ? "new" : "changed"}, {"size", stamp.size}};
        if (stamp.size <= kTextLimit) e["text"] = ReadWhole(root_ + "\\" + path);
        trace.Event("file", e);
    }
    // The reverse pass finds files that were in the snapshot and are gone now.
    for (const auto& [path, stamp] : before_) {
        if (after.find(path) == after.end()) trace.Event("file", {{"path", path}, {"status", "removed"}});
    }
}

}  // namespace testhost
