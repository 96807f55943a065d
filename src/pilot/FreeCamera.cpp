#include "pilot/FreeCamera.h"

#include <cmath>
#include <cstring>

#include "host/FlightState.h"
#include "math/Clamp.h"
#include "pilot/Eyepoint.h"
#include "pilot/PilotController.h"
#include "pilot/WalkingPilot.h"

namespace orbisight {

namespace {

namespace vr = view_record;


WalkGeoPoint FromGeo(const GeoPosition& p)
{
    return {p.latitude * kRadiansToDegrees, p.longitude * kRadiansToDegrees, p.altitudeFeet * kMetresPerFoot};
}


// The aircraft's position and heading as the carried camera follows them.
struct Carrier {
    WalkGeoPoint at;
    double heading;
};

Carrier CarrierOf(const FlightState& flight) { return {FromGeo(flight.position), flight.heading}; }

void KeepOffset(FreeCameraState& s, const Carrier& carrier)
{
    Vector3 local = GeoToLocal(s.pose.eye, carrier.at);
    RotateY(local, -carrier.heading * kDegreesToRadians);
    s.offset = local;
    s.relativeHeading = s.pose.heading - carrier.heading;
    s.offsetKept = 1;
}

// Carried along: where last frame's offset puts the camera now.
void Carry(FreeCameraState& s, const Carrier& carrier)
{
    if (s.carried == 0) {
        s.offsetKept = 0;
        return;
    }
    if (s.offsetKept == 0) KeepOffset(s, carrier);
    Vector3 o = s.offset;
    RotateY(o, carrier.heading * kDegreesToRadians);
    const WalkGeoPoint p = OffsetGeoPosition(carrier.at, o);
    s.pose.eye = {p.latitudeDeg, p.longitudeDeg, carrier.at.altitudeM + s.offset.y};
    s.pose.heading = carrier.heading + s.relativeHeading;
}

// Metres forward and to the right along the camera's heading.
void MoveAlongHeading(FreeCameraState& s, double forward, double side)
{
    if (forward == 0.0 && side == 0.0) return;
    Vector3 o{side, 0.0, forward};
    RotateY(o, s.pose.heading * kDegreesToRadians);
    const WalkGeoPoint p = OffsetGeoPosition(s.pose.eye, o);
    s.pose.eye.latitudeDeg = p.latitudeDeg;
    s.pose.eye.longitudeDeg = p.longitudeDeg;
}

// An axis's share of one way to fly: none while a key of that way is held
// (or the mouse has it), so that the stick never fights the hand at work.
double AxisShare(double deflection, bool otherwise)
{
    if (otherwise || !std::isfinite(deflection)) return 0.0;
    return ClampKeepingNaN(deflection, -1.0, 1.0);
}

// The axes bound to the free camera, on the ways no key or mouse drives.
void FlyWithAxes(FreeCameraState& s, const HeldCommands& held, bool mouseTurns, double step)
{
    const FreeCameraAxes& a = s.axes;
    const double v = s.speed * step;
    MoveAlongHeading(s, AxisShare(a.move, held.PilotForward != 0 || held.PilotBackward != 0) * v,
                     AxisShare(a.side, held.PilotStepRight != 0 || held.PilotStepLeft != 0) * v);
    s.pose.eye.altitudeM += AxisShare(a.climb, held.PilotUp != 0 || held.PilotDown != 0) * v;
    const bool turnKeys = held.PilotHeadRight != 0 || held.PilotHeadLeft != 0;
    const bool pitchKeys = held.PilotHeadUp != 0 || held.PilotHeadDown != 0;
    s.pose.heading += AxisShare(a.turn, turnKeys || mouseTurns) * kWalkHeadTurnRate * step;
    s.pose.pitch += AxisShare(a.pitch, pitchKeys || mouseTurns) * kWalkHeadPitchRate * step;
    s.pose.pitch = ClampKeepingNaN(s.pose.pitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit);
}

// The held keys: the walker's moves along the heading, up and down, the head keys.
void Fly(FreeCameraState& s, const HeldCommands& held, double step)
{
    const double v = s.speed * step;
    const double forward = held.PilotForward != 0 ? v : (held.PilotBackward != 0 ? -v : 0.0);
    const double side = held.PilotStepRight != 0 ? v : (held.PilotStepLeft != 0 ? -v : 0.0);
    MoveAlongHeading(s, forward, side);
    if (held.PilotUp != 0) {
        s.pose.eye.altitudeM += v;
    } else if (held.PilotDown != 0) {
        s.pose.eye.altitudeM -= v;
    }
    if (held.PilotHeadRight != 0) {
        s.pose.heading += kWalkHeadTurnRate * step;
    } else if (held.PilotHeadLeft != 0) {
        s.pose.heading -= kWalkHeadTurnRate * step;
    }
    if (held.PilotHeadUp != 0) {
        s.pose.pitch -= kWalkHeadPitchRate * step;
    } else if (held.PilotHeadDown != 0) {
        s.pose.pitch += kWalkHeadPitchRate * step;
    }
    s.pose.pitch = ClampKeepingNaN(s.pose.pitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit);
}

bool Finite(const FreeCameraPose& p)
{
    return std::isfinite(p.eye.latitudeDeg) && std::isfinite(p.eye.longitudeDeg) && std::isfinite(p.eye.altitudeM) &&
           std::isfinite(p.heading) && std::isfinite(p.pitch);
}

}  // namespace

// The eye's offset from the aircraft's point as the host draws the cockpit:
// the reference eyepoint plus the eye's offset, metres in the aircraft's frame.
Vector3 CockpitEyeOffsetMetres(const PilotController& pilot)
{
    double axis[3];
    for (std::uint32_t a = 0; a < 3; ++a) {
        std::int16_t reference, offset;
        std::memcpy(&reference, pilot.viewRecordCopy + view_record::kReference + 2 * a, sizeof reference);
        std::memcpy(&offset, pilot.viewRecordCopy + view_record::kEyeOffset + 2 * a, sizeof offset);
        axis[a] = (reference + offset) / 256.0 * kMetresPerFoot;
    }
    return {axis[0], axis[1], axis[2]};
}

void PlaceFreeCamera(FreeCameraState& state, const FreeCameraPose& pose)
{
    state.pose = pose;
    state.zoom = 1.0;
    state.offsetKept = 0;
}

FreeCameraPose CockpitEyePose(const FlightState& flight, const PilotController& pilot)
{
    Vector3 o = CockpitEyeOffsetMetres(pilot);
    RotateZ(o, flight.bank * kDegreesToRadians);
    RotateX(o, flight.pitch * kDegreesToRadians);
    RotateY(o, flight.heading * kDegreesToRadians);
    const WalkGeoPoint aircraft = FromGeo(flight.position);
    const WalkGeoPoint p = OffsetGeoPosition(aircraft, o);
    return {{p.latitudeDeg, p.longitudeDeg, aircraft.altitudeM + o.y},
            flight.heading + pilot.head.headAngles.y,
            ClampKeepingNaN(flight.pitch + pilot.head.headAngles.x, -kFreeCameraPitchLimit, kFreeCameraPitchLimit)};
}

FreeCameraPose WalkerEyePose(const PilotController& pilot)
{
    const WalkerState& w = pilot.walker;
    return {{w.walkPosition.latitudeDeg, w.walkPosition.longitudeDeg, w.walkPosition.altitudeM + w.walkEyeHeight},
            w.walkBodyAngles.y,
            ClampKeepingNaN(w.walkHeadPitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit)};
}

FreeCameraPose OutsideCameraPose(const FlightState& flight, const GeoPosition& camera)
{
    const WalkGeoPoint at = FromGeo(camera);
    const Vector3 toAircraft = GeoToLocal(FromGeo(flight.position), at);
    const double across = std::sqrt(toAircraft.x * toAircraft.x + toAircraft.z * toAircraft.z);
    const double heading = std::atan2(toAircraft.x, toAircraft.z) * kRadiansToDegrees;
    const double pitch = across > 0.0 ? -std::atan2(toAircraft.y, across) * kRadiansToDegrees : 0.0;
    return {at, heading, ClampKeepingNaN(pitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit)};
}

FreeCameraPlace FreeCameraPlaceOf(const FreeCameraState& state)
{
    const FreeCameraPose& p = state.pose;
    return {1, 0, p.eye.latitudeDeg, p.eye.longitudeDeg, p.eye.altitudeM, p.heading, p.pitch,
            state.zoom > 0.0 ? state.zoom : 1.0};
}

double SteppedFreeCameraSpeed(double speed, int direction)
{
    if (!(speed > 0.0)) speed = kFreeCameraLeastSpeed;
    const double stepped = direction > 0 ? speed * kFreeCameraSpeedStep : speed / kFreeCameraSpeedStep;
    return ClampKeepingNaN(stepped, kFreeCameraLeastSpeed, kFreeCameraGreatestSpeed);
}

bool FreeCameraOwnsView(const FreeCameraState& state) { return state.active != 0 || state.started != 0; }

int UpdateFreeCameraAt(const EyepointContext& context, PilotController& c, HostAddress view)
{
    HostMemory& memory = context.memory;
    FreeCameraState& s = c.freeCamera;
    if (view == 0) return 0;
    if (s.active == 0) {
        if (s.started != 0 && RestoreSavedViewRecord(memory, view, s.savedViewRecord)) s.started = 0;
        return 1;
    }
    if (s.started == 0) {
        if (!memory.Read(view, s.savedViewRecord, kViewRecordSize)) return 1;
        s.started = 1;
    }
    const FreeCameraPose before = s.pose;
    const Carrier carrier = CarrierOf(context.flight);
    Carry(s, carrier);
    Fly(s, c.held, c.frameStep);
    FlyWithAxes(s, c.held, c.mouse.mouseLook != 0 || c.mouse.mouseMove != 0, c.frameStep);
    // Never into the ground or a roof: a metre above whatever lies under it.
    const double ground = context.flight.groundAltitudeFeet * kMetresPerFoot;
    const double surface = SurfaceHeightBelow(memory, c.host.g3dGroundData, c.scenery, s.pose.eye, ground);
    if (s.pose.eye.altitudeM < surface + kFreeCameraClearanceM) s.pose.eye.altitudeM = surface + kFreeCameraClearanceM;
    if (!Finite(s.pose)) {
        s.pose = before;
        if (!Finite(before)) return 1;
    }
    if (s.carried != 0) KeepOffset(s, carrier);
    EyeViewPose pose{};
    pose.eye = s.pose.eye;
    pose.heading = s.pose.heading + c.tracker.angles.y;
    pose.headPitch = s.pose.pitch + c.tracker.angles.x;
    pose.tilt = c.tracker.angles.z;
    pose.zoom = s.zoom > 0.0 ? s.zoom : 1.0;
    WriteEyeView(c.host, memory, view, s.savedViewRecord, pose);
    return 1;
}

}  // namespace orbisight
