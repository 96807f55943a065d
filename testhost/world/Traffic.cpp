/*
 * Flies a scenario's aircraft through an acontain.dll loaded from the given root. Load turns the
 * JSON into tracks and fetches the DLL's control functions; Advance then works out, for a time t,
 * which aircraft exist and where, and hands them to the DLL. Each such step rebuilds entries_ and
 * headings_, two lists with matching indices, and Positions and Row report from them, so both show
 * the state of the last Advance. Without a loaded DLL, Advance and Row do nothing.
 */
#include "world/Traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testhost {

namespace {

constexpr double kEarthRadius = 6367310.0;
constexpr double kFeetPerMetre = 3.28084;
constexpr double kDegrees = 3.141592653589793 / 180.0;
constexpr std::size_t kTracedAircraft = 16;

template <class Fn>
Fn Export(HMODULE dll, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

}  // namespace

bool TrafficHost::Load(const std::string& root, const nlohmann::json& traffic, const AircraftState& start)
{
    start_ = start;
    nlohmann::json list = traffic.is_array() ? traffic : traffic.value("aircraft", nlohmann::json::array());
    const nlohmann::json container = traffic.is_object() ? traffic.value("container", nlohmann::json::object())
                                                         : nlohmann::json::object();
    if (!container.value("load", true)) {
        trace_.Event("traffic", {{"loaded", false}, {"why", "the scenario has no acontain.dll"}});
        return true;
    }
    getter_ = container.value("getter", true);
    getterFrom_ = container.value("getterFrom", 0.0);
    containerFrom_ = container.value("from", 0.0);
    count_ = container.value("count", acontain::kCountOfAircraft);
    for (const nlohmann::json& c : container.value("counts", nlohmann::json::array())) {
        counts_.push_back({c.value("t", 0.0), c.value("count", acontain::kCountOfAircraft)});
    }
    for (const nlohmann::json& a : list) {
        Plane p;
        p.name = a.value("name", "");
        p.from = a.value("from", -1e9);
        p.until = a.value("until", 1e9);
        p.state = a.value("state", 0u);
        p.null = a.value("null", "");
        p.edge = a.value("edge", false);
        p.follow = a.value("follow", false);
        // A key with "above" holds feet relative to the user's altitude; otherwise "alt" is an
        // absolute altitude in feet. The keys must be listed in rising t, as Advance searches them
        // without sorting.
        for (const nlohmann::json& k : a.value("track", nlohmann::json::array())) {
            p.track.push_back({k.value("t", 0.0), k.value("east", 0.0), k.value("north", 0.0),
                               k.contains("above") ? k.value("above", 0.0) : k.value("alt", 0.0), k.contains("above")});
        }
        if (p.track.empty()) p.track.push_back({0, 0, 0, 0, true});
        const int copies = a.value("copies", 1);
        const double spread = a.value("spread", 100.0);
        for (int c = 0; c < copies; ++c) {
            Plane q = p;
            if (copies > 1) {
                q.name += '-';
                q.name += std::to_string(c);
            }
            for (Key& k : q.track) k.north += spread * c;
            planes_.push_back(q);
        }
    }
    const std::string path = root + "\\acontain.dll";
    dll_ = LoadLibraryA(path.c_str());
    if (dll_ == nullptr) {
        trace_.Event("error", {{"message", "acontain.dll did not load: " + path}});
        return false;
    }
    setShape_ = Export<acontain::SetShapeFn>(dll_, "AcontainSetShape");
    setAircraft_ = Export<acontain::SetAircraftFn>(dll_, "AcontainSetAircraft");
    takeCalls_ = Export<acontain::TakeCallsFn>(dll_, "AcontainTakeCalls");
    if (setShape_ == nullptr || setAircraft_ == nullptr || takeCalls_ == nullptr) {
        trace_.Event("error", {{"message", "acontain.dll lacks the test host's functions"}});
        return false;
    }
    trace_.Event("traffic", {{"loaded", true}, {"aircraft", planes_.size()}, {"getter", getter_},
                             {"getterFrom", getterFrom_}, {"from", containerFrom_}, {"count", count_},
                             {"counts", counts_.size()}});
    return true;
}

acontain::ContainerShape TrafficHost::ShapeAt(double t) const
{
    acontain::ContainerShape s{};
    // The 1e-9 absorbs rounding in a summed clock: ten steps of 0.1 give slightly less than 1, yet
    // still reach a start time of 1.
    s.getterPresent = getter_ && t + 1e-9 >= getterFrom_ ? 1 : 0;
    s.containerPresent = t + 1e-9 >= containerFrom_ ? 1 : 0;
    s.reportedCount = count_;
    for (const CountFrom& c : counts_) {
        // The last match in list order wins, so the counts must be listed in rising t; before the
        // first one, count_ holds. The number is independent of how many aircraft are handed over.
        if (t + 1e-9 >= c.t) s.reportedCount = c.count;
    }
    return s;
}

void TrafficHost::Advance(double t, const AircraftState& user)
{
    if (dll_ == nullptr) return;
    const acontain::ContainerShape shape = ShapeAt(t);
    // The shape is sent only when it changes; shapeApplied_ forces the first call, when shape_ has
    // not been sent yet.
    if (!shapeApplied_ || shape.getterPresent != shape_.getterPresent ||
        shape.containerPresent != shape_.containerPresent || shape.reportedCount != shape_.reportedCount) {
        setShape_(&shape);
        shape_ = shape;
        shapeApplied_ = true;
    }
    entries_.clear();
    headings_.clear();
    for (const Plane& p : planes_) {
        if (t < p.from || t >= p.until) continue;
        // Linear between the track's keys, held before the first and after the last.
        auto next = std::find_if(p.track.begin(), p.track.end(), [t](const Key& k) { return k.t > t; });
        // next is the first key later than t, so the one before it is the latest key already
        // reached; it also holds after the track's end.
        Key k = next == p.track.begin() ? p.track.front() : *(next - 1);
        if (next != p.track.end() && next != p.track.begin()) {
            const Key& a = *(next - 1);
            // Here a.t <= t < next->t, so the divisor is positive: between keys at 10 and 20, t =
            // 12.5 gives 0.25.
            const double f = (t - a.t) / (next->t - a.t);
            k = {t, a.east + (next->east - a.east) * f, a.north + (next->north - a.north) * f,
                 a.alt + (next->alt - a.alt) * f, a.above};
        }
        // A following aircraft is placed relative to the user's present position, so it moves
        // along; the others are fixed to the start position.
        const double lat0 = (p.follow ? user.lat : start_.lat) * kDegrees;
        const double lon0 = (p.follow ? user.lon : start_.lon) * kDegrees;
        acontain::AircraftEntry e{};
        e.latitudeRad = lat0 + k.north / kEarthRadius;
        e.longitudeRad = lon0 + k.east / (kEarthRadius * std::cos(lat0));
        // The user's altitude is in metres, the key's in feet: 1000 m and 500 above give 3280.84 +
        // 500 = 3780.84 ft.
        e.altitudeFeet = k.above ? user.alt * kFeetPerMetre + k.alt : k.alt;
        e.stateWord = p.state;
        e.nullItem = p.null == "item";
        e.nullData = p.null == "data";
        e.nullState = p.null == "state";
        e.nameAtEdge = p.edge;
        std::snprintf(e.name, sizeof e.name, "%s", p.name.c_str());
        entries_.push_back(e);
        headings_.push_back(LegHeading(p.track, next));
    }
    if (entries_.size() > static_cast<std::size_t>(acontain::kMaxAircraft)) {
        // A run that quietly flew fewer aircraft than its scenario names would
        // measure or test something else than it says: it fails instead.
        if (!overfull_) {
            trace_.Event("error", {{"message", "the scenario has " + std::to_string(entries_.size()) +
                                                   " aircraft in the container at once; it holds " +
                                                   std::to_string(acontain::kMaxAircraft)}});
        }
        // Stays set, so the error is traced once per run; both lists are cut alike to keep their
        // indices matched.
        overfull_ = true;
        entries_.resize(acontain::kMaxAircraft);
        headings_.resize(acontain::kMaxAircraft);
    }
    setAircraft_(static_cast<std::int32_t>(entries_.size()), entries_.data());
}

double TrafficHost::LegHeading(const std::vector<Key>& track, std::vector<Key>::const_iterator next)
{
    if (track.size() < 2) return 0.0;
    // With two or more keys, these two steps keep next and its predecessor on the track: before
    // the first key the first leg counts, after the last key the last leg.
    if (next == track.begin()) ++next;
    if (next == track.end()) --next;
    const Key& a = *(next - 1);
    if (next->east == a.east && next->north == a.north) return 0.0;
    // Degrees clockwise from north, from -180 to 180: due east gives 90, due west -90.
    return std::atan2(next->east - a.east, next->north - a.north) / kDegrees;
}

// Converts back to degrees and metres. Absent aircraft have no entry, so an aircraft's index can
// change when another one appears or leaves.
void TrafficHost::Positions(std::vector<AircraftState>& out) const
{
    out.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        AircraftState s;
        s.lat = entries_[i].latitudeRad / kDegrees;
        s.lon = entries_[i].longitudeRad / kDegrees;
        s.alt = entries_[i].altitudeFeet / kFeetPerMetre;
        s.heading = headings_[i];
        out.push_back(s);
    }
}

Json TrafficHost::Row()
{
    if (dll_ == nullptr) return nullptr;
    acontain::CallCounts c{};
    takeCalls_(&c);
    Json aircraft = Json::array();
    for (std::size_t i = 0; i < entries_.size() && i < kTracedAircraft; ++i) {
        const acontain::AircraftEntry& e = entries_[i];
        aircraft.push_back({std::string(e.name, strnlen(e.name, sizeof e.name)), e.latitudeRad / kDegrees,
                            e.longitudeRad / kDegrees, e.altitudeFeet});
    }
    // The count covers the aircraft handed over, though the list stops at 16; lowestIndex is shown
    // as 0 when c.items is 0.
    return {{"count", entries_.size()},
            {"shape", {shape_.getterPresent, shape_.containerPresent, shape_.reportedCount}},
            {"calls", {{"getter", c.getter}, {"count", c.count}, {"items", c.items}, {"data", c.data},
                       {"badObject", c.badObject}, {"highestIndex", c.highestIndex},
                       {"lowestIndex", c.items == 0 ? 0 : c.lowestIndex}}},
            {"aircraft", aircraft}};
}

}  // namespace testhost
