#include "pilot/FreeCamera.h"

#include <cmath>
#include <cstring>

#include "host/FlightState.h"
#include "math/Clamp.h"
#include "math/EyepointMath.h"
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


// The aircraft's position and attitude as the carried camera follows them.
struct Carrier {
    WalkGeoPoint at;
    Attitude attitude;
};

Carrier CarrierOf(const FlightState& flight)
{
    return {FromGeo(flight.position), {flight.pitch, flight.heading, flight.bank}};
}

Vector3 Forward() { return {0.0, 0.0, 1.0}; }
Vector3 Up() { return {0.0, 1.0, 0.0}; }

bool SamePose(const FreeCameraPose& a, const FreeCameraPose& b)
{
    return a.eye.latitudeDeg == b.eye.latitudeDeg && a.eye.longitudeDeg == b.eye.longitudeDeg &&
           a.eye.altitudeM == b.eye.altitudeM && a.heading == b.heading && a.pitch == b.pitch && a.bank == b.bank;
}

// The camera's place and look in the frame of an aircraft so placed.
void TakeBodyFrame(FreeCameraState& s, const Carrier& carrier)
{
    const FreeCameraPose& p = s.pose;
    const Attitude look{p.pitch, p.heading, p.bank};
    s.bodyOffset = GeoToLocal(p.eye, carrier.at);
    s.bodyForward = Forward();
    s.bodyUp = Up();
    FrameToLocal(look, s.bodyForward);
    FrameToLocal(look, s.bodyUp);
    for (Vector3* v : {&s.bodyOffset, &s.bodyForward, &s.bodyUp}) LocalToFrame(carrier.attitude, *v);
}

// The end of a carried frame: a camera the keys or the surface moved takes
// its new place in the aircraft's frame; one they left keeps the place it
// had, so that nothing gathers from frame to frame.
void KeepCarrier(FreeCameraState& s, const Carrier& carrier)
{
    if (s.carrierKept == 0 || !SamePose(s.pose, s.carriedPose)) TakeBodyFrame(s, carrier);
    s.carrierAt = carrier.at;
    s.carrierAttitude = carrier.attitude;
    s.carriedPose = s.pose;
    s.carrierKept = 1;
}

// Carried along: the camera's place and look in the aircraft's frame, put
// where the aircraft is now and turned as it lies.
void Carry(FreeCameraState& s, const Carrier& carrier)
{
    if (s.carried == 0) {
        s.carrierKept = 0;
        return;
    }
    if (s.carrierKept == 0) return;
    // The mouse turned it since: its look in the frame the aircraft had then.
    if (!SamePose(s.pose, s.carriedPose)) TakeBodyFrame(s, {s.carrierAt, s.carrierAttitude});
    Vector3 offset = s.bodyOffset, forward = s.bodyForward, up = s.bodyUp;
    for (Vector3* v : {&offset, &forward, &up}) FrameToLocal(carrier.attitude, *v);
    FreeCameraPose& p = s.pose;
    const WalkGeoPoint at = OffsetGeoPosition(carrier.at, offset);
    p.eye = {at.latitudeDeg, at.longitudeDeg, carrier.at.altitudeM + offset.y};
    const Attitude turned = AttitudeOfAxes(forward, up);
    // On the heading's own branch, so that a turn the user made is not unwound.
    p.heading += AngleDifference(turned.heading, p.heading);
    p.pitch = turned.pitch;
    p.bank = turned.bank;
    s.carriedPose = p;
}

// Left in the world, a camera that was carried banked (or glided in from a
// banked cockpit) levels over the transition time.
void Level(FreeCameraState& s, double seconds, double step)
{
    if (s.carried != 0) {
        s.levelling = 0;
        return;
    }
    if (s.pose.bank == 0.0) return;
    if (s.levelling == 0) {
        StartEase(s.levelGlide, seconds);
        s.levelling = 1;
    }
    const double share = EaseShare(s.levelGlide, step);
    EaseAngleToward(s.pose.bank, 0.0, share);
    if (share >= 1.0) {
        s.pose.bank = 0.0;
        s.levelling = 0;
    }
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
           std::isfinite(p.heading) && std::isfinite(p.pitch) && std::isfinite(p.bank);
}

// That share of the way from what is shown to goal.
void EaseShown(FreeCameraPose& shown, const FreeCameraPose& goal, double share)
{
    if (share >= 1.0) {
        shown = goal;
        return;
    }
    EaseToward(shown.eye.latitudeDeg, goal.eye.latitudeDeg, share);
    EaseAngleToward(shown.eye.longitudeDeg, goal.eye.longitudeDeg, share);
    EaseToward(shown.eye.altitudeM, goal.eye.altitudeM, share);
    EaseAngleToward(shown.heading, goal.heading, share);
    EaseAngleToward(shown.pitch, goal.pitch, share);
    EaseAngleToward(shown.bank, goal.bank, share);
}

double ZoomOf(double zoom) { return zoom > 0.0 ? zoom : 1.0; }

void Show(const EyepointContext& context, PilotController& c, HostAddress view)
{
    const FreeCameraState& s = c.freeCamera;
    EyeViewPose pose{};
    pose.eye = s.shown.eye;
    pose.heading = s.shown.heading + c.tracker.angles.y;
    pose.headPitch = s.shown.pitch + c.tracker.angles.x;
    pose.tilt = s.shown.bank + c.tracker.angles.z;
    pose.zoom = ZoomOf(s.shownZoom);
    WriteEyeView(c.host, context.memory, view, s.savedViewRecord, pose);
}

// The view the free camera started from is back: the record saved then goes
// over the host's (once it can be written).
void PutBack(HostMemory& memory, FreeCameraState& s, HostAddress view)
{
    if (RestoreSavedViewRecord(memory, view, s.savedViewRecord)) s.started = 0;
}

// The eye of a view of this kind (see SeenEyePose).
FreeCameraPose ViewEyePose(const FlightState& flight, const PilotController& c, std::int32_t kind, double& zoom)
{
    const FreeCameraState& s = c.freeCamera;
    if (kind == kViewKindWalking && c.walker.walkingStarted != 0) {
        zoom = ZoomOf(c.walker.walkZoom);
        return WalkerEyePose(c);
    }
    if (kind != kViewKindCockpit && kind != kViewKindVirtualCockpit && s.outsideCameraShown != 0) {
        zoom = ZoomOf(c.outside.zoom);
        return OutsideCameraPose(flight, s.outsideCamera);
    }
    zoom = ZoomOf(c.head.zoom);
    return CockpitEyePose(flight, c);
}

// On the way out: toward the eye of the view that comes back, then that view.
void Leave(const EyepointContext& context, PilotController& c, HostAddress view)
{
    FreeCameraState& s = c.freeCamera;
    double zoom = 1.0;
    const std::int32_t kind = RecordGet<std::int32_t>(s.savedViewRecord, vr::kKind);
    const FreeCameraPose goal = ViewEyePose(context.flight, c, kind, zoom);
    const double share = EaseShare(s.glide, c.frameStep);
    const double zoomShare = EaseShare(s.zoomGlide, c.frameStep);
    if (share >= 1.0 || !Finite(goal) || !Finite(s.shown)) {
        PutBack(context.memory, s, view);
        return;
    }
    EaseShown(s.shown, goal, share);
    EaseToward(s.shownZoom, ZoomOf(zoom), zoomShare);
    Show(context, c, view);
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
    state.carrierKept = 0;
    state.levelling = 0;
}

void StartFreeCameraGlideIn(FreeCameraState& state, const FreeCameraPose& seen, double seenZoom, double seconds)
{
    state.shown = seen;
    state.shownZoom = ZoomOf(seenZoom);
    StartEase(state.glide, seconds);
    StartEase(state.zoomGlide, seconds);
}

void StartFreeCameraGlideOut(FreeCameraState& state, double seconds)
{
    StartEase(state.glide, seconds);
    StartEase(state.zoomGlide, seconds);
}

void ResetFreeCameraZoom(FreeCameraState& state, double seconds)
{
    state.zoom = 1.0;
    StartEase(state.zoomGlide, seconds);
}

FreeCameraPose SeenEyePose(const FlightState& flight, const PilotController& c, std::int32_t kind, double& zoom)
{
    const FreeCameraState& s = c.freeCamera;
    if (s.started == 0) return ViewEyePose(flight, c, kind, zoom);
    zoom = ZoomOf(s.shownZoom);
    return s.shown;
}

FreeCameraPose CockpitEyePose(const FlightState& flight, const PilotController& pilot)
{
    Vector3 o = CockpitEyeOffsetMetres(pilot);
    FrameToLocal({flight.pitch, flight.heading, flight.bank}, o);
    const WalkGeoPoint aircraft = FromGeo(flight.position);
    const WalkGeoPoint p = OffsetGeoPosition(aircraft, o);
    return {{p.latitudeDeg, p.longitudeDeg, aircraft.altitudeM + o.y},
            flight.heading + pilot.head.headAngles.y,
            ClampKeepingNaN(flight.pitch + pilot.head.headAngles.x, -kFreeCameraPitchLimit, kFreeCameraPitchLimit),
            flight.bank + pilot.head.headAngles.z};
}

FreeCameraPose WalkerEyePose(const PilotController& pilot)
{
    const WalkerState& w = pilot.walker;
    return {{w.walkPosition.latitudeDeg, w.walkPosition.longitudeDeg, w.walkPosition.altitudeM + w.walkEyeHeight},
            w.walkBodyAngles.y,
            ClampKeepingNaN(w.walkHeadPitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit), 0.0};
}

FreeCameraPose OutsideCameraPose(const FlightState& flight, const GeoPosition& camera)
{
    const WalkGeoPoint at = FromGeo(camera);
    const Vector3 toAircraft = GeoToLocal(FromGeo(flight.position), at);
    const double across = std::sqrt(toAircraft.x * toAircraft.x + toAircraft.z * toAircraft.z);
    const double heading = std::atan2(toAircraft.x, toAircraft.z) * kRadiansToDegrees;
    const double pitch = across > 0.0 ? -std::atan2(toAircraft.y, across) * kRadiansToDegrees : 0.0;
    return {at, heading, ClampKeepingNaN(pitch, -kFreeCameraPitchLimit, kFreeCameraPitchLimit), 0.0};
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
        if (s.started != 0) Leave(context, c, view);
        return 1;
    }
    if (s.started == 0) {
        if (!memory.Read(view, s.savedViewRecord, kViewRecordSize)) return 1;
        s.started = 1;
    }
    const FreeCameraPose before = s.pose;
    const Carrier carrier = CarrierOf(context.flight);
    Carry(s, carrier);
    Level(s, c.head.transitionSeconds, c.frameStep);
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
    if (s.carried != 0) KeepCarrier(s, carrier);
    // A glide in with nothing to glide from (a state set up without one) shows the camera itself.
    if (!Finite(s.shown)) s.glide = EaseClock{};
    EaseShown(s.shown, s.pose, EaseShare(s.glide, c.frameStep));
    EaseToward(s.shownZoom, ZoomOf(s.zoom), EaseShare(s.zoomGlide, c.frameStep));
    Show(context, c, view);
    return 1;
}

}  // namespace orbisight
