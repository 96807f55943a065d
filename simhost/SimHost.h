#pragma once
// A simulated host for the native tests and benchmarks: a sparse 32-bit address
// space, a scripted panels service, a recording platform and an in-memory registry.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ports/FileDialogs.h"
#include "ports/HostMemory.h"
#include "ports/HostServices.h"
#include "ports/Platform.h"
#include "ports/RandomSource.h"
#include "ports/Registry.h"
#include "module/Module.h"
#include "simhost/SimDatagrams.h"
#include "simhost/SimDialogs.h"
#include "simhost/SimJoysticks.h"
#include "simhost/SimSound.h"

namespace orbisight::sim {

// Blocks of bytes at chosen 32-bit addresses, each readable and writable,
// read-only or without access. Blocks never overlap, so every address belongs
// to at most one. A read or write outside every block is a fault: it is
// counted so that tests can prove the module never touches memory it did not
// check. A read of a block without access, or a write of a read-only one, is
// refused (the real host's memory refuses it the same way) and counted apart.
class SimMemory final : public HostMemory {
public:
    enum class Access { ReadWrite, ReadOnly, None };

    // Maps size zeroed bytes at base; returns base, or 0 (and maps nothing)
    // for an empty block, one past the end of the address space, or one that
    // overlaps a block already mapped.
    HostAddress Map(HostAddress base, std::uint32_t size, Access access = Access::ReadWrite);
    void Unmap(HostAddress base);
    // Changes the access of the block that starts at base; false when there is none.
    bool SetAccess(HostAddress base, Access access);
    bool IsReadable(HostAddress address, std::uint32_t size) override;
    bool IsWritable(HostAddress address, std::uint32_t size) override;
    bool Read(HostAddress address, void* out, std::uint32_t size) override;
    bool Write(HostAddress address, const void* data, std::uint32_t size) override;
    void NewFrame() override { ++frames; }

    // Places a NUL-terminated string in a fresh block and returns its address.
    HostAddress MapString(HostAddress base, const std::string& text);
    // The bytes of a mapped range, whatever its access (the host's own view); false outside the blocks.
    bool Peek(HostAddress address, void* out, std::uint32_t size);
    bool Poke(HostAddress address, const void* data, std::uint32_t size);

    int faults = 0;
    HostAddress lastFault = 0;  // where the latest fault was, for the report
    int refused = 0;            // reads and writes the block's access refused
    int writes = 0;
    int frames = 0;             // NewFrame calls
    // Sees every write that lands, with the bytes it replaces, before it lands.
    std::function<void(HostAddress address, const std::uint8_t* data, const std::uint8_t* before, std::uint32_t size)>
        onWrite;

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        Access access;
    };
    Block* Find(HostAddress address, std::uint32_t size, std::uint8_t** at);
    std::map<HostAddress, Block> blocks_;
    // The blocks the latest lookups found; nodes of the map stay put until erased.
    static constexpr int kRecentBlocks = 8;
    std::pair<const HostAddress, Block>* recent_[kRecentBlocks] = {};
};

// Host variables by token; every read is recorded in order.
class SimServices final : public HostServices {
public:
    void ReadVariable(SimVariable& variable) override;
    void SendKeyEvent(std::uint32_t event, std::uint32_t parameter) override;
    HostAddress FindExport(const char* moduleName, const char* exportName) override;
    std::uint32_t CallFunction(HostAddress function) override;
    std::uint32_t CallMember(HostAddress function, HostAddress object) override;
    std::uint32_t CallMember(HostAddress function, HostAddress object, std::uint32_t argument) override;

    // Host code by address: (object, argument, number of parameters: 0 a plain
    // function, 1 a member without argument, 2 with one) -> result.
    using HostFunction = std::function<std::uint32_t(HostAddress, std::uint32_t, int)>;
    std::map<HostAddress, HostFunction> functions;
    // "module!symbol" (module name in lower case) -> address.
    std::map<std::string, HostAddress> exports;
    long calls = 0;
    long badCalls = 0;  // calls to an address with no host code behind it

    std::map<std::uint32_t, double> values;
    std::vector<std::uint32_t> tokensRead;
    bool recordReads = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyEvents;

private:
    std::uint32_t Call(HostAddress function, HostAddress object, std::uint32_t argument, int arguments);
};

class SimPlatform : public Platform {
public:
    std::uint32_t ModuleFileName(char* buffer, std::uint32_t size) override;
    WindowHandle FindTopLevelWindow(const char* className) override;
    void ShowMessage(const char* text) override;
    std::uint32_t CurrentThreadId() override { return threadId; }
    HookHandle InstallHook(HookKind kind, std::uint32_t threadId) override;
    void RemoveHook(HookHandle hook) override;
    std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::uint32_t TimeMilliseconds() override { return now; }
    std::uint32_t WindowClassName(WindowHandle window, char* buffer, std::uint32_t size) override;
    bool IsKeyDown(int virtualKey) override { return virtualKey >= 0 && virtualKey < 256 && keysDown[virtualKey]; }
    void CaptureMouse(WindowHandle window) override;
    void ReleaseMouse() override;
    bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) override;
    bool CursorPosition(std::int32_t* x, std::int32_t* y) override;
    bool CursorInClientArea(WindowHandle window, ClientCursor* cursor) override;
    std::FILE* OpenFile(const char* path, const char* mode) override;
    bool FileExists(const char* path) override;
    bool CopyFileTo(const char* source, const char* target) override;
    bool ReplaceFileWith(const char* target, const char* replacement) override;
    void RemoveFile(const char* path) override;
    std::uint32_t UserDataFolder(char* buffer, std::uint32_t size) override;
    bool MakeFolder(const char* path) override;
    std::uint32_t ListFiles(const char* folder, const char* extension, char (*names)[64],
                            std::uint32_t capacity) override;
    WallTime LocalTime() override { return localTime; }

    SimPlatform() = default;
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;
    ~SimPlatform() override;

    // Files. A Windows path lives under fileRoot, its drive colon dropped and its
    // backslashes taken as folders. Without a root there are no files at all:
    // every open fails, so tests never touch the real disk by accident.
    void UseTemporaryFolder();
    std::string LocalPath(const std::string& windowsPath) const;
    bool HasFile(const std::string& windowsPath) const;
    std::string FileText(const std::string& windowsPath) const;
    void SetFileText(const std::string& windowsPath, const std::string& text);

    std::string modulePath = "C:\\Sim\\Modules\\Orbisight.dll";
    std::map<std::string, WindowHandle> windows = {{"FS98MAIN", 0x1000}};
    std::vector<std::string> messages;
    std::uint32_t threadId = 77;
    bool hookFails[2] = {false, false};  // CallWndProc, GetMessage
    std::vector<HookHandle> installedHooks;
    std::vector<HookHandle> removedHooks;
    int nextHookCalls = 0;
    std::intptr_t nextHookResult = 0x55;
    std::uint32_t now = 0;

    std::map<WindowHandle, std::string> windowClasses = {{0x1000, "FS98MAIN"}, {0x2000, "FS98CHILD"}};
    bool keysDown[256] = {};
    WindowHandle capture = 0;
    int captureCalls = 0;
    int releaseCalls = 0;
    std::int32_t cursor[2] = {0, 0};
    ClientCursor clientCursor = {400, 300, 800, 600};  // in the host main window's client area
    bool clientCursorReadable = true;
    int clientCursorReads = 0;
    struct PostedMessage {
        WindowHandle window;
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<PostedMessage> posted;

    std::string fileRoot;
    int listings = 0;            // calls of ListFiles
    bool diskFull = false;       // files opened for writing fail at their first flush
    bool refuseReplace = false;  // ReplaceFileWith over a file that is there fails, leaving it alone (read-only, in use)
    bool refuseCopy = false;     // CopyFileTo fails
    std::set<std::string> lockedFiles;  // there, but every open of them fails (Windows paths)
    // Folders whose files can be read but nothing in them made, written,
    // renamed or removed, as a limited user meets the simulator under Program Files.
    std::set<std::string> readOnlyFolders;
    std::string userDataFolder = "C:\\Users\\Pilot\\AppData\\Roaming";  // empty: the system has none
    WallTime localTime = {2027, 1, 5, 14, 3, 7};
    std::vector<std::string> replacedFiles;

private:
    bool InReadOnlyFolder(const std::string& windowsPath) const;
    bool ownsRoot_ = false;
};

// Keys are "root\path"; values keep their raw bytes so that non-string data can be seeded.
class SimRegistry final : public Registry {
public:
    bool OpenKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool CreateKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                    std::uint32_t* type) override;
    bool SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size) override;
    bool SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number) override;
    void CloseKey(RegistryKey key) override;

    void SetText(const std::string& path, const std::string& name, const std::string& text);
    void SetBytes(const std::string& path, const std::string& name, const std::vector<std::uint8_t>& bytes,
                  std::uint32_t type = kRegistryString);
    void SetDword(const std::string& path, const std::string& name, std::uint32_t value);
    void SetQword(const std::string& path, const std::string& name, std::uint64_t value);
    // The value's type as stored (REG_SZ where none was given).
    std::uint32_t Type(const std::string& path, const std::string& name) const;
    // The stored text of a value up to its first zero byte, or "<missing>".
    std::string Text(const std::string& path, const std::string& name) const;

    std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> keys;
    std::map<std::string, std::map<std::string, std::uint32_t>> types;  // REG_SZ where absent
    bool refuseOpen = false;
    bool refuseCreate = false;
    bool refuseWrite = false;
    int openKeys = 0;

private:
    std::map<RegistryKey, std::string> handles_;
    RegistryKey nextHandle_ = 0x100;
};

// The open and save dialogs answered from a script: each dialog takes the next
// answer, a path, or an empty text for the user's cancel (also once the
// script has run out). Every request is kept as the user would have seen it.
class SimFileDialogs final : public FileDialogs {
public:
    bool ChooseFile(const FileDialogRequest& request, char* path, std::uint32_t size) override;

    struct Shown {
        WindowHandle owner;
        std::vector<std::string> filter;  // display text, pattern, ...
        std::string initialFolder;
        std::string title;
        std::uint32_t flags;
        std::string defaultExtension;
        bool forSaving;
    };
    std::vector<std::string> answers;
    std::size_t next = 0;
    std::vector<Shown> shown;
};

// Draws from a list, then repeats the last value.
class ScriptedRandom final : public RandomSource {
public:
    int Next() override;
    std::vector<int> values;
    std::size_t index = 0;
    int draws = 0;
};

// A module wired to a fresh simulated host.
struct SimHost {
    SimMemory memory;
    SimServices services;
    SimPlatform platform;
    SimRegistry registry;
    ScriptedRandom random;
    SimFileDialogs fileDialogs;
    SimDialogs dialogs;
    SimMenus menus;
    SimJoysticks joysticks;
    SimDatagrams trackerDatagrams;
    RecordingSoundDevice sound;
    Module module{};

    SimHost();
    ~SimHost();
    // Every slot's file in the sound folder under C:\Sim, and the device opened
    // and the slots loaded from there, as the first sound frames do.
    void LoadSounds();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;
};

}  // namespace orbisight::sim
