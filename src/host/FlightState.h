#pragma once
// The aircraft as the host gives it: one table of the host's simulation
// variables, read once per tick into one record that the tick, the eyepoint
// and the cameras share.
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/HostServices.h"

namespace orbisight {

struct FlightState {
    GeoPosition position;
    Vector3 velocity;  // m/s in the aircraft frame
    double pitch;      // degrees, as the host gives them
    double heading;
    double bank;
    double track;  // degrees in [0, 360]: heading plus the velocity's bearing
    double groundAltitudeFeet;
    double heightAboveGroundFeet;
    double speed;  // the host's value, unconverted
    double onGround;  // non-zero on the ground
    double windValue;
    double overspeedWarning;  // non-zero while on
    double screechValue;
    float frameInterval;  // seconds, at most 1
};

// One host variable: its token, what it is in the host's unit, and where its
// converted value goes.
struct HostVariable {
    std::uint32_t token;
    const char* name;
    void (*store)(FlightState& flight, double value);
};

// Read every tick, in this order.
constexpr int kFlightVariableCount = 15;
extern const HostVariable kFlightVariables[kFlightVariableCount];

// The tokens that the walking pilot also reads itself, once, when the pilot
// steps out of the aircraft.
constexpr std::uint32_t kLatitudeToken = 0x47;
constexpr std::uint32_t kLongitudeToken = 0x48;
constexpr std::uint32_t kHeadingToken = 0x56;
constexpr std::uint32_t kGroundAltitudeToken = 0x02;

// The buffeting condition (value / 32768), read by the eyepoint update alone:
// it acts only while the pilot's eyepoint is driven.
constexpr std::uint32_t kBuffetingToken = 0x15D;

// The records the host fills, one per row, kept from tick to tick as the host
// left them.
struct FlightVariableRecords {
    SimVariable records[kFlightVariableCount];
};

// Reads the table into flight and derives the height above ground and the
// track; the frame interval is left as it was.
void ReadFlightState(HostServices& services, FlightVariableRecords& records, FlightState& flight);
// One variable's current value.
double ReadHostVariable(HostServices& services, std::uint32_t token);

}  // namespace orbisight
