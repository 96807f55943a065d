#pragma once
// A store of named values (texts and numbers) under keys, in the shape of the Windows registry.
#include <cstdint>

namespace orbisight {

using RegistryKey = std::uintptr_t;
constexpr RegistryKey kLocalMachine = 0x80000002u;  // the predefined HKEY_LOCAL_MACHINE

// Value types, as the registry numbers them.
constexpr std::uint32_t kRegistryString = 1;  // REG_SZ
constexpr std::uint32_t kRegistryDword = 4;   // REG_DWORD, a little-endian 32-bit number
constexpr std::uint32_t kRegistryQword = 11;  // REG_QWORD, a little-endian 64-bit number

class Registry {
public:
    virtual ~Registry() = default;
    // Opens an existing key with full access.
    virtual bool OpenKey(RegistryKey root, const char* path, RegistryKey* key) = 0;
    // Creates (or opens) a key with full access.
    virtual bool CreateKey(RegistryKey root, const char* path, RegistryKey* key) = 0;
    // Reads a value's data, whatever its type, into buffer. size holds the buffer's
    // size on entry and the data's size on return; type receives the value's type.
    // Fails when the data do not fit.
    virtual bool QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                            std::uint32_t* type) = 0;
    // Stores size bytes of text (its terminating zero included) as a string value.
    virtual bool SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size) = 0;
    // Stores a number as a REG_DWORD (its low 32 bits) or a REG_QWORD value.
    virtual bool SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number) = 0;
    virtual void CloseKey(RegistryKey key) = 0;
};

}  // namespace orbisight
