#pragma once
// Tracking of the host's AI traffic: which aircraft the pilot looks at.
#include <cstdint>

namespace orbisight {

struct Module;

struct TrafficState {
    std::int32_t TrafficIndex;  // position in the distance-sorted list of aircraft
    char LockedTrafficName[32];
};

void ToggleTrafficView(Module& module);
void ToggleTrafficLock(Module& module);
// Every frame: the view follows the tracked aircraft.
void TrackTraffic(Module& module);

}  // namespace orbisight
