/*
 * Shows the common open or save dialog and hands back the chosen path, cut to fit the caller's
 * buffer, which is written only once a file has been chosen.
 */
#include "ports/win32/Win32Adapters.h"

#include <commdlg.h>

#include <cstddef>
#include <cstring>

namespace orbisight {

namespace {

// The record's first form, without the fields Windows 2000 added after the
// flags' extension: every version of the dialog accepts it.
constexpr DWORD kOpenFileNameSize = 76;
// The 76 bytes hold only with 4-byte pointers and handles, so a 64-bit build stops here.
static_assert(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR) == kOpenFileNameSize);

}  // namespace

bool Win32FileDialogs::ChooseFile(const FileDialogRequest& request, char* path, std::uint32_t size)
{
    if (size == 0) return false;
    char name[MAX_PATH] = {};
    OPENFILENAMEA record;
    std::memset(&record, 0, sizeof record);
    record.lStructSize = kOpenFileNameSize;
    record.hwndOwner = reinterpret_cast<HWND>(request.owner);
    record.hInstance = *instance_;
    record.lpstrFilter = request.filter;
    record.nFilterIndex = 0;
    record.lpstrFile = name;
    record.nMaxFile = sizeof name;
    record.lpstrInitialDir = request.initialFolder;
    record.lpstrTitle = request.title;
    record.Flags = request.flags;
    record.lpstrDefExt = request.defaultExtension;
    const BOOL chosen = request.forSaving ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    // Zero stands for a cancelled dialog as well as a failed one.
    if (chosen == 0) return false;
    name[sizeof name - 1] = '\0';
    const std::size_t length = std::strlen(name);
    // size is at least 1 here, so size - 1 cannot wrap: with size 8, a 12-character name keeps 7
    // characters and path[7] ends it.
    const std::size_t kept = length < size - 1 ? length : size - 1;
    std::memcpy(path, name, kept);
    path[kept] = '\0';
    return true;
}

}  // namespace orbisight
