#pragma once
// The scripted aircraft: its state over time, and the same state in the units
// the simulator's variables use.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testhost {

// Field names as scenarios write them; units in the comments.
struct AircraftState {
    double lat = 47.4502, lon = -122.3088;  // degrees
    double alt = 132.0;                      // metres above sea level
    double pitch = 0, heading = 0, bank = 0; // degrees (positive pitch: nose down)
    double vx = 0, vy = 0, vz = 0;           // feet per second, aircraft frame (x right, y up, z forward)
    double ground = 130.0;                   // metres, elevation of the ground below
    double speed = 0;                        // the host's speed value, unconverted
    double onGround = 1;
    double wind = 0;
    double overspeed = 0;
    double screech = 0;  // the module's screech value (the variable holds 624 times it)
    // The buffeting fraction (the variable holds 32768 times it). The module
    // reads values below 0.3 as buffeting: calm air is 1.
    double buffet = 1;

    double* Field(const std::string& name);
};

struct Segment {
    double until = 0;                      // seconds
    std::map<std::string, double> set;     // taken at the segment's start
    std::map<std::string, double> to;      // reached linearly at its end
};

class Aircraft {
public:
    void Reset(const AircraftState& start, std::vector<Segment> segments);
    // Advances to time t (seconds), dt after the previous call. Position
    // follows the body velocities unless the segment scripts it.
    void Advance(double t, double dt);
    const AircraftState& State() const { return state_; }

    // The answer to one variable token; false for a token the host does not know.
    bool Variable(std::uint32_t token, double& value) const;

private:
    void EnterSegment(std::size_t index);

    AircraftState state_;
    std::vector<Segment> segments_;
    std::size_t current_ = 0;
    bool entered_ = false;
    double segmentStart_ = 0;
    std::map<std::string, double> from_;
};

}  // namespace testhost
