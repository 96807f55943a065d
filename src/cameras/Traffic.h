#pragma once
// Tracking of the host's AI traffic: which aircraft the pilot looks at.
#include <cstdint>

#include "cameras/VectorMath.h"

namespace orbisight {

struct FlightState;
struct Settings;
struct PilotController;
struct HeadDirection;
class HostMemory;
class HostServices;

// One aircraft of the host's traffic as seen this frame.
struct TrafficTarget {
    Vector3 relative;      // from the pilot's eye, aircraft frame, metres
    GeoPosition position;  // as the host gives it
    double rangeMetres;    // length of relative
    char name[32];
    std::int32_t excluded;  // not offered: too far, or near the ground
};

// The list is rebuilt every frame into this fixed buffer.
constexpr int kTrafficCapacity = 512;

struct TrafficState {
    std::int32_t TrafficIndex;  // position in the distance-sorted list of aircraft
    char LockedTrafficName[32];
    TrafficTarget targets[kTrafficCapacity];
    std::int32_t targetCount;
};

// The toggles of the command and the menu item.
void ToggleTrafficView(Settings& settings, TrafficState& state);
void ToggleTrafficLock(Settings& settings, TrafficState& state);

// Every frame: lists the host's aircraft and picks the one to look at. 1 with
// the head's direction in head when the head is to be turned there.
int TrackTraffic(const FlightState& flight, const Settings& settings, const PilotController& pilot,
                 TrafficState& state, HostMemory& memory, HostServices& services, HeadDirection& head);

}  // namespace orbisight
