/*
 * Moves a scripted aircraft through timed segments and reports its state in the units of numbered
 * variables. Reset loads the start state and the script. Each Advance then finds the segment for
 * t, sets the fields that it ramps, and integrates the body velocities into whichever of latitude,
 * longitude and altitude the segment does not name. Segments are only ever left forwards, so going
 * back to an earlier one takes a Reset. Variable reads the state without changing it.
 */
#include "world/Aircraft.h"

#include <cmath>
#include <numbers>

#include "world/HostLayout.h"

namespace testhost {

namespace {

// In metres, like the velocities after their conversion from feet.
constexpr double kEarthRadius = 6367310.0;
constexpr double kFeetToMetres = 0.3048;
constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace

// Gives a pointer into this state, or null for an unknown name; the script code skips such names.
// The comparison is case-sensitive.
double* AircraftState::Field(const std::string& name)
{
    static const struct {
        const char* name;
        double AircraftState::*field;
    } fields[] = {
        {"lat", &AircraftState::lat},         {"lon", &AircraftState::lon},
        {"alt", &AircraftState::alt},         {"pitch", &AircraftState::pitch},
        {"heading", &AircraftState::heading}, {"bank", &AircraftState::bank},
        {"vx", &AircraftState::vx},           {"vy", &AircraftState::vy},
        {"vz", &AircraftState::vz},           {"ground", &AircraftState::ground},
        {"speed", &AircraftState::speed},     {"onGround", &AircraftState::onGround},
        {"wind", &AircraftState::wind},       {"overspeed", &AircraftState::overspeed},
        {"screech", &AircraftState::screech}, {"buffet", &AircraftState::buffet},
    };
    for (const auto& f : fields) {
        if (name == f.name) return &(this->*f.field);
    }
    return nullptr;
}

void Aircraft::Reset(const AircraftState& start, std::vector<Segment> segments)
{
    state_ = start;
    segments_ = std::move(segments);
    current_ = 0;
    // Makes the next Advance enter segment 0; until then its set values have no effect.
    entered_ = false;
    segmentStart_ = 0;
}

void Aircraft::EnterSegment(std::size_t index)
{
    current_ = index;
    entered_ = true;
    const Segment& s = segments_[index];
    // The set values go in before from_ is captured, so a field in both lists ramps from its set
    // value and not from where it was.
    for (const auto& [name, value] : s.set) {
        if (double* f = state_.Field(name)) *f = value;
    }
    from_.clear();
    for (const auto& [name, value] : s.to) {
        if (double* f = state_.Field(name)) from_[name] = *f;
    }
}

// Segments are passed one at a time even when t jumps over several, so the set values and targets
// of each take effect. A time equal to until still belongs to the segment that ends there, and the
// last segment stays current after its end.
void Aircraft::Advance(double t, double dt)
{
    // Move on to the segment that holds t; each segment starts where the
    // previous one ended.
    while (!segments_.empty() && (!entered_ || (t > segments_[current_].until && current_ + 1 < segments_.size()))) {
        if (!entered_) {
            segmentStart_ = 0;
            EnterSegment(0);
        } else {
            // Land exactly on the previous segment's targets first.
            for (const auto& [name, value] : segments_[current_].to) {
                if (double* f = state_.Field(name)) *f = value;
            }
            segmentStart_ = segments_[current_].until;
            EnterSegment(current_ + 1);
        }
    }
    // A position that the current segment names is left out of the integration below, or script
    // and velocity would both move it.
    bool scriptedPosition[3] = {false, false, false};
    if (!segments_.empty()) {
        const Segment& s = segments_[current_];
        const double length = s.until - segmentStart_;
        // For a segment from 10 to 20 that ramps a field from 100 to 200, t = 12.5 gives u = 0.25
        // and the value 125. A segment without length goes straight to its targets.
        double u = length > 0 ? (t - segmentStart_) / length : 1.0;
        if (u < 0) u = 0;
        if (u > 1) u = 1;
        for (const auto& [name, target] : s.to) {
            double* f = state_.Field(name);
            if (f == nullptr) continue;
            *f = from_[name] + (target - from_[name]) * u;
            if (name == "lat") scriptedPosition[0] = true;
            if (name == "lon") scriptedPosition[1] = true;
            if (name == "alt") scriptedPosition[2] = true;
        }
        // Set values are written once, on entry; marking them here holds such a position still for
        // the whole segment.
        for (const auto& [name, value] : s.set) {
            if (name == "lat") scriptedPosition[0] = true;
            if (name == "lon") scriptedPosition[1] = true;
            if (name == "alt") scriptedPosition[2] = true;
            (void)value;
        }
    }
    // A call without elapsed time still applies the script, but moves nothing by velocity.
    if (dt <= 0) return;

    // Body velocity to the world: pitch (nose down positive), then heading.
    const double p = state_.pitch * kDegToRad, h = state_.heading * kDegToRad;
    // vz points forward, vy up and vx to the right; bank plays no part. With pitch 10 and vz 100
    // ft/s, along is about 30.0 m/s and up about -5.3 m/s.
    const double along = (state_.vz * std::cos(p) + state_.vy * std::sin(p)) * kFeetToMetres;
    const double up = (-state_.vz * std::sin(p) + state_.vy * std::cos(p)) * kFeetToMetres;
    const double side = state_.vx * kFeetToMetres;
    // At heading 90 the forward part goes wholly east, and motion to the right goes south.
    const double east = along * std::sin(h) + side * std::cos(h);
    const double north = along * std::cos(h) - side * std::sin(h);
    if (!scriptedPosition[0]) state_.lat += north * dt / kEarthRadius / kDegToRad;
    // Circles of latitude shrink with the cosine: at 60 degrees the same distance east covers
    // twice the longitude it does at the equator.
    if (!scriptedPosition[1]) state_.lon += east * dt / (kEarthRadius * std::cos(state_.lat * kDegToRad)) / kDegToRad;
    if (!scriptedPosition[2]) state_.alt += up * dt;
    // One correction is enough for a step of less than a turn: 180.5 becomes -179.5.
    if (state_.lon > 180) state_.lon -= 360;
    if (state_.lon < -180) state_.lon += 360;
}

// Returns false for an unknown token and leaves value as it was.
bool Aircraft::Variable(std::uint32_t token, double& value) const
{
    const AircraftState& s = state_;
    // fmod keeps the sign, so -90 needs the added turn to become 270. Only the reported heading is
    // folded; the state may run past 360, which lets a script ramp from 350 to 370 through north.
    double heading = std::fmod(s.heading, 360.0);
    if (heading < 0) heading += 360.0;
    switch (token) {
    case 0x47: value = s.lat * kLatitudeUnitsPerDegree; return true;      // latitude, the host's units
    // A longitude of 90 gives 2^46, and western longitudes come out negative.
    case 0x48: value = s.lon / 360.0 * 281474976710656.0; return true;     // 2^48 to the turn
    case 0x49: value = s.alt; return true;                                  // metres
    case 0x4D: value = s.pitch; return true;
    case 0x56: value = heading; return true;
    case 0x4F: value = s.bank; return true;
    case 0x227: value = s.vz; return true;                                  // feet per second
    case 0x228: value = s.vx; return true;
    case 0x229: value = s.vy; return true;
    case 0x02: value = s.ground * 256.0; return true;                       // metres × 256
    case 0x340: value = s.speed; return true;
    case 0x3C: value = s.onGround; return true;
    case 0x157: value = s.wind; return true;
    case 0x44: value = s.overspeed; return true;
    case 0x15F: value = s.screech * 624.0; return true;
    case 0x15D: value = s.buffet * 32768.0; return true;
    default: return false;
    }
}

}  // namespace testhost
