#pragma once
// The free camera: an eye the user flies anywhere with the walker's keys
// (and up and down), turns with the head keys and mouse look, at a speed set
// by two commands, never lower than a metre above the ground or a roof;
// left where it is in the world, or carried along with the aircraft. It shows
// through the host's view as the walking pilot does (the view record rebuilt
// from the one saved at its start, the host's eye and projection), and its
// end puts that record back, so the view the user had returns unchanged. It
// glides in from the eye the user saw and out to the eye of the view that
// comes back, over the view's transition time.
#include <cstdint>

#include "host/ViewRecord.h"
#include "math/Easing.h"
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

// Where the camera is and looks: degrees and metres, positive pitch looks
// down; the bank is the carried camera's share of the aircraft's (or the
// cockpit's it glides in from), 0 for a camera left level.
struct FreeCameraPose {
    WalkGeoPoint eye;
    double heading;
    double pitch;
    double bank;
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
    // Carried along: the camera's place (metres) and its forward and up axes
    // in the aircraft's frame (x right, y up, z forward); where the aircraft
    // was and how it lay at the last frame, and the pose the camera had then
    // (a pose changed since, by the mouse, takes a new place in that frame).
    Vector3 bodyOffset, bodyForward, bodyUp;
    WalkGeoPoint carrierAt;
    Attitude carrierAttitude;
    FreeCameraPose carriedPose;
    std::int32_t carrierKept;  // the fields above hold the last frame's
    // What the user sees: the camera itself, but on the way in from the eye
    // the user saw and on the way out to the view that comes back.
    FreeCameraPose shown;
    double shownZoom;
    EaseClock glide;       // the way in or out
    EaseClock zoomGlide;   // the zoom's on the way in or out, and after a reset
    EaseClock levelGlide;  // a banked camera left in the world levels
    std::int32_t levelling;
    // The outside camera as last written (radians, feet), for the way back to it.
    GeoPosition outsideCamera;
    std::int32_t outsideCameraShown;
    FreeCameraAxes axes;
};

// The free camera's start: the pose the user sees now, zoom 1.
void PlaceFreeCamera(FreeCameraState& state, const FreeCameraPose& pose);
// Its way in from the eye the user sees (pose and zoom) to the camera, or its
// way out from what it shows to the view that comes back, over `seconds`
// (0 cuts).
void StartFreeCameraGlideIn(FreeCameraState& state, const FreeCameraPose& seen, double seenZoom, double seconds);
void StartFreeCameraGlideOut(FreeCameraState& state, double seconds);
// The zoom back to 1 over `seconds`.
void ResetFreeCameraZoom(FreeCameraState& state, double seconds);

// The eye the user sees in a view of this kind, and its zoom: the walker's
// while it walks, the outside camera's where it was last written, else the
// cockpit's. While the free camera is on, what it shows.
FreeCameraPose SeenEyePose(const FlightState& flight, const PilotController& pilot, std::int32_t viewKind,
                           double& zoom);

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
