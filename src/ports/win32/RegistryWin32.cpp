/*
 * Opens registry keys and reads and writes their values through the ANSI calls, reducing each
 * Win32 error code to true or false. A key from OpenKey or CreateKey serves the value calls until
 * CloseKey ends it. Key handles, sizes and types are handed back only on success.
 */
#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {
HKEY AsKey(RegistryKey key) { return reinterpret_cast<HKEY>(key); }
}  // namespace

bool Win32Registry::OpenKey(RegistryKey root, const char* path, RegistryKey* key)
{
    HKEY opened = nullptr;
    // Full access is asked for, so false can also mean a key that exists but that this user may
    // not write.
    if (RegOpenKeyExA(AsKey(root), path, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return false;
    *key = reinterpret_cast<RegistryKey>(opened);
    return true;
}

bool Win32Registry::CreateKey(RegistryKey root, const char* path, RegistryKey* key)
{
    HKEY created = nullptr;
    char emptyClass[1] = {'\0'};
    // An existing key is opened with its values kept, and missing parent keys are created on the
    // way.
    if (RegCreateKeyExA(AsKey(root), path, 0, emptyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &created, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    *key = reinterpret_cast<RegistryKey>(created);
    return true;
}

bool Win32Registry::QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                               std::uint32_t* type)
{
    // Going in, *size is the buffer's capacity in bytes; coming out, the bytes stored. A value too
    // long for the buffer fails and leaves *size as it was.
    DWORD length = *size;
    DWORD kind = 0;
    if (RegQueryValueExA(AsKey(key), name, nullptr, &kind, static_cast<BYTE*>(buffer), &length) != ERROR_SUCCESS) {
        return false;
    }
    *size = length;
    *type = kind;
    return true;
}

bool Win32Registry::SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size)
{
    return RegSetValueExA(AsKey(key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

bool Win32Registry::SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number)
{
    // The registry keeps both as little-endian bytes, as this processor does.
    if (type == kRegistryQword) {
        return RegSetValueExA(AsKey(key), name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&number), 8) == ERROR_SUCCESS;
    }
    // Only the low 32 bits are kept: 0x100000002 is stored as 2.
    const auto word = static_cast<std::uint32_t>(number);
    return RegSetValueExA(AsKey(key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), 4) == ERROR_SUCCESS;
}

void Win32Registry::CloseKey(RegistryKey key) { RegCloseKey(AsKey(key)); }

}  // namespace orbisight
