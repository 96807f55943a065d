#include "world/Panels.h"

#include <windows.h>

#include <utility>

#include "world/Aircraft.h"

namespace testhost {

namespace {

constexpr std::uint32_t kTableEntries = 0x40;  // 256 bytes of u32 entries
constexpr std::uint32_t kReadVariableOffset = 0xA0;
constexpr std::uint32_t kSendKeyEventOffset = 0x90;

PanelsService* g_service = nullptr;

}  // namespace

struct PanelsThunks {
    static void __stdcall ReadVariable(SimVariable* variable)
    {
        PanelsService& s = *g_service;
        ++s.counters_.reads;
        if (variable == nullptr) return;
        s.tokens_.push_back(variable->token);
        double value = 0;
        if (s.aircraft_ != nullptr && s.aircraft_->Variable(variable->token, value)) {
            variable->value = value;
        } else {
            // What the simulator does with a token it does not know is its own;
            // this host leaves the record as it is and notes the token.
            ++s.counters_.unknownReads;
            s.unknown_.push_back(variable->token);
        }
    }

    static void __stdcall SendKeyEvent(std::uint32_t event, std::uint32_t parameter)
    {
        g_service->keys_.push_back({event, parameter});
    }

    // The other entries: noted, never expected. They take no arguments as far
    // as this host knows, so they return plainly.
    template <std::uint32_t Offset>
    static std::uint32_t Other()
    {
        ++g_service->counters_.otherCalls;
        g_service->other_.push_back(Offset);
        return 0;
    }
};

namespace {

template <std::uint32_t... I>
void FillOthers(std::uint32_t* table, std::integer_sequence<std::uint32_t, I...>)
{
    ((table[I] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&PanelsThunks::Other<I * 4>))), ...);
}

}  // namespace

std::uint32_t PanelsService::Build(const Aircraft* aircraft)
{
    g_service = this;
    aircraft_ = aircraft;
    auto* table = static_cast<std::uint32_t*>(
        VirtualAlloc(nullptr, kTableEntries * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    FillOthers(table, std::make_integer_sequence<std::uint32_t, kTableEntries>{});
    table[kReadVariableOffset / 4] =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&PanelsThunks::ReadVariable));
    table[kSendKeyEventOffset / 4] =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&PanelsThunks::SendKeyEvent));
    table_ = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table));
    return table_;
}

std::vector<std::uint32_t> PanelsService::TakeTokens() { return std::exchange(tokens_, {}); }
std::vector<KeyEvent> PanelsService::TakeKeyEvents() { return std::exchange(keys_, {}); }
std::vector<std::uint32_t> PanelsService::TakeUnknownTokens() { return std::exchange(unknown_, {}); }
std::vector<std::uint32_t> PanelsService::TakeOtherCalls() { return std::exchange(other_, {}); }

}  // namespace testhost
