#include "cameras/ApproachView.h"

#include <cmath>
#include <cstring>

#include "math/Ease.h"
#include "math/EyepointMath.h"
#include "host/ViewRecord.h"
#include "pilot/FreeCamera.h"
#include "pilot/PilotController.h"
#include "settings/Settings.h"
#include "host/FlightState.h"
#include "host/HostInterface.h"

namespace orbisight {

namespace {

// A cursor at the client area's edge is 0.5 of its width off the centre: at
// the host's projection that is the depth of zoom x this.
constexpr double kPickDepthPerZoom = 0.5 / kHalfWidthAtUnitDepth;

// From the aircraft's frame into the local one (x east, y up, z north).
void AircraftToLocal(const FlightState& flight, Vector3& v)
{
    FrameToLocal({flight.pitch, flight.heading, flight.bank}, v);
}

std::int32_t CachedViewKind(const PilotController& pilot)
{
    std::int32_t kind;
    std::memcpy(&kind, pilot.viewRecordCopy + kViewKindOffset, sizeof kind);
    return kind;
}

// The ray through the cursor in the eye's frame: x right, y up, z forward,
// with the client area's shorter side scaled to its share of the longer.
bool CursorRay(Platform& platform, WindowHandle window, double zoom, Vector3& d)
{
    ClientCursor c;
    if (!platform.CursorInClientArea(window, &c)) return false;
    // An empty client area (a minimised window) has no direction to offer.
    if (c.width <= 0 || c.height <= 0) return false;
    const double w = static_cast<float>(c.width);
    const double h = static_cast<float>(c.height);
    d.x = static_cast<float>(c.x) / w - 0.5;
    d.y = static_cast<float>(c.y) / h - 0.5;
    if (w >= h) {
        d.y = d.y * h / w;
    } else {
        d.x = d.x * w / h;
    }
    d.y = -d.y;
    d.z = kPickDepthPerZoom * zoom;
    return true;
}

}  // namespace

void InitApproachPoint(const FlightState& flight, ApproachState& state)
{
    if (state.approachPointSet != 0) return;
    state.ApproachPoint = flight.position;
    state.approachPointSet = 1;
}

void EstimateApproachPoint(const FlightState& flight, const Settings& s, ApproachState& state)
{
    if (state.ApproachPoint.latitude != 0.0 || state.ApproachPoint.longitude != 0.0) return;
    Vector3 v = flight.velocity;
    Normalise(v);
    const double a = std::fabs(v.y);
    const double b = std::fabs(v.z);
    if (a == 0.0 || b == 0.0) return;
    // Where the current descent line meets the ground, moved aside and along the track.
    Vector3 o{s.ApproachViewX * kMetresPerFoot, 0.0,
              flight.heightAboveGroundFeet * kMetresPerFoot * b / a + s.ApproachViewZ * kMetresPerFoot};
    RotateY(o, flight.track * kDegreesToRadians);
    GeoPosition p = OffsetToGeo(flight.position, o);
    p.altitudeFeet = flight.groundAltitudeFeet + s.ApproachViewY;
    state.ApproachPoint = p;
}

int ApproachCamera(const FlightState& flight, const Settings& s, std::int32_t inCockpit, const GeoPosition* shown,
                   ApproachState& state, GeoPosition& camera)
{
    if (inCockpit != 0) {
        // Back outside, the camera is at the point at once: there is no
        // place the user saw it at to come from.
        ReleaseApproachCamera(state);
        return 0;
    }
    if (state.holding == 0) {
        state.holding = 1;
        state.easing = shown != nullptr && s.ApproachTransitionTime > 0.0 ? 1 : 0;
        if (state.easing != 0) state.easeFrom = *shown;
        state.easeSeconds = 0.0;
    }
    camera = state.ApproachPoint;
    if (state.easing == 0) return 1;
    state.easeSeconds += flight.frameInterval;
    const double share = state.easeSeconds / s.ApproachTransitionTime;
    if (share >= 1.0 || !std::isfinite(share)) {
        state.easing = 0;
        return 1;
    }
    camera = GeoBetween(state.easeFrom, state.ApproachPoint, EaseInOut(share));
    return 1;
}

void ReleaseApproachCamera(ApproachState& state)
{
    state.holding = 0;
    state.easing = 0;
}

int PickGroundPoint(Platform& platform, WindowHandle mainWindow, const Settings& s, const FlightState& flight,
                    const PilotController& pilot, GeoPosition& out)
{
    if (s.InternalViewActive == 0) return 0;
    Vector3 d;
    if (!CursorRay(platform, mainWindow, pilot.head.zoom, d)) return 0;
    if (CachedViewKind(pilot) != kViewKindVirtualCockpit) return 0;
    Vector3 eye = CockpitEyeOffsetMetres(pilot);
    AircraftToLocal(flight, eye);
    eye.y += flight.heightAboveGroundFeet * kMetresPerFoot;

    RotateX(d, pilot.head.headAngles.x * kDegreesToRadians);
    RotateY(d, pilot.head.headAngles.y * kDegreesToRadians);
    AircraftToLocal(flight, d);
    Normalise(d);
    if (d.y > 0.0) return 0;  // toward the sky

    const Plane ground = PlaneFromPointNormal({0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
    const double t = RayPlaneDistance(ground, eye, d);
    if (t == kNoIntersection) return 0;
    // A host value gone wrong (NaN, infinite) must not become a camera point.
    if (!std::isfinite(t)) return 0;
    const Vector3 hit{d.x * t + eye.x, 0.0, d.z * t + eye.z};
    out = OffsetToGeo(flight.position, hit);
    out.altitudeFeet = flight.groundAltitudeFeet;
    return 1;
}

void SetApproachPosition(Platform& platform, WindowHandle mainWindow, const Settings& s, const FlightState& flight,
                         const PilotController& pilot, ApproachState& state)
{
    if (PickGroundPoint(platform, mainWindow, s, flight, pilot, state.ApproachPoint) != 0) {
        state.ApproachPoint.altitudeFeet += s.ApproachViewY;
        state.approachPointPicked = 1;
    }
}

}  // namespace orbisight
