#pragma once
// The free camera: an eye the user flies anywhere with the walker's keys
// (and up and down), turns with the head keys and mouse look, at a speed set
// by two commands, never lower than a metre above the ground or a roof;
// left where it is in the world, or carried along with the aircraft. It shows
// through the host's view as the walking pilot does (the view record rebuilt
// from the one saved at its start, the host's eye and projection), and its
// end puts that record back, so the view the user had returns unchanged.
#include <cstdint>

#include "host/ViewRecord.h"
#include "math/VectorMath.h"
#include "math/WalkingGeo.h"
#include "pilot/ViewPresets.h"
#include "ports/HostMemory.h"

namespace orbisight {

struct EyepointContext;
struct FlightState;
struct PilotController;

constexpr double kFreeCameraLeastSpeed = 0.5;     // metres per second
constexpr double kFreeCameraGreatestSpeed = 200.0;
constexpr double kFreeCameraSpeedStep = 2.0;      // each command doubles or halves it
constexpr double kFreeCameraClearanceM = 1.0;     // above the ground or a roof
constexpr double kFreeCameraPitchLimit = 89.0;    // degrees up or down

// Where the camera is and looks: degrees and metres, positive pitch looks down.
struct FreeCameraPose {
    WalkGeoPoint eye;
    double heading;
    double pitch;
};

// The joystick axes bound to the free camera this frame, each a deflection
// from -1 to 1 of the full rate: the move, side and climb of the camera's
// speed, the turn and pitch of the head keys' rates. Positive is forward,
// right, up, a turn right and a look down; 0 for an axis not moved since the
// camera started.
struct FreeCameraAxes {
    double move;
    double side;
    double climb;
    double turn;
    double pitch;
};

struct FreeCameraState {
    std::uint8_t savedViewRecord[kViewRecordSize];
    std::int32_t active;   // copy of FreeCameraActive
    std::int32_t started;  // the host's record is saved
    std::int32_t carried;  // copy of FreeCameraCarried
    double speed;          // copy of FreeCameraSpeed, metres per second
    FreeCameraPose pose;
    double zoom;
    // Carried along: the camera from the aircraft in the frame of its heading
    // (x right, y up, z forward, metres) and its heading from the aircraft's.
    Vector3 offset;
    double relativeHeading;
    std::int32_t offsetKept;  // offset holds the last frame's
    FreeCameraAxes axes;
};

// The free camera's start: the pose the user sees now, zoom 1.
void PlaceFreeCamera(FreeCameraState& state, const FreeCameraPose& pose);

// The poses the user may be seeing: the cockpit's eye (the aircraft's point
// plus the eye's offset in the record copy, turned by the head and the
// aircraft), the walker's eye, and an outside camera at `camera` (radians,
// feet) looking at the aircraft.
FreeCameraPose CockpitEyePose(const FlightState& flight, const PilotController& pilot);
// The eye's offset from the aircraft's point as the host draws the cockpit
// (the reference eyepoint plus the eye's offset in the pilot's copy of the
// view record), metres in the aircraft's frame: x right, y up, z forward.
Vector3 CockpitEyeOffsetMetres(const PilotController& pilot);
FreeCameraPose WalkerEyePose(const PilotController& pilot);
FreeCameraPose OutsideCameraPose(const FlightState& flight, const GeoPosition& camera);

// Where the camera is, as a view file keeps it.
FreeCameraPlace FreeCameraPlaceOf(const FreeCameraState& state);

// The speed a step up (+1) or down (-1) from `speed` gives, within the limits.
double SteppedFreeCameraSpeed(double speed, int direction);

// Once per frame in the view update, in place of the walker while it runs:
// starts, flies or ends the free camera as `active` says. 0 with no active
// view, else 1.
int UpdateFreeCameraAt(const EyepointContext& context, PilotController& pilot, HostAddress view);

// The free camera is on or its record still has to go back: the walker
// waits meanwhile.
bool FreeCameraOwnsView(const FreeCameraState& state);

}  // namespace orbisight
