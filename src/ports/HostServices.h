#pragma once
// What the simulator itself offers the module: its panels service (variables by
// token, key events) and, later, the aircraft container.
#include <cstdint>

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
};

}  // namespace orbisight
