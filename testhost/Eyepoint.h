#pragma once
// Where the simulator would put its eye this frame, taken from what the module
// left in the host: the active view record in the cockpit, GLOBAL.DLL's eye
// for the walking pilot, the camera location (or the spot camera) outside.
#include <cstdint>
#include <string>

#include "Aircraft.h"
#include "HostLayout.h"
#include "WorldGeometry.h"

namespace testhost {

// The host's external camera, as the module last placed it.
struct OutsideCamera {
    bool placed = false;
    double lat = 0, lon = 0, altM = 0;
};

struct Eyepoint {
    const char* source = "none";  // "cockpit", "walking", "camera", "spot" or "none"
    std::int32_t kind = 0;        // the view record's kind
    Vec3 at;                      // earth-centred, metres
    Mat3 axes;                    // rows: right, up, forward (earth-centred)
    double zoom = 1;
    bool insideAircraft = false;  // the cockpit: draw the cockpit frame, not the aircraft
    std::int32_t width = 800, height = 560;  // the view's size in pixels (record +0x00, +0x0C)

    // Focal length in pixels: the view is `zoom` widths deep, i.e. the screen's
    // half width spans atan(0.5 / zoom) either side of the centre, as the
    // projection the module writes for the host (scale 1, w/h, 0.5/zoom).
    double Focal() const { return zoom * width; }
    double FieldOfViewDegrees() const;
};

// The eye for the record of `view`; "none" when there is no such record.
Eyepoint TakeEyepoint(const HostLayout& layout, std::size_t view, const AircraftState& aircraft,
                      const OutsideCamera& camera);

// Where a world point falls: pixels from the top-left corner; ahead false
// when it lies behind the eye (x, y then meaningless).
struct ScreenPoint {
    double x = 0, y = 0, depth = 0;
    bool ahead = false;
    bool onScreen = false;
};
ScreenPoint Project(const Eyepoint& eye, Vec3 world);

// The horizon's line on screen: its tilt (degrees, positive when it falls to
// the right) and its height at the centre column (pixels from the top; false
// when the eye looks straight up or down).
bool HorizonLine(const Eyepoint& eye, double& tiltDegrees, double& centreY);

// The aircraft's reference point and attitude in earth-centred terms.
Vec3 AircraftPoint(const AircraftState& a);
Mat3 AircraftAxes(const AircraftState& a);

}  // namespace testhost
