#pragma once
// The host's unit of latitude. Its latitude variable, the eye position it
// reads back and its camera location all count 10,001,750 of them to 90
// degrees (metres, nearly), as the simulator's documentation of the variable
// gives it. Reading the aircraft and writing a camera at it use the same unit,
// so that round trip is exact whatever the scale; but the degrees the module
// works in meet absolute degrees (traffic positions, the padlock point, the
// scenery the walker stands on), which are only right with the host's own scale.
namespace orbisight {

constexpr double kLatitudeUnitsPerQuarterTurn = 10001750.0;
constexpr double kLatitudeUnitsPerDegree = kLatitudeUnitsPerQuarterTurn / 90.0;

}  // namespace orbisight
