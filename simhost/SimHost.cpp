/*
 * Plays the simulator process and the system around it for native tests: a 32-bit address space of
 * mapped blocks, callable functions, windows and hooks, files, a registry, file dialogs and
 * scripted random numbers. The fakes answer from containers and flags that a test sets beforehand,
 * and they count or record much of what is asked of them. Files are real ones, kept under
 * fileRoot, with LocalPath turning a Windows path into a place there. SimHost joins the fakes to
 * one module, so that the module's calls through its ports end here.
 */
#include "simhost/SimHost.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orbisight::sim {

// Maps a zeroed block and returns its base, or 0 if it is empty, runs past 4 GiB or overlaps
// another.
HostAddress SimMemory::Map(HostAddress base, std::uint32_t size, Access access)
{
    // In 64 bits, so that the end can be compared: 0xFFFFF000 plus 0x1000 is exactly 0x100000000
    // and still allowed, where 32 bits would give 0.
    const std::uint64_t end = static_cast<std::uint64_t>(base) + size;
    if (size == 0 || end > 0x100000000ull) return 0;
    // Blocks never overlap, so checking the two neighbours is enough. Beside a block of 0x100
    // bytes at 0x1000, a base of 0x10FF is refused and 0x1100 is accepted.
    auto next = blocks_.lower_bound(base);
    if (next != blocks_.end() && next->first < end) return 0;
    if (next != blocks_.begin()) {
        auto previous = std::prev(next);
        if (static_cast<std::uint64_t>(previous->first) + previous->second.bytes.size() > base) return 0;
    }
    blocks_[base] = Block{std::vector<std::uint8_t>(size, 0), access};
    return base;
}

void SimMemory::Unmap(HostAddress base)
{
    // These point at entries of blocks_, and the erased one would be left dangling. All are
    // cleared, not just that one, because Find stops at the first null.
    for (auto& recent : recent_) recent = nullptr;
    blocks_.erase(base);
}

bool SimMemory::SetAccess(HostAddress base, Access access)
{
    // Takes the block's start; an address inside a block is not found.
    auto it = blocks_.find(base);
    if (it == blocks_.end()) return false;
    it->second.access = access;
    return true;
}

HostAddress SimMemory::MapString(HostAddress base, const std::string& text)
{
    if (Map(base, static_cast<std::uint32_t>(text.size() + 1)) == 0) return 0;
    // Poke, so that setting up a string neither depends on the block's access nor counts in
    // writes.
    Poke(base, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    return base;
}

// Finds the one block that holds the whole range and sets *at to its first byte. A range across
// two adjoining blocks is not found. Access is left to the callers, who treat it differently.
SimMemory::Block* SimMemory::Find(HostAddress address, std::uint32_t size, std::uint8_t** at)
{
    // A 32-bit address space ends at 4 GiB: a range that would run past it
    // wraps to address 0 in the host, whatever block is mapped at its start.
    if (static_cast<std::uint64_t>(address) + size > 0x100000000ull) return nullptr;
    // Accesses come in runs over a few records (a list walk goes from an item
    // to its table, its data, its state): try the blocks found last first.
    // The most recent first; a block found moves to the front.
    for (int i = 0; i < kRecentBlocks && recent_[i] != nullptr; ++i) {
        auto* recent = recent_[i];
        if (address < recent->first) continue;
        const std::uint64_t offset = static_cast<std::uint64_t>(address) - recent->first;
        if (offset + size > recent->second.bytes.size()) continue;
        // Moves the entries before i one place back, over slot i: with A, B, C and a hit on C the
        // order becomes C, A, B. The ranges overlap, so the copy has to run from the back.
        std::copy_backward(recent_, recent_ + i, recent_ + i + 1);
        recent_[0] = recent;
        *at = recent->second.bytes.data() + offset;
        return &recent->second;
    }
    // The first block starting above the address; the one before it is the only one that can hold
    // the address, and begin() means there is none.
    auto it = blocks_.upper_bound(address);
    if (it == blocks_.begin()) return nullptr;
    --it;
    const std::uint64_t offset = static_cast<std::uint64_t>(address) - it->first;
    if (offset + size > it->second.bytes.size()) return nullptr;
    // The last entry drops off to make room. The block is not in the list yet, or the loop above
    // would have returned it, so no entry appears twice.
    std::copy_backward(recent_, recent_ + kRecentBlocks - 1, recent_ + kRecentBlocks);
    recent_[0] = &*it;
    *at = it->second.bytes.data() + offset;
    return &it->second;
}

bool SimMemory::IsReadable(HostAddress address, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    // Address 0 is refused whatever is mapped there. An empty range is asked as one byte, since
    // Find accepts a size of 0 just past a block's end: 0x1100 for 0x100 bytes at 0x1000.
    const Block* block = address == 0 ? nullptr : Find(address, size == 0 ? 1 : size, &at);
    return block != nullptr && block->access != Access::None;
}

bool SimMemory::IsWritable(HostAddress address, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    const Block* block = address == 0 ? nullptr : Find(address, size == 0 ? 1 : size, &at);
    return block != nullptr && block->access == Access::ReadWrite;
}

// Tells two failures apart: an unmapped range counts as a fault and leaves its address in
// lastFault, while a block without access counts as refused. In both cases out stays untouched.
bool SimMemory::Read(HostAddress address, void* out, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    const Block* block = Find(address, size, &at);
    if (block == nullptr) {
        ++faults;
        lastFault = address;
        return false;
    }
    if (block->access == Access::None) {
        ++refused;
        return false;
    }
    if (size != 0) std::memcpy(out, at, size);
    return true;
}

bool SimMemory::Write(HostAddress address, const void* data, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    const Block* block = Find(address, size, &at);
    if (block == nullptr) {
        ++faults;
        lastFault = address;
        return false;
    }
    if (block->access != Access::ReadWrite) {
        ++refused;
        return false;
    }
    ++writes;
    // Called before the copy, while at still holds the old bytes, so the callback can compare old
    // and new. It must not unmap this block, as at is used again below.
    if (onWrite) onWrite(address, static_cast<const std::uint8_t*>(data), at, size);
    if (size != 0) std::memcpy(at, data, size);
    return true;
}

// The test's own view: it reads a block whatever its access and leaves the fault and refusal
// counts alone.
bool SimMemory::Peek(HostAddress address, void* out, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    if (Find(address, size, &at) == nullptr) return false;
    if (size != 0) std::memcpy(out, at, size);
    return true;
}

// Writes into read-only and inaccessible blocks too, without calling onWrite or adding to writes.
bool SimMemory::Poke(HostAddress address, const void* data, std::uint32_t size)
{
    std::uint8_t* at = nullptr;
    if (Find(address, size, &at) == nullptr) return false;
    if (size != 0) std::memcpy(at, data, size);
    return true;
}

void SimServices::ReadVariable(SimVariable& variable)
{
    if (recordReads) tokensRead.push_back(variable.token);
    auto it = values.find(variable.token);
    // An unknown token leaves the variable's value as the caller had it.
    if (it != values.end()) variable.value = it->second;
}

void SimServices::SendKeyEvent(std::uint32_t event, std::uint32_t parameter)
{
    keyEvents.emplace_back(event, parameter);
}

namespace {

// "module!export" with the module's name in lower case, as the exports are
// kept; compared in place, since the module asks in its frames, which take no memory.
bool NamesExport(const std::string& key, const char* moduleName, const char* exportName)
{
    const char* k = key.c_str();
    for (; *moduleName != '\0'; ++moduleName, ++k) {
        // A key shorter than the module's name ends here, as its final zero differs from the
        // letter asked for. The cast to unsigned char is needed because tolower is undefined for
        // negative values.
        if (*k != static_cast<char>(std::tolower(static_cast<unsigned char>(*moduleName)))) return false;
    }
    // The '!' makes the module's name match as a whole: "SIM.DLL" with "Run" finds "sim.dll!Run",
    // while "SIM" does not. The export's name is compared with its case.
    return *k == '!' && std::strcmp(k + 1, exportName) == 0;
}

}  // namespace

HostAddress SimServices::FindExport(const char* moduleName, const char* exportName)
{
    for (const auto& [key, address] : exports) {
        if (NamesExport(key, moduleName, exportName)) return address;
    }
    return 0;
}

std::uint32_t SimServices::Call(HostAddress function, HostAddress object, std::uint32_t argument, int arguments)
{
    ++calls;
    auto it = functions.find(function);
    if (it == functions.end()) {
        // In the host this is a jump into whatever lies there.
        ++badCalls;
        // The caller sees an ordinary 0, so a test has to look at badCalls to notice.
        return 0;
    }
    return it->second(object, argument, arguments);
}

// The last number counts the values really passed, the object included, so that a registered
// function can tell a missing argument from one that is 0.
std::uint32_t SimServices::CallFunction(HostAddress function) { return Call(function, 0, 0, 0); }
std::uint32_t SimServices::CallMember(HostAddress function, HostAddress object) { return Call(function, object, 0, 1); }
std::uint32_t SimServices::CallMember(HostAddress function, HostAddress object, std::uint32_t argument)
{
    return Call(function, object, argument, 2);
}

std::uint32_t SimPlatform::ModuleFileName(char* buffer, std::uint32_t size)
{
    std::snprintf(buffer, size, "%s", modulePath.c_str());
    // A path that was cut returns the full buffer size, as GetModuleFileName does: 10 characters
    // into a buffer of 8 store 7 and a zero, and return 8.
    return static_cast<std::uint32_t>(std::min<std::size_t>(modulePath.size(), size));
}

WindowHandle SimPlatform::FindTopLevelWindow(const char* className)
{
    auto it = windows.find(className);
    return it == windows.end() ? 0 : it->second;
}

void SimPlatform::ShowMessage(const char* text) { messages.emplace_back(text); }

HookHandle SimPlatform::InstallHook(HookKind kind, std::uint32_t)
{
    const int index = kind == HookKind::CallWndProc ? 0 : 1;
    if (hookFails[index]) return 0;
    // The handle tells the kind: 0x500 for CallWndProc, 0x501 for the other. A failed install
    // returns 0 and is not recorded.
    const HookHandle handle = 0x500 + static_cast<HookHandle>(index);
    installedHooks.push_back(handle);
    return handle;
}

void SimPlatform::RemoveHook(HookHandle hook) { removedHooks.push_back(hook); }

std::intptr_t SimPlatform::CallNextHook(HookHandle, int, std::uintptr_t, std::intptr_t)
{
    ++nextHookCalls;
    return nextHookResult;
}

std::uint32_t SimPlatform::WindowClassName(WindowHandle window, char* buffer, std::uint32_t size)
{
    if (size == 0) return 0;
    buffer[0] = '\0';
    auto it = windowClasses.find(window);
    if (it == windowClasses.end()) return 0;
    std::snprintf(buffer, size, "%s", it->second.c_str());
    // Here a cut name returns what was stored, as GetClassName does: 10 characters into a buffer
    // of 8 return 7, not 8.
    return static_cast<std::uint32_t>(std::min<std::size_t>(it->second.size(), size - 1));
}

void SimPlatform::CaptureMouse(WindowHandle window)
{
    capture = window;
    ++captureCalls;
}

void SimPlatform::ReleaseMouse()
{
    capture = 0;
    ++releaseCalls;
}

bool SimPlatform::PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam)
{
    posted.push_back({window, message, wParam, lParam});
    return true;
}

bool SimPlatform::CursorPosition(std::int32_t* x, std::int32_t* y)
{
    *x = cursor[0];
    *y = cursor[1];
    return true;
}

bool SimPlatform::CursorInClientArea(WindowHandle window, ClientCursor* out)
{
    if (window == 0 || !clientCursorReadable) return false;
    // Counts just the reads that succeed.
    ++clientCursorReads;
    *out = clientCursor;
    return true;
}

SimPlatform::~SimPlatform()
{
    // A fileRoot that the test set itself is left in place. The error code keeps remove_all from
    // throwing out of the destructor.
    if (ownsRoot_) {
        std::error_code ignored;
        std::filesystem::remove_all(fileRoot, ignored);
    }
}

void SimPlatform::UseTemporaryFolder()
{
    // A fresh folder of our own; the clock and this object's address keep
    // parallel test processes apart.
    static unsigned counter = 0;
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "simhost-" + std::to_string(stamp) + "-" +
                                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + std::to_string(counter++);
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        // True only for a folder newly made; one that already exists gives false, and the next
        // attempt has another counter in its name. After 100 failures fileRoot stays as it was.
        if (std::filesystem::create_directory(folder, error)) {
            fileRoot = folder.string();
            ownsRoot_ = true;
            return;
        }
    }
}

// The drive letter becomes a folder: under the root /tmp/t, "C:\Sim\a.txt" is /tmp/t/C/Sim/a.txt.
// Letters keep their case.
std::string SimPlatform::LocalPath(const std::string& windowsPath) const
{
    std::string local = fileRoot + "/";
    for (char c : windowsPath) {
        if (c == ':') continue;
        local += c == '\\' ? '/' : c;
    }
    return local;
}

bool SimPlatform::InReadOnlyFolder(const std::string& windowsPath) const
{
    // Looks at the direct parent alone, spelled exactly as in the set: "C:\Sim\a.txt" asks for
    // "C:\Sim", and a folder below a read-only one is not covered.
    const std::size_t slash = windowsPath.rfind('\\');
    return slash != std::string::npos && readOnlyFolders.count(windowsPath.substr(0, slash)) != 0;
}

std::FILE* SimPlatform::OpenFile(const char* path, const char* mode)
{
    // Without a root there is no disk at all. Locked files are matched by the Windows path as the
    // caller spells it.
    if (fileRoot.empty() || lockedFiles.count(path) != 0) return nullptr;
    const std::string local = LocalPath(path);
    if (mode[0] == 'w' || mode[0] == 'a') {
        if (InReadOnlyFolder(path)) return nullptr;
        std::error_code ignored;
        // Made on the way, so a test need not prepare the folders of files that the module writes.
        std::filesystem::create_directories(std::filesystem::path(local).parent_path(), ignored);
    }
    if (mode[0] == 'w') {
        if (diskFull) {
            // The name exists, as on a full disk, but nothing written reaches it.
            std::fclose(std::fopen(local.c_str(), "w"));
            // Opening succeeds; the error comes when the data leaves the stream's buffer, so a
            // short text may fail only at fflush or fclose.
            return std::fopen("/dev/full", "w");
        }
    }
    return std::fopen(local.c_str(), mode);
}

bool SimPlatform::FileExists(const char* path)
{
    if (fileRoot.empty()) return false;
    std::error_code ignored;
    return std::filesystem::exists(LocalPath(path), ignored);
}

bool SimPlatform::CopyFileTo(const char* source, const char* target)
{
    if (fileRoot.empty() || refuseCopy || lockedFiles.count(source) != 0 || InReadOnlyFolder(target)) return false;
    std::error_code failed;
    // Replaces an existing target, which would otherwise be an error. The target's folder is not
    // made here and has to exist.
    std::filesystem::copy_file(LocalPath(source), LocalPath(target), std::filesystem::copy_options::overwrite_existing,
                               failed);
    return !failed;
}

bool SimPlatform::ReplaceFileWith(const char* target, const char* replacement)
{
    if (fileRoot.empty() || InReadOnlyFolder(target) || InReadOnlyFolder(replacement)) return false;
    // Bites only over an existing target, so a first save still goes through.
    if (refuseReplace && FileExists(target)) return false;
    // As the platform's replacement does, also over an existing target (a
    // plain rename does not do that under Windows).
    std::error_code error;
    std::filesystem::rename(LocalPath(replacement), LocalPath(target), error);
    if (error) return false;
    // Recorded after the rename has succeeded, so refused and failed attempts do not appear.
    replacedFiles.emplace_back(target);
    return true;
}

void SimPlatform::RemoveFile(const char* path)
{
    if (!fileRoot.empty() && !InReadOnlyFolder(path)) std::remove(LocalPath(path).c_str());
}

std::uint32_t SimPlatform::UserDataFolder(char* buffer, std::uint32_t size)
{
    if (size == 0) return 0;
    // A path that does not fit gives an empty text and 0, never a cut path: 10 characters need a
    // size of at least 11.
    if (userDataFolder.empty() || userDataFolder.size() >= size) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, userDataFolder.c_str(), userDataFolder.size() + 1);
    return static_cast<std::uint32_t>(userDataFolder.size());
}

bool SimPlatform::MakeFolder(const char* path)
{
    if (fileRoot.empty() || InReadOnlyFolder(path)) return false;
    std::error_code ignored;
    std::filesystem::create_directories(LocalPath(path), ignored);
    // Asked separately because create_directories returns false for a folder that already exists,
    // which counts as success here.
    return std::filesystem::is_directory(LocalPath(path), ignored);
}

std::uint32_t SimPlatform::ListFiles(const char* folder, const char* extension, char (*names)[64],
                                     std::uint32_t capacity)
{
    ++listings;
    if (fileRoot.empty()) return 0;
    std::error_code error;
    std::uint32_t count = 0;
    const std::string tail = extension;
    // A folder that cannot be opened sets error at once and gives 0. The names come in the file
    // system's order, unsorted, and stop at capacity.
    for (auto it = std::filesystem::directory_iterator(LocalPath(folder), error);
         !error && it != std::filesystem::directory_iterator() && count < capacity; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // A name must fit its 64 bytes with the final zero, so 63 characters are the longest;
        // longer ones are passed over, not cut. The extension is compared as an ending, with its
        // case: ".wav" does not take "a.WAV".
        if (!it->is_regular_file() || name.size() >= sizeof names[0] || name.size() < tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
            continue;
        }
        std::memcpy(names[count], name.c_str(), name.size() + 1);
        ++count;
    }
    return count;
}

bool SimPlatform::HasFile(const std::string& windowsPath) const
{
    return !fileRoot.empty() && std::filesystem::exists(LocalPath(windowsPath));
}

std::string SimPlatform::FileText(const std::string& windowsPath) const
{
    // A missing file reads as an empty text, just like an empty file; HasFile tells them apart.
    // Binary mode keeps line ends as written.
    std::ifstream in(LocalPath(windowsPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets the scene for a test, so locked files, read-only folders and diskFull do not apply.
void SimPlatform::SetFileText(const std::string& windowsPath, const std::string& text)
{
    const std::string local = LocalPath(windowsPath);
    std::filesystem::create_directories(std::filesystem::path(local).parent_path());
    std::ofstream(local, std::ios::binary) << text;
}

namespace {
std::string KeyName(RegistryKey root, const char* path)
{
    char prefix[32];
    // The root goes in as hexadecimal digits, so that equal paths under different roots stay
    // apart: root 0x10 with "A\B" gives "10\A\B".
    std::snprintf(prefix, sizeof prefix, "%llx\\", static_cast<unsigned long long>(root));
    return std::string(prefix) + path;
}
}  // namespace

bool SimRegistry::OpenKey(RegistryKey root, const char* path, RegistryKey* key)
{
    if (refuseOpen) return false;
    const std::string name = KeyName(root, path);
    if (keys.find(name) == keys.end()) return false;
    *key = nextHandle_++;
    handles_[*key] = name;
    ++openKeys;
    return true;
}

bool SimRegistry::CreateKey(RegistryKey root, const char* path, RegistryKey* key)
{
    if (refuseCreate) return false;
    const std::string name = KeyName(root, path);
    // Creates an empty key, or leaves an existing one with its values. Parents are not added:
    // after creating "A\B", opening "A" still fails.
    keys[name];
    *key = nextHandle_++;
    handles_[*key] = name;
    ++openKeys;
    return true;
}

bool SimRegistry::QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                              std::uint32_t* type)
{
    // at throws for a handle that was closed or never given out, so such a use ends the test
    // instead of reading another key.
    auto& values = keys[handles_.at(key)];
    auto it = values.find(name);
    if (it == values.end()) return false;
    const auto& kinds = types[handles_.at(key)];
    const auto kind = kinds.find(name);
    *type = kind == kinds.end() ? kRegistryString : kind->second;
    // A value too large for the buffer is refused whole: buffer and *size stay as they were,
    // though *type is already set.
    if (it->second.size() > *size) return false;
    if (!it->second.empty()) std::memcpy(buffer, it->second.data(), it->second.size());
    *size = static_cast<std::uint32_t>(it->second.size());
    return true;
}

bool SimRegistry::SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size)
{
    if (refuseWrite) return false;
    // Exactly size bytes are kept, so a final zero is stored only if the caller counts it.
    keys[handles_.at(key)][name] = std::vector<std::uint8_t>(text, text + size);
    // A value without a recorded type is a string; a type left from an earlier number would make
    // the text read back as one.
    types[handles_.at(key)].erase(name);
    return true;
}

bool SimRegistry::SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number)
{
    if (refuseWrite) return false;
    std::vector<std::uint8_t> bytes(type == kRegistryQword ? 8 : 4);
    // Low byte first: the 4-byte number 0x01020304 is stored as 04 03 02 01. For a type other than
    // the qword, the upper half of number is dropped.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
    keys[handles_.at(key)][name] = bytes;
    types[handles_.at(key)][name] = type == kRegistryQword ? kRegistryQword : kRegistryDword;
    return true;
}

void SimRegistry::CloseKey(RegistryKey key)
{
    handles_.erase(key);
    --openKeys;
}

void SimRegistry::SetText(const std::string& path, const std::string& name, const std::string& text)
{
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The final zero belongs to the value, so "abc" is queried as 4 bytes.
    bytes.push_back(0);
    SetBytes(path, name, bytes);
}

void SimRegistry::SetBytes(const std::string& path, const std::string& name, const std::vector<std::uint8_t>& bytes,
                           std::uint32_t type)
{
    // Goes straight to the maps under the local machine root, so refuseCreate and refuseWrite do
    // not hinder a test's own set-up.
    keys[KeyName(kLocalMachine, path.c_str())][name] = bytes;
    types[KeyName(kLocalMachine, path.c_str())][name] = type;
}

void SimRegistry::SetDword(const std::string& path, const std::string& name, std::uint32_t value)
{
    SetBytes(path, name,
             {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
              static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)},
             kRegistryDword);
}

void SimRegistry::SetQword(const std::string& path, const std::string& name, std::uint64_t value)
{
    std::vector<std::uint8_t> bytes(8);
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    SetBytes(path, name, bytes, kRegistryQword);
}

std::uint32_t SimRegistry::Type(const std::string& path, const std::string& name) const
{
    auto k = types.find(KeyName(kLocalMachine, path.c_str()));
    if (k == types.end()) return kRegistryString;
    auto v = k->second.find(name);
    return v == k->second.end() ? kRegistryString : v->second;
}

std::string SimRegistry::Text(const std::string& path, const std::string& name) const
{
    auto k = keys.find(KeyName(kLocalMachine, path.c_str()));
    if (k == keys.end()) return "<missing>";
    auto v = k->second.find(name);
    if (v == k->second.end()) return "<missing>";
    std::string text(v->second.begin(), v->second.end());
    // Ends at the first zero; a value without one is returned whole, since find then gives npos.
    return text.substr(0, text.find('\0'));
}

bool SimFileDialogs::ChooseFile(const FileDialogRequest& request, char* path, std::uint32_t size)
{
    Shown s{request.owner, {}, request.initialFolder != nullptr ? request.initialFolder : "",
            request.title != nullptr ? request.title : "", request.flags,
            request.defaultExtension != nullptr ? request.defaultExtension : "", request.forSaving};
    // The filter list ends at its first empty text.
    for (const char* p = request.filter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) s.filter.emplace_back(p);
    // Recorded before the answer is looked at, so cancelled dialogs appear as well.
    shown.push_back(s);
    const std::string answer = next < answers.size() ? answers[next] : "";
    // Moves on past the last answer too. An empty or missing answer plays the user cancelling:
    // with one answer, the second dialog returns false.
    ++next;
    if (answer.empty() || size == 0) return false;
    std::snprintf(path, size, "%s", answer.c_str());
    return true;
}

int ScriptedRandom::Next()
{
    ++draws;
    if (values.empty()) return 0;
    // The last value repeats once the list is used up: 3 and 7 give 3, 7, 7 and so on. An empty
    // list gives 0.
    const int v = values[std::min(index, values.size() - 1)];
    if (index < values.size()) ++index;
    return v;
}

// The module gets bare pointers to this host's fakes, so it can be used only while the host lives
// and stays in place.
SimHost::SimHost()
{
    module.platform = &platform;
    module.memory = &memory;
    module.services = &services;
    module.registry = &registry;
    module.random = &random;
    module.fileDialogs = &fileDialogs;
    module.dialogs = &dialogs;
    module.menus = &menus;
    module.controllers = &joysticks;
    module.trackerDatagrams = &trackerDatagrams;
    module.soundDevice = &sound;
}

// The slots keep their files open; the test's folder goes with the platform.
SimHost::~SimHost() { ReleaseSounds(module.sound); }

void SimHost::LoadSounds()
{
    if (platform.fileRoot.empty()) platform.UseTemporaryFolder();
    // Has to agree with the folder the files are written to below, as the module looks for its
    // sounds from baseFolder.
    std::snprintf(module.baseFolder, sizeof module.baseFolder, "C:\\Sim");
    for (const char* name : kSoundFileNames) {
        platform.SetFileText(std::string("C:\\Sim\\Orbisight\\Sound\\") + name, WaveBytes(WaveSpec{}));
    }
    // One slot a frame: as many frames as there are slots.
    for (int frame = 0; frame < kSoundSlotCount; ++frame) {
        UpdateSounds(module.sound, &sound, platform, module.hostMainWindow, module.baseFolder);
    }
}

}  // namespace orbisight::sim
