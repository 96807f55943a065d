#include "cameras/ApproachView.h"

#include <cmath>
#include <cstring>

#include "pilot/PilotController.h"
#include "settings/Settings.h"
#include "host/FlightState.h"
#include "host/HostInterface.h"

namespace orbisight {

namespace {

// The view's horizontal field at zoom 1 spans the client width at this depth.
constexpr double kPickDepthPerZoom = 1.2;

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

int PickGroundPoint(Platform& platform, WindowHandle mainWindow, const Settings& s, const FlightState& flight,
                    const PilotController& pilot, GeoPosition& out)
{
    if (s.InternalViewActive == 0) return 0;
    Vector3 d;
    if (!CursorRay(platform, mainWindow, pilot.head.zoom, d)) return 0;
    const Vector3 eye{0.0, flight.heightAboveGroundFeet * kMetresPerFoot, 0.0};
    if (CachedViewKind(pilot) != kViewKindVirtualCockpit) return 0;

    RotateX(d, pilot.head.headAngles.x * kDegreesToRadians);
    RotateY(d, pilot.head.headAngles.y * kDegreesToRadians);
    RotateZ(d, flight.bank * kDegreesToRadians);
    RotateX(d, flight.pitch * kDegreesToRadians);
    RotateY(d, flight.heading * kDegreesToRadians);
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
