#pragma once
// Loading a module the way the simulator does: LoadLibrary from the Modules
// folder, the panels table into the module's ImportTable, the Linkage init
// routine; at the end the deinit routine and FreeLibrary.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Trace.h"

namespace testhost {

using ClockFn = DWORD(WINAPI*)();

class ModuleLoader {
public:
    explicit ModuleLoader(Trace& trace) : trace_(trace) {}

    // False when the library did not load at all.
    bool Load(const std::string& path, std::uint32_t panelsTable);
    // Points the module's own import of winmm's timeGetTime at clock. The
    // module file stays as shipped; only its import table in memory changes.
    bool PatchClock(ClockFn clock);
    // Points the module's import of dll!name at function; false when it has none.
    bool PatchImport(const char* dll, const char* name, const void* function);
    void Init();
    // Deinit, FreeLibrary, and whether the library really went away.
    void Unload();
    HMODULE Handle() const { return module_; }

private:
    struct LinkageRecord {
        std::uint32_t id;
        std::uint32_t init;
        std::uint32_t deinit;
        std::uint32_t reserved1;
        std::uint32_t reserved2;
        std::uint32_t version;
        std::uint32_t reserved3;
    };

    Trace& trace_;
    HMODULE module_ = nullptr;
    std::string path_;
    LinkageRecord* linkage_ = nullptr;
};

}  // namespace testhost
