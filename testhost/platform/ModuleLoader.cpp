/*
 * Hosts one module DLL in a 32-bit process. Load maps it and fills in its exported ImportTable,
 * the patch calls redirect slots of its import address table, and Init and Unload run the routines
 * its Linkage record points to. They share module_ and linkage_, which Load sets and Unload
 * clears, so patching works only between those two. A patch the init routine should already see
 * has to come before Init.
 */
#include "platform/ModuleLoader.h"

#include <cstring>

namespace testhost {

namespace {

using LinkageRoutine = void(__stdcall*)();

}  // namespace

bool ModuleLoader::Load(const std::string& path, std::uint32_t panelsTable)
{
    path_ = path;
    const DWORD before = GetTickCount();
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        trace_.Event("load", {{"path", path}, {"loaded", false}, {"error", GetLastError()}});
        return false;
    }
    // The simulator hands over its panels service right after loading.
    auto* imports = reinterpret_cast<std::uint32_t*>(GetProcAddress(module_, "ImportTable"));
    // Points into the module's own image, so it is good only until FreeLibrary.
    linkage_ = reinterpret_cast<LinkageRecord*>(GetProcAddress(module_, "Linkage"));
    Json importInfo = nullptr;
    if (imports != nullptr) {
        importInfo = {{"id", Hex(imports[0])}, {"end", {imports[2], imports[3]}}};
        // Slot 1 takes the panels table only when slot 0 holds id 0x0F; with another id the table
        // stays as it was.
        if (imports[0] == 0x0F) imports[1] = panelsTable;
    }
    Json linkageInfo = nullptr;
    if (linkage_ != nullptr) {
        linkageInfo = {{"id", Hex(linkage_->id)}, {"version", Hex(linkage_->version)},
                       {"init", linkage_->init != 0}, {"deinit", linkage_->deinit != 0}};
    }
    trace_.Event("load", {{"path", path},
                          {"loaded", true},
                          {"base", Hex(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(module_)))},
                          {"realMs", GetTickCount() - before},
                          {"importTable", importInfo},
                          {"linkage", linkageInfo},
                          {"panelsTable", Hex(panelsTable)}});
    return true;
}

bool ModuleLoader::PatchClock(ClockFn clock)
{
    return PatchImport("winmm.dll", "timeGetTime", reinterpret_cast<const void*>(clock));
}

// The name table and the slot table run in parallel: the index at which the name matches is the
// slot to overwrite. DLL names compare without case, function names exactly. Pointers the module
// gets through GetProcAddress do not pass through these slots.
bool ModuleLoader::PatchImport(const char* dll, const char* name, const void* function)
{
    if (module_ == nullptr) return false;
    auto* base = reinterpret_cast<std::uint8_t*>(module_);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return false;
    int patched = 0;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        // Once loaded, the FirstThunk slots hold addresses, so names can be read only through
        // OriginalFirstThunk.
        if (d->OriginalFirstThunk == 0) continue;  // no names to go by
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            // An import by ordinal holds a number here, not the offset of a name.
            if (names->u1.Ordinal & IMAGE_ORDINAL_FLAG32) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(function));
            // The old protection goes back; VirtualProtect needs a valid pointer for its last
            // argument even though the value is no longer wanted.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            ++patched;
        }
    }
    return patched > 0;
}

void ModuleLoader::Init()
{
    if (linkage_ != nullptr && linkage_->init != 0) {
        reinterpret_cast<LinkageRoutine>(static_cast<std::uintptr_t>(linkage_->init))();
    }
}

void ModuleLoader::Unload()
{
    if (module_ == nullptr) return;
    // Must run before FreeLibrary, while the routine and the record are still mapped.
    if (linkage_ != nullptr && linkage_->deinit != 0) {
        reinterpret_cast<LinkageRoutine>(static_cast<std::uintptr_t>(linkage_->deinit))();
    }
    const DWORD before = GetTickCount();
    const BOOL freed = FreeLibrary(module_);
    // FreeLibrary drops one reference only, so a lookup by path shows whether something still
    // holds the module.
    const bool stillLoaded = GetModuleHandleA(path_.c_str()) != nullptr;
    trace_.Event("unload", {{"freed", freed != 0}, {"stillLoaded", stillLoaded}, {"realMs", GetTickCount() - before}});
    module_ = nullptr;
    linkage_ = nullptr;
}

}  // namespace testhost
