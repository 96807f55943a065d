/*
 * Reaches the simulator's panels service through a table of function addresses: each call reads
 * the table's address afresh, fetches one entry by its byte offset and calls it, or does nothing
 * when table or entry is null.
 */
#include "ports/Win32Adapters.h"

namespace orbisight {

namespace {

// The panels service's calling convention is the simulator SDK's: __stdcall.
using ReadVariableFn = void(__stdcall*)(SimVariable*);
using SendKeyEventFn = void(__stdcall*)(std::uint32_t, std::uint32_t);

constexpr std::uint32_t kReadVariableOffset = 0xA0;
constexpr std::uint32_t kSendKeyEventOffset = 0x90;

template <class Fn>
Fn PanelsEntry(const volatile std::uint32_t* slot, std::uint32_t offset)
{
    // Read once into a local, so the null test and the lookup use the same table.
    const std::uint32_t table = *slot;
    if (table == 0) return nullptr;
    const std::uint32_t entry = *reinterpret_cast<const std::uint32_t*>(static_cast<std::uintptr_t>(table + offset));
    return reinterpret_cast<Fn>(static_cast<std::uintptr_t>(entry));
}

}  // namespace

void Win32HostServices::ReadVariable(SimVariable& variable)
{
    if (auto fn = PanelsEntry<ReadVariableFn>(panelsSlot_, kReadVariableOffset)) fn(&variable);
}

void Win32HostServices::SendKeyEvent(std::uint32_t event, std::uint32_t parameter)
{
    if (auto fn = PanelsEntry<SendKeyEventFn>(panelsSlot_, kSendKeyEventOffset)) fn(event, parameter);
}

}  // namespace orbisight
