#include "cameras/Traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cameras/LookDirection.h"
#include "math/Clamp.h"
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

// What the frame's aircraft are measured against, worked out once a frame.
struct Measuring {
    BodyFrame body;
    Vector3 eyeMetres;
    bool tower;
    Turn level;  // in the tower the view is kept level: so is the reference
    double maxRangeMetres;
    // The cheap bound: the user's position and how far an aircraft may be to count.
    double latitude, longitude, radiusMetres, cosLatitude;
    double reachSquared;
};

Measuring MakeMeasuring(const FlightState& flight, const Settings& s, const PilotController& pilot)
{
    Measuring m{};
    m.body = MakeBodyFrame(flight);
    // The eye is kept in feet; the offset is in metres.
    m.eyeMetres = pilot.head.eyePosition * kMetresPerFoot;
    m.tower = pilot.tower.towerMode != 0;
    m.level = TurnAbout(0, flight.pitch * kDegreesToRadians);
    m.maxRangeMetres = s.MaxTrackDistance * kMetresPerArcMinute;
    m.latitude = flight.position.latitude;
    m.longitude = flight.position.longitude;
    m.radiusMetres = RadiusMetres(flight.position);
    m.cosLatitude = std::cos(flight.position.latitude);
    // A hair more than the range the eye can see to, so that rounding never
    // drops an aircraft the full measure would offer.
    const double reach = (m.maxRangeMetres + Length(m.eyeMetres)) * (1.0 + 1e-9) + 1e-3;
    m.reachSquared = reach * reach;
    return m;
}

// sin(x / 2) from below, for 0 <= x <= pi: x/2 - (x/2)^3 / 6.
double HalfSineBelow(double x) { return 0.5 * x * (1.0 - x * x / 24.0); }

// True when the aircraft is surely farther than the range, found without a
// trigonometric call: the squared chord between the two points is
// (r1 - r2)^2 + 4 r1 r2 sin^2(angle / 2), and the haversine of the angle is at
// least what the differences of latitude and longitude give from below, the
// cosine of the aircraft's latitude at least the user's less the difference.
bool SurelyOutOfRange(const Measuring& m, const GeoPosition& p)
{
    const double r2 = RadiusMetres(p);
    const double dLatitude = std::fabs(p.latitude - m.latitude);
    double dLongitude = std::fmod(std::fabs(p.longitude - m.longitude), kTwoPi);
    if (dLongitude > kPi) dLongitude = kTwoPi - dLongitude;
    // Anything unusual (a NaN, a position off the sphere) is measured in full.
    if (!(dLatitude <= kPi) || !(dLongitude <= kPi) || !(r2 > 0.0) || !(m.radiusMetres > 0.0)) return false;
    const double cosTarget = std::fmax(0.0, m.cosLatitude - dLatitude);
    const double a = HalfSineBelow(dLatitude);
    const double b = HalfSineBelow(dLongitude);
    const double haversine = a * a + std::fmax(0.0, m.cosLatitude) * cosTarget * b * b;
    const double dr = m.radiusMetres - r2;
    return dr * dr + 4.0 * m.radiusMetres * r2 * haversine > m.reachSquared;
}

void Measure(const FlightState& flight, const Measuring& m, TrafficTarget& t)
{
    Vector3 r = BodyOffsetTo(m.body, t.position) - m.eyeMetres;
    if (m.tower) Apply(m.level, r);
    t.relative = r;
    t.rangeMetres = Length(r);
    t.measured = 1;
    const bool tooFar = m.maxRangeMetres < t.rangeMetres;
    const bool nearGround = flight.heightAboveGroundFeet > kAirborneAboveFeet &&
                            std::fabs(t.position.altitudeFeet - flight.groundAltitudeFeet) < kNearGroundFeet;
    // A position the host filled with garbage gives no direction to look in.
    t.excluded = tooFar || nearGround || !std::isfinite(t.rangeMetres) ? 1 : 0;
}

// An aircraft surely out of range is not offered: its direction is left
// unworked unless it is asked for (locked by name, or picked by an index
// beyond those offered); its range holds a distance it is at least away.
void MeasureOrBound(const FlightState& flight, const Measuring& m, TrafficTarget& t)
{
    if (SurelyOutOfRange(m, t.position)) {
        t.relative = Vector3{0.0, 0.0, 0.0};
        t.rangeMetres = std::sqrt(m.reachSquared);
        t.measured = 0;
        t.excluded = 1;
        return;
    }
    Measure(flight, m, t);
}

// The name, read from the record the first time it is asked for in a frame.
const char* NameOf(HostMemory& memory, TrafficTarget& t)
{
    if (t.named == 0) {
        ReadName(memory, t.record + kStateNameOffset, t.name);
        t.named = 1;
    }
    return t.name;
}

// The first aircraft of that name in the list's full order (the nearest of
// them, offered ones first).
TrafficTarget* FindByName(HostMemory& memory, const FlightState& flight, const Measuring& m, TrafficTarget* list,
                          int n, const char* name)
{
    TrafficTarget* found = nullptr;
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(NameOf(memory, list[i]), name) != 0) continue;
        if (list[i].measured == 0) Measure(flight, m, list[i]);
        if (found == nullptr || NearerFirst(list[i], *found)) found = &list[i];
    }
    return found;
}


// A new listing is read from the first item on, unless one is under way.
void WantNewListing(ContainerBinding& binding)
{
    if (binding.stale != 0) return;
    binding.stale = 1;
    binding.nextRead = 0;
}

bool Known(const ContainerBinding& binding, HostAddress state)
{
    const HostAddress* end = binding.knownStates + (binding.listed != 0 ? binding.listedItems : 0);
    return std::binary_search(binding.knownStates, end, state);
}

// The next items of the new listing, until the frame has met its share of
// records the listing in use does not hold.
template <class ItemAt>
void ReadListingShare(HostMemory& memory, HostServices& services, ContainerBinding& binding, int limit,
                      const ItemAt& item, ReadableOnce& tables, ReadableOnce& functions)
{
    const int share = std::max(kTrafficLeastNewRecordsPerFrame, (limit + kTrafficListingFrames - 1) / kTrafficListingFrames);
    int fresh = 0;
    while (binding.nextRead < limit && fresh < share) {
        const int j = binding.nextRead++;
        binding.nextItems[j] = item(j);
        binding.nextStates[j] = StateRecord(memory, services, binding.nextItems[j], tables, functions);
        if (binding.nextStates[j] != 0 && !Known(binding, binding.nextStates[j])) ++fresh;
    }
}

// The new listing, whole, replaces the one in use. The container's count may
// have changed while it was read: the items it holds are checked in turn
// from now on like any others, and a change found lists them again.
void UseNewListing(ContainerBinding& binding, std::int32_t count, int limit)
{
    std::copy_n(binding.nextItems, limit, binding.items);
    std::copy_n(binding.nextStates, limit, binding.states);
    std::copy_n(binding.nextStates, limit, binding.knownStates);
    std::sort(binding.knownStates, binding.knownStates + limit);
    binding.listed = 1;
    binding.stale = 0;
    binding.listedCount = count;
    binding.listedItems = limit;
    binding.checkCursor = RollingCursor{};
}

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
    binding = ContainerBinding{};
    binding.container = container;
    binding.countFunction = count;
    binding.itemFunction = item;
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
    const int limit = std::clamp(n, 0, std::min(capacity, kTrafficCapacity));
    ReadableOnce tables;
    ReadableOnce functions;
    auto item = [&](int j) {
        return services.CallMember(binding.itemFunction, binding.container, static_cast<std::uint32_t>(j));
    };
    if (binding.listed == 0 || binding.stale != 0 || binding.listedCount != n) {
        WantNewListing(binding);
        ReadListingShare(memory, services, binding, limit, item, tables, functions);
        if (binding.nextRead >= limit) UseNewListing(binding, n, limit);
    } else {
        // A share of the items asked for again; one that changed has them all
        // listed again from next frame on (this frame has asked the host enough).
        CheckShare(binding.checkCursor, limit, kTrafficItemChecksPerFrame, [&](std::int32_t j) {
            const HostAddress now = item(j);
            if (now == binding.items[j] && StateRecord(memory, services, now, tables, functions) == binding.states[j]) {
                return true;
            }
            WantNewListing(binding);
            return false;
        });
    }
    if (binding.listed == 0) return 0;
    int listed = 0;
    for (int j = 0; j < binding.listedItems && listed < capacity; ++j) {
        const HostAddress state = binding.states[j];
        if (state == 0) continue;
        // A record the host gave back: nothing read from it, and the items listed again.
        if (!memory.IsReadable(state + kStateSkipWordOffset, kStateFieldsSpan)) {
            WantNewListing(binding);
            continue;
        }
        if (memory.Get<std::uint32_t>(state + kStateSkipWordOffset) != 0) continue;
        TrafficTarget& t = list[listed++];
        double position[3] = {};
        static_assert(kStateLongitudeOffset == kStateLatitudeOffset + 8 && kStateAltitudeOffset == kStateLongitudeOffset + 8,
                      "the position's three doubles lie one after the other");
        memory.Read(state + kStateLatitudeOffset, position, sizeof position);
        t.position = {position[0], position[1], position[2]};
        t.record = state;
        t.name[0] = '\0';
        t.named = 0;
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

    const Measuring measuring = MakeMeasuring(flight, s, pilot);
    int offered = 0;
    for (int i = 0; i < n; ++i) {
        MeasureOrBound(flight, measuring, list[i]);
        offered += list[i].excluded == 0 ? 1 : 0;
    }
    // Only the nearest as far as the index are put in order: the index picks
    // among them, and the rest of the order would be thrown away.
    const int ordered = state.TrafficIndex + 1;
    if (ordered > offered && s.TrafficLockActive != 0 && state.LockedTrafficName[0] == '\0') {
        // The lock is about to take the name at an index past the offered
        // ones: those found far off by the bound need their true ranges to be
        // put in order. (Without the lock such an index just falls back to
        // the nearest, and the order of those not offered does not matter.)
        for (int i = 0; i < n; ++i) {
            if (list[i].measured == 0) Measure(flight, measuring, list[i]);
        }
    }
    std::partial_sort(list, list + ordered, list + n, NearerFirst);
    for (int i = 0; i < ordered; ++i) NameOf(memory, list[i]);

    const TrafficTarget* cur = &list[state.TrafficIndex];
    if (s.TrafficLockActive != 0) {
        if (state.LockedTrafficName[0] == '\0') {
            std::memcpy(state.LockedTrafficName, cur->name, kTrafficNameSize);
        } else if (const TrafficTarget* locked = FindByName(memory, flight, measuring, list, n, state.LockedTrafficName)) {
            cur = locked;  // wherever it lies, even when it is not offered
        }
    }
    if (s.TrafficLockActive == 0 && cur->excluded != 0) {
        state.TrafficIndex = 0;
        cur = &list[0];
        if (cur->excluded != 0) return 0;
    }
    // A locked aircraft whose position is garbage: keep the head where it is.
    if (!std::isfinite(cur->rangeMetres)) return 0;

    state.trackedRecord = cur->record;
    head = DirectionToward(cur->relative);
    if (pilot.tower.towerMode == 0) head.headingDegrees = ClampKeepingNaN(head.headingDegrees, -kMaxTrafficYawDeg, kMaxTrafficYawDeg);
    head.pitchDegrees = ClampKeepingNaN(head.pitchDegrees, -kMaxTrafficPitchDeg, kMaxTrafficPitchDeg);
    return 1;
}

}  // namespace orbisight
