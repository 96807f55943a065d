#pragma once
// The named commands: what the bindings file, the key assignment dialog and the
// dispatcher call them.
#include <cstdint>

namespace orbisight {

struct CommandInfo {
    char name[32];
    std::int32_t id;  // never 0 in a command row; 0 ends the table
    char description[64];
};

constexpr int kCommandCount = 56;
// kCommandCount rows, then an all-zero end row.
extern const CommandInfo commandTable[kCommandCount + 1];

// The preset slot a cockpit view command names: the character at that position
// of the name (which must hold at least position + 1 bytes), '0' to '9' giving
// 0 to 9, anything below '0' (the terminator too) 0 and anything above '9' 9.
int CommandSlot(const char* name, int position);

}  // namespace orbisight
