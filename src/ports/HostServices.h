#pragma once
// What the simulator itself offers the module: its panels service (variables by
// token, key events), the lookup of another module's exports, and calls into
// the host's own code (the aircraft container's functions).
#include <cstdint>

#include "ports/HostMemory.h"

namespace orbisight {

// The record through which the host fills in one variable: 28 bytes, the token
// first, the value at byte 12. Only the value is used.
#pragma pack(push, 4)
struct SimVariable {
    std::uint32_t token;
    std::uint8_t reserved1[8];
    double value;
    std::uint8_t reserved2[8];
};
#pragma pack(pop)
static_assert(sizeof(SimVariable) == 28, "the host's variable record is 28 bytes");
static_assert(__builtin_offsetof(SimVariable, value) == 12, "value sits at byte 12");

class HostServices {
public:
    virtual ~HostServices() = default;
    // Asks the host to store the token's current value in variable.value.
    virtual void ReadVariable(SimVariable& variable) = 0;
    // Injects a host key event.
    virtual void SendKeyEvent(std::uint32_t event, std::uint32_t parameter) = 0;

    // The address of an exported symbol of a module the host has already
    // loaded (the module is never loaded for the asking); 0 when either is missing.
    virtual HostAddress FindExport(const char* moduleName, const char* exportName) = 0;
    // Calls into the host's code at a non-zero address the caller found in host
    // memory. A plain function without arguments, and the host's C++ member
    // functions with their object and up to one argument; each gives its 32-bit result.
    virtual std::uint32_t CallFunction(HostAddress function) = 0;
    virtual std::uint32_t CallMember(HostAddress function, HostAddress object) = 0;
    virtual std::uint32_t CallMember(HostAddress function, HostAddress object, std::uint32_t argument) = 0;
    // A new host frame: an adapter that looks its functions up in the host's
    // tables may keep what it found until the next one.
    virtual void NewFrame() {}
};

}  // namespace orbisight
