#pragma once
// A simulated host for the native tests and benchmarks: a sparse 32-bit address
// space, a scripted panels service, a recording platform and an in-memory registry.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ports/HostMemory.h"
#include "ports/HostServices.h"
#include "ports/Platform.h"
#include "ports/RandomSource.h"
#include "ports/Registry.h"
#include "shell/Module.h"

namespace orbisight::sim {

// Blocks of bytes at chosen 32-bit addresses. A read or write outside every
// block is a fault: it is counted so that tests can prove the module never
// touches memory it did not check.
class SimMemory final : public HostMemory {
public:
    // Maps size zeroed bytes at base; returns base.
    HostAddress Map(HostAddress base, std::uint32_t size);
    void Unmap(HostAddress base);
    bool IsReadable(HostAddress address, std::uint32_t size) override;
    bool Read(HostAddress address, void* out, std::uint32_t size) override;
    bool Write(HostAddress address, const void* data, std::uint32_t size) override;

    // Places a NUL-terminated string in a fresh block and returns its address.
    HostAddress MapString(HostAddress base, const std::string& text);

    int faults = 0;
    int writes = 0;

private:
    std::uint8_t* Find(HostAddress address, std::uint32_t size);
    std::map<HostAddress, std::vector<std::uint8_t>> blocks_;
};

// Host variables by token; every read is recorded in order.
class SimServices final : public HostServices {
public:
    void ReadVariable(SimVariable& variable) override;
    void SendKeyEvent(std::uint32_t event, std::uint32_t parameter) override;

    std::map<std::uint32_t, double> values;
    std::vector<std::uint32_t> tokensRead;
    bool recordReads = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keyEvents;
};

class SimPlatform final : public Platform {
public:
    std::uint32_t ModuleFileName(char* buffer, std::uint32_t size) override;
    WindowHandle FindTopLevelWindow(const char* className) override;
    void ShowMessage(const char* text) override;
    std::uint32_t CurrentThreadId() override { return threadId; }
    HookHandle InstallHook(HookKind kind, std::uint32_t threadId) override;
    void RemoveHook(HookHandle hook) override;
    std::intptr_t CallNextHook(HookHandle hook, int code, std::uintptr_t wParam, std::intptr_t lParam) override;
    std::uint32_t TimeMilliseconds() override { return now; }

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
};

// Keys are "root\path"; values keep their raw bytes so that non-string data can be seeded.
class SimRegistry final : public Registry {
public:
    bool OpenKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool CreateKey(RegistryKey root, const char* path, RegistryKey* key) override;
    bool QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size) override;
    bool SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size) override;
    void CloseKey(RegistryKey key) override;

    void SetText(const std::string& path, const std::string& name, const std::string& text);
    void SetBytes(const std::string& path, const std::string& name, const std::vector<std::uint8_t>& bytes);
    // The stored text of a value up to its first zero byte, or "<missing>".
    std::string Text(const std::string& path, const std::string& name) const;

    std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> keys;
    bool refuseOpen = false;
    bool refuseCreate = false;
    bool refuseWrite = false;
    int openKeys = 0;

private:
    std::map<RegistryKey, std::string> handles_;
    RegistryKey nextHandle_ = 0x100;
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
    Module module{};

    SimHost();
};

}  // namespace orbisight::sim
