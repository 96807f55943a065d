#include "cameras/Traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cameras/LookDirection.h"
#include "pilot/PilotController.h"
#include "ports/HostServices.h"
#include "settings/Settings.h"
#include "host/FlightState.h"

namespace orbisight {

namespace {

// The state record's fields from the skip word to the end of the altitude.
constexpr std::uint32_t kStateFieldsSpan = kStateAltitudeOffset + 8 - kStateSkipWordOffset;
// Traffic on the ground is left alone while the user flies.
constexpr double kAirborneAboveFeet = 10.0;
constexpr double kNearGroundFeet = 500.0;
constexpr double kMaxTrafficYawDeg = 90.0;
constexpr double kMaxTrafficPitchDeg = 20.0;

// The container's functions and tables are shared by many items: a check
// passed for one address need not be repeated for the next item.
class ReadableOnce {
public:
    bool Check(HostMemory& memory, HostAddress address, std::uint32_t size)
    {
        if (address == 0) return false;
        if (address == last_) return true;
        if (!memory.IsReadable(address, size)) return false;
        last_ = address;
        return true;
    }

private:
    HostAddress last_ = 0;
};

HostAddress Pointer(HostMemory& memory, HostAddress at) { return memory.GetChecked<std::uint32_t>(at); }

// The name cut to 31 characters and terminated, never read past its mapping.
void ReadName(HostMemory& memory, HostAddress at, char (&name)[kTrafficNameSize])
{
    std::memset(name, 0, sizeof name);
    if (memory.IsReadable(at, kTrafficNameSize - 1)) {
        memory.Read(at, name, kTrafficNameSize - 1);
    } else {
        // A record that ends early: as much as is there.
        for (int i = 0; i < kTrafficNameSize - 1 && memory.IsReadable(at + i, 1); ++i) {
            name[i] = memory.Get<char>(at + i);
            if (name[i] == '\0') break;
        }
    }
}

// The aircraft's state record behind one item, or 0 when any link is missing.
HostAddress StateRecord(HostMemory& memory, HostServices& services, HostAddress item, ReadableOnce& tables,
                        ReadableOnce& functions)
{
    if (item == 0 || !memory.IsReadable(item, 4)) return 0;
    const HostAddress table = memory.Get<std::uint32_t>(item);
    if (!tables.Check(memory, table, kItemDataOffset + 4)) return 0;
    const HostAddress dataFunction = memory.Get<std::uint32_t>(table + kItemDataOffset);
    if (!functions.Check(memory, dataFunction, 1)) return 0;
    const HostAddress data = services.CallMember(dataFunction, item);
    const HostAddress state = Pointer(memory, data == 0 ? 0 : data + kDataStateRecordOffset);
    if (state == 0 || !memory.IsReadable(state + kStateSkipWordOffset, kStateFieldsSpan)) return 0;
    return state;
}

// A strict weak order even for NaN ranges: offered targets first, then by
// range with NaN after every number and equal to another NaN.
bool NearerFirst(const TrafficTarget& a, const TrafficTarget& b)
{
    if ((a.excluded != 0) != (b.excluded != 0)) return a.excluded == 0;
    const bool aNaN = std::isnan(a.rangeMetres);
    const bool bNaN = std::isnan(b.rangeMetres);
    if (aNaN || bNaN) return !aNaN && bNaN;
    return a.rangeMetres < b.rangeMetres;
}

void Measure(const FlightState& flight, const Settings& s, const PilotController& pilot, TrafficTarget& t)
{
    Vector3 r = BodyOffsetTo(flight, t.position);
    // The eye is kept in feet; the offset is in metres.
    r.x -= pilot.head.eyePosition.x * kMetresPerFoot;
    r.y -= pilot.head.eyePosition.y * kMetresPerFoot;
    r.z -= pilot.head.eyePosition.z * kMetresPerFoot;
    // In the tower the view is kept level: so is the reference.
    if (pilot.tower.towerMode != 0) RotateX(r, flight.pitch * kDegreesToRadians);
    t.relative = r;
    t.rangeMetres = Length(r);
    const bool tooFar = s.MaxTrackDistance * kMetresPerArcMinute < t.rangeMetres;
    const bool nearGround = flight.heightAboveGroundFeet > kAirborneAboveFeet &&
                            std::fabs(t.position.altitudeFeet - flight.groundAltitudeFeet) < kNearGroundFeet;
    // A position the host filled with garbage gives no direction to look in.
    t.excluded = tooFar || nearGround || !std::isfinite(t.rangeMetres) ? 1 : 0;
}

const TrafficTarget* FindByName(const TrafficTarget* list, int n, const char* name)
{
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(list[i].name, name) == 0) return &list[i];
    }
    return nullptr;
}

double Clamp(double v, double limit) { return std::clamp(v, -limit, limit); }

}  // namespace

void ToggleTrafficView(Settings& s, TrafficState& state)
{
    s.TrafficViewActive = 1 - s.TrafficViewActive;
    if (s.TrafficViewActive != 0) {
        s.LookAtViewActive = 0;
    } else {
        state.TrafficIndex = 0;
        s.TrafficLockActive = 0;
        state.LockedTrafficName[0] = '\0';
    }
}

void ToggleTrafficLock(Settings& s, TrafficState& state)
{
    s.TrafficLockActive = 1 - s.TrafficLockActive;
    if (s.TrafficLockActive == 0) {
        state.TrafficIndex = 0;
        state.LockedTrafficName[0] = '\0';
    }
}

int BindContainer(HostMemory& memory, HostServices& services, ContainerBinding& binding)
{
    binding = {};
    const HostAddress linkage = services.FindExport(kContainerModuleName, kContainerExportName);
    if (linkage == 0) return 0;
    const HostAddress getter = Pointer(memory, linkage + kLinkageContainerGetterOffset);
    if (getter == 0 || !memory.IsReadable(getter, 1)) return 0;
    const HostAddress container = services.CallFunction(getter);
    const HostAddress table = Pointer(memory, container);
    if (table == 0 || !memory.IsReadable(table, kContainerItemOffset + 4)) return 0;
    const HostAddress count = memory.Get<std::uint32_t>(table + kContainerCountOffset);
    const HostAddress item = memory.Get<std::uint32_t>(table + kContainerItemOffset);
    if (count == 0 || item == 0 || !memory.IsReadable(count, 1) || !memory.IsReadable(item, 1)) return 0;
    binding = {container, count, item};
    return 1;
}

int ListTraffic(HostMemory& memory, HostServices& services, ContainerBinding& binding, TrafficTarget* list,
                int capacity)
{
    if (binding.countFunction == 0 || binding.itemFunction == 0) {
        BindContainer(memory, services, binding);
        return 0;
    }
    // The host may have freed the container (a new flight loaded), or unloaded
    // the code behind the functions kept: find them again.
    if (!memory.IsReadable(binding.container, 4) || !memory.IsReadable(binding.countFunction, 1) ||
        !memory.IsReadable(binding.itemFunction, 1)) {
        binding = {};
        return 0;
    }
    const auto n = static_cast<std::int32_t>(services.CallMember(binding.countFunction, binding.container));
    const int limit = std::min(n, capacity);
    ReadableOnce tables;
    ReadableOnce functions;
    int listed = 0;
    for (int j = 0; j < limit; ++j) {
        const HostAddress item = services.CallMember(binding.itemFunction, binding.container, static_cast<std::uint32_t>(j));
        const HostAddress state = StateRecord(memory, services, item, tables, functions);
        if (state == 0 || memory.Get<std::uint32_t>(state + kStateSkipWordOffset) != 0) continue;
        TrafficTarget& t = list[listed++];
        t.position = {memory.Get<double>(state + kStateLatitudeOffset), memory.Get<double>(state + kStateLongitudeOffset),
                      memory.Get<double>(state + kStateAltitudeOffset)};
        ReadName(memory, state + kStateNameOffset, t.name);
        t.excluded = 0;
    }
    return listed;
}

int TrackTraffic(const FlightState& flight, const Settings& s, const PilotController& pilot, TrafficState& state,
                 HostMemory& memory, HostServices& services, HeadDirection& head)
{
    if (s.TrafficViewActive == 0) return 0;
    TrafficTarget* const list = state.targets;
    const int n = ListTraffic(memory, services, state.binding, list, kTrafficCapacity);
    state.targetCount = n;
    if (state.TrafficIndex < 0 || state.TrafficIndex >= n || state.TrafficIndex >= s.MaxTracks) state.TrafficIndex = 0;
    if (n == 0) return 0;

    for (int i = 0; i < n; ++i) Measure(flight, s, pilot, list[i]);
    std::sort(list, list + n, NearerFirst);

    const TrafficTarget* cur = &list[state.TrafficIndex];
    if (s.TrafficLockActive != 0) {
        if (state.LockedTrafficName[0] == '\0') {
            std::memcpy(state.LockedTrafficName, cur->name, kTrafficNameSize);
        } else if (const TrafficTarget* locked = FindByName(list, n, state.LockedTrafficName)) {
            cur = locked;  // wherever the sort put it, even when it is not offered
        }
    }
    if (s.TrafficLockActive == 0 && cur->excluded != 0) {
        state.TrafficIndex = 0;
        cur = &list[0];
        if (cur->excluded != 0) return 0;
    }
    // A locked aircraft whose position is garbage: keep the head where it is.
    if (!std::isfinite(cur->rangeMetres)) return 0;

    head = DirectionToward(cur->relative);
    if (pilot.tower.towerMode == 0) head.headingDegrees = Clamp(head.headingDegrees, kMaxTrafficYawDeg);
    head.pitchDegrees = Clamp(head.pitchDegrees, kMaxTrafficPitchDeg);
    return 1;
}

}  // namespace orbisight
