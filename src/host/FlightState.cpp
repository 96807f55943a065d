/*
 * Reads the aircraft's variables through one table whose rows pair a token with the function that
 * converts and stores its value. ReadFlightState walks the rows, asks the host for each and hands
 * the answer to the row's function; height above ground and track come after the loop, because
 * they combine the results of several rows. ReadHostVariable bypasses the table, so its callers
 * get the host's own units and must convert them themselves.
 */
#include "host/FlightState.h"

#include "math/LatitudeUnits.h"

namespace orbisight {

// The conversions keep the operations in the order they always had: the
// positions written to the host must come out the same bit for bit.
const HostVariable kFlightVariables[kFlightVariableCount] = {
    {0x3C, "on ground (non-zero)", [](FlightState& f, double v) { f.onGround = v; }},
    {kLatitudeToken, "latitude (the host's units, 10001750 to 90 degrees)",
     [](FlightState& f, double v) { f.position.latitude = v / kLatitudeUnitsPerDegree * kDegreesToRadians; }},
    {kLongitudeToken, "longitude (2^48 per 360 degrees)",
     [](FlightState& f, double v) { f.position.longitude = v / 16777216.0 / 16777216.0 * 360.0 * kDegreesToRadians; }},
    {0x49, "altitude (metres)", [](FlightState& f, double v) { f.position.altitudeFeet = v * kFeetPerMetre; }},
    {kHeadingToken, "heading (degrees)", [](FlightState& f, double v) { f.heading = v; }},
    {0x4D, "pitch (degrees, positive nose down)", [](FlightState& f, double v) { f.pitch = v; }},
    {0x4F, "bank (degrees)", [](FlightState& f, double v) { f.bank = v; }},
    {0x340, "speed (host value)", [](FlightState& f, double v) { f.speed = v; }},
    {0x227, "forward velocity (feet per second)", [](FlightState& f, double v) { f.velocity.z = v * kMetresPerFoot; }},
    {0x228, "rightward velocity (feet per second)", [](FlightState& f, double v) { f.velocity.x = v * kMetresPerFoot; }},
    {0x229, "upward velocity (feet per second)", [](FlightState& f, double v) { f.velocity.y = v * kMetresPerFoot; }},
    {kGroundAltitudeToken, "ground altitude (metres x 256)",
     [](FlightState& f, double v) { f.groundAltitudeFeet = v / 256.0 * kFeetPerMetre; }},
    {0x157, "wind (host value)", [](FlightState& f, double v) { f.windValue = v; }},
    {0x44, "overspeed warning (non-zero while on)", [](FlightState& f, double v) { f.overspeedWarning = v; }},
    {0x15F, "screech (624 per unit)", [](FlightState& f, double v) { f.screechValue = v / 624.0; }},
};

double ReadHostVariable(HostServices& services, std::uint32_t token)
{
    // Zeroed, so a token the host leaves unanswered reads as 0.
    SimVariable v{};
    v.token = token;
    services.ReadVariable(v);
    return v.value;
}

void ReadFlightState(HostServices& services, FlightVariableRecords& records, FlightState& f)
{
    for (int i = 0; i < kFlightVariableCount; ++i) {
        SimVariable& v = records.records[i];
        // Only the token is set again. If the host leaves a value untouched, the one from the last
        // tick is converted and stored once more.
        v.token = kFlightVariables[i].token;
        services.ReadVariable(v);
        kFlightVariables[i].store(f, v.value);
    }
    // Both terms are in feet by now: an altitude of 300 (metres) and a ground value of 51200 (200
    // metres x 256) leave 100 metres, expressed in feet.
    f.heightAboveGroundFeet = f.position.altitudeFeet - f.groundAltitudeFeet;
    // Into [0, 360], with 360 itself kept.
    f.track = WrapAngle360(Bearing(Vector3{0, 0, 0}, f.velocity) * kRadiansToDegrees + f.heading);
}

}  // namespace orbisight
