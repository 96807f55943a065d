#include "input/CommandTable.h"

namespace orbisight {

namespace {

constexpr bool SameText(const char* a, const char* b)
{
    int i = 0;
    while (a[i] != '\0' && a[i] == b[i]) ++i;
    return a[i] == b[i];
}

constexpr bool Contains(const char* text, const char* part)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        int n = 0;
        while (part[n] != '\0' && text[i + n] == part[n]) ++n;
        if (part[n] == '\0') return true;
    }
    return part[0] == '\0';
}

// Every rank from 1 to the last names exactly one literal (a family shares it).
constexpr bool RanksAreOneLiteralEach()
{
    for (int rank = 1; rank <= kDispatchRankCount; ++rank) {
        const char* literal = nullptr;
        for (int i = 0; i < kCommandCount; ++i) {
            const CommandInfo& row = commandTable[i];
            if (row.rank != rank) continue;
            if (literal != nullptr && !SameText(literal, row.literal)) return false;
            literal = row.literal;
        }
        if (literal == nullptr) return false;
    }
    for (int i = 0; i < kCommandCount; ++i) {
        if (commandTable[i].rank < 0 || commandTable[i].rank > kDispatchRankCount) return false;
    }
    return true;
}

// A literal that lies inside another ranks after it, or the longer could never win.
constexpr bool LongerLiteralsFirst()
{
    for (const CommandInfo& a : commandTable) {
        for (const CommandInfo& b : commandTable) {
            if (a.rank == 0 || b.rank == 0 || a.rank == b.rank) continue;
            if (Contains(b.literal, a.literal) && a.rank < b.rank) return false;
        }
    }
    return true;
}

// No literal is contained in the name of a command the internal-view handler
// serves, so the dispatcher reports those as not handled.
constexpr bool PilotViewNamesFreeOfLiterals()
{
    for (const CommandInfo& pilot : commandTable) {
        if (pilot.id == 0 || pilot.rank != 0) continue;
        for (const CommandInfo& row : commandTable) {
            if (row.rank != 0 && Contains(pilot.name, row.literal)) return false;
        }
    }
    return true;
}

constexpr bool KindsFitTheirHandler()
{
    for (int i = 0; i < kCommandCount; ++i) {
        const CommandInfo& row = commandTable[i];
        if (row.id == 0) return false;
        if (row.held != nullptr && row.rank != 0) return false;    // held: the internal-view handler's
        if (row.flips != nullptr && row.rank == 0) return false;   // switches: the dispatcher's
        if (row.clears != nullptr && row.flips == nullptr) return false;
        if (row.menu.id != 0 && row.rank == 0) return false;       // the menu dispatches
        for (int j = i + 1; j < kCommandCount; ++j) {
            if (row.id == commandTable[j].id || SameText(row.name, commandTable[j].name)) return false;
            if (row.menu.id != 0 && row.menu.id == commandTable[j].menu.id) return false;
        }
    }
    return commandTable[kCommandCount].id == 0 && commandTable[kCommandCount].name[0] == '\0';
}

static_assert(RanksAreOneLiteralEach(), "every dispatcher rank names one literal, and only those");
static_assert(LongerLiteralsFirst(), "a literal inside another must rank after it");
static_assert(PilotViewNamesFreeOfLiterals(), "an internal-view command's name holds a dispatcher literal");
static_assert(KindsFitTheirHandler(), "a row's id, name, menu id or kind does not fit");

}  // namespace

const CommandInfo* CommandOnMenu(std::uint32_t menuId)
{
    if (menuId == 0) return nullptr;
    for (int i = 0; i < kCommandCount; ++i) {
        if (commandTable[i].menu.id == menuId) return &commandTable[i];
    }
    return nullptr;
}

int FlipSwitch(const CommandInfo& row, Settings& settings)
{
    std::int32_t& flag = settings.*row.flips;
    flag = 1 - flag;
    if (flag != 0 && row.clears != nullptr) settings.*row.clears = 0;
    return 1;
}

int CommandSlot(const char* name, int position)
{
    // Characters are signed here, as in the names' own code page: bytes above
    // 127 count as below '0'.
    const int value = static_cast<signed char>(name[position]) - '0';
    return value < 0 ? 0 : (value > 9 ? 9 : value);
}

}  // namespace orbisight
