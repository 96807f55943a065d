// Later changes to the laid-out memory: modules joining the module list after
// the start, and the eye offset of a view.
#include "world/HostLayout.h"

#include <windows.h>

#include <cmath>

namespace testhost {

namespace {

constexpr int kListLimit = 1 << 20;  // a bound far beyond any scenario's list

// The entry before `entry` in the list (0 when it is the head), and whether it is on the list at all.
bool FindInList(std::uint32_t entry, std::uint32_t& previous)
{
    previous = 0;
    std::uint32_t at = Peek<std::uint32_t>(kModuleListHeadAddress);
    for (int i = 0; at != 0 && i < kListLimit; ++i) {
        if (at == entry) return true;
        previous = at;
        at = Peek<std::uint32_t>(at);
    }
    return false;
}

const HostModule* Find(const std::vector<HostModule>& modules, const std::string& name)
{
    for (const HostModule& m : modules) {
        if (_stricmp(m.name.c_str(), name.c_str()) == 0) return &m;
    }
    return nullptr;
}

}  // namespace

bool HostLayout::UnlinkModule(const std::string& name)
{
    const HostModule* m = Find(modules_, name);
    std::uint32_t previous = 0;
    if (m == nullptr || !FindInList(m->entry, previous)) return false;
    const std::uint32_t next = Peek<std::uint32_t>(m->entry);
    Poke<std::uint32_t>(previous == 0 ? kModuleListHeadAddress : previous, next);
    Poke<std::uint32_t>(m->entry, 0);
    return true;
}

bool HostLayout::LinkModule(const std::string& name)
{
    const HostModule* m = Find(modules_, name);
    std::uint32_t previous = 0;
    if (m == nullptr || FindInList(m->entry, previous)) return false;
    // previous is now the list's last entry (or 0 for an empty list).
    Poke<std::uint32_t>(m->entry, 0);
    Poke<std::uint32_t>(previous == 0 ? kModuleListHeadAddress : previous, m->entry);
    return true;
}

void HostLayout::SetViewEye(std::size_t index, const double offset[3])
{
    const std::uint32_t r = ViewRecord(index);
    if (r == 0) return;
    for (int a = 0; a < 3; ++a) Poke<std::int16_t>(r + 0x12E + 2 * a, static_cast<std::int16_t>(std::lround(offset[a] * 256)));
}

}  // namespace testhost
