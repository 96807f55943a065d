#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

// The panels service's calling convention is the simulator SDK's: __stdcall.
using ReadVariableFn = void(__stdcall*)(SimVariable*);
using SendKeyEventFn = void(__stdcall*)(std::uint32_t, std::uint32_t);

// The aircraft container's functions are the host's C++ member functions:
// __thiscall, the object in ECX and any argument on the stack, popped by the
// callee. Its getter takes no arguments, which every convention passes alike.
using HostFunctionFn = std::uint32_t(__stdcall*)();
using HostMemberFn = std::uint32_t(__attribute__((thiscall))*)(void*);
using HostMemberWithArgumentFn = std::uint32_t(__attribute__((thiscall))*)(void*, std::uint32_t);

template <class Fn>
Fn At(HostAddress address)
{
    return reinterpret_cast<Fn>(static_cast<std::uintptr_t>(address));
}

void* Object(HostAddress address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

constexpr std::uint32_t kEntryOffsets[] = {0xA0, 0x90};  // ReadVariable, SendKeyEvent

}  // namespace

// The table is the host's: it is read like any other host memory, and a
// function is called only where there is code to run.
HostAddress Win32HostServices::PanelsEntry(Entry which)
{
    if (known_[which]) return entries_[which];
    HostAddress entry = 0;
    if (const std::uint32_t table = *panelsSlot_; table != 0) {
        entry = memory_.Get<std::uint32_t>(table + kEntryOffsets[which]);
        if (entry != 0 && !memory_.IsReadable(entry, 1)) entry = 0;
    }
    // A table not there yet (the host fills it in after the module loads) is
    // asked for again at the next call.
    known_[which] = entry != 0;
    entries_[which] = entry;
    return entry;
}

void Win32HostServices::NewFrame()
{
    for (bool& known : known_) known = false;
}

void Win32HostServices::ReadVariable(SimVariable& variable)
{
    if (const HostAddress fn = PanelsEntry(kReadVariableEntry)) At<ReadVariableFn>(fn)(&variable);
}

void Win32HostServices::SendKeyEvent(std::uint32_t event, std::uint32_t parameter)
{
    if (const HostAddress fn = PanelsEntry(kSendKeyEventEntry)) At<SendKeyEventFn>(fn)(event, parameter);
}

HostAddress Win32HostServices::FindExport(const char* moduleName, const char* exportName)
{
    HMODULE module = GetModuleHandleA(moduleName);
    if (module == nullptr) return 0;
    return static_cast<HostAddress>(reinterpret_cast<std::uintptr_t>(GetProcAddress(module, exportName)));
}

std::uint32_t Win32HostServices::CallFunction(HostAddress function)
{
    if (function == 0) return 0;
    return At<HostFunctionFn>(function)();
}

std::uint32_t Win32HostServices::CallMember(HostAddress function, HostAddress object)
{
    if (function == 0) return 0;
    return At<HostMemberFn>(function)(Object(object));
}

std::uint32_t Win32HostServices::CallMember(HostAddress function, HostAddress object, std::uint32_t argument)
{
    if (function == 0) return 0;
    return At<HostMemberWithArgumentFn>(function)(Object(object), argument);
}

}  // namespace orbisight
