#pragma once
// Where the simulator would put its eye this frame, taken from what the module
// left in the host:
//   kinds 1, 2  the cockpit: the aircraft's reference point + (reference
//               eyepoint + eye offset), turned by the record's rotation rows and
//               the look direction; zoom from the cockpit zoom field
//   kind 1250   the walking pilot: GLOBAL.DLL's eye position and body angles,
//               the head's pitch and tilt from the record; the outside zoom
//   kind 3      the host's outside camera: at the camera location the module
//               last wrote (at the spot point until it wrote one), looking at
//               the aircraft; the outside zoom
//   other       the spot view: the spot heading, distance and height from the
//               aircraft, looking at it; the outside zoom
#include <cstdint>
#include <string>

#include "world/Aircraft.h"
#include "world/HostLayout.h"
#include "world/WorldGeometry.h"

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

    // Focal length in pixels: zoom z puts the screen's edges atan(0.5 / z)
    // either side of the centre (zoom 1 is 53.13 degrees wide, zoom 0.5 is 90).
    // It is the rule of the projection the module itself writes for the
    // host's walking view, scale (1, w / h, 0.5 / zoom): a point at x right and
    // z ahead lands 2 zoom x / z half widths from the centre, i.e. zoom * width
    // * x / z pixels.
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
