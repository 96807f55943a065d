#include "pilot/Eyepoint.h"

#include <cmath>
#include <cstring>

#include "pilot/CockpitReach.h"
#include "pilot/EyepointEffects.h"
#include "math/Easing.h"
#include "math/EyepointMath.h"
#include "pilot/PilotController.h"
#include "host/ViewRecord.h"
#include "host/FlightState.h"
#include "math/Truncate.h"

namespace orbisight {

namespace {

namespace vr = view_record;

constexpr double kDefaultWalkSpeed = 5.0;
constexpr double kSpotDistanceTolerance = 0.2;  // metres

// The eye glides up to the tower and back to where it was heading before.
void ApplyTowerRequests(PilotController& c)
{
    if (c.tower.enterTowerRequest != 0) {
        c.tower.savedEyePosition = c.head.eyeTarget;
        c.head.eyeTarget = Vector3{0.0, c.tower.towerHeight, 0.0};
        c.tower.enterTowerRequest = 0;
        StartEase(c.head.eyeGlide, c.head.transitionSeconds);
        StartEase(c.tower.levelGlide, c.head.transitionSeconds);
    }
    if (c.tower.leaveTowerRequest != 0) {
        c.head.eyeTarget = c.tower.savedEyePosition;
        c.tower.leaveTowerRequest = 0;
        StartEase(c.head.eyeGlide, c.head.transitionSeconds);
        StartEase(c.tower.levelGlide, c.head.transitionSeconds);
    }
}

template <class T>
bool FieldDiffers(const ViewRecordBytes& a, const ViewRecordBytes& b, std::uint32_t offset)
{
    return RecordGet<T>(a, offset) != RecordGet<T>(b, offset);
}

// The fields through which the host changes the view behind the module's back.
// Floats compare as floats, so a NaN in the host's rotation always counts as a change.
bool RecordChanged(const ViewRecordBytes& copy, const ViewRecordBytes& host)
{
    if (FieldDiffers<std::int32_t>(copy, host, vr::kKind)) return true;
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        if (FieldDiffers<std::int16_t>(copy, host, vr::kEyeOffset + 2 * axis)) return true;
    }
    if (FieldDiffers<std::int16_t>(copy, host, vr::kZoom)) return true;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (FieldDiffers<float>(copy, host, vr::RotationAt(row, column))) return true;
        }
    }
    return FieldDiffers<std::int16_t>(copy, host, vr::kSpotHeading) ||
           FieldDiffers<std::int32_t>(copy, host, vr::kSpotDistance) ||
           FieldDiffers<std::int32_t>(copy, host, vr::kSpotHeight) ||
           FieldDiffers<std::int16_t>(copy, host, vr::kSpotZoom) ||
           FieldDiffers<std::uint8_t>(copy, host, vr::kCompared45) ||
           FieldDiffers<std::uint8_t>(copy, host, vr::kCompared44);
}

// The fields the module computes, each in one or more pieces (the rotation's
// three rows, with the host's bytes between them). A field is the unit of a
// write: it goes to the host whole or not at all, so no value is ever made of
// the module's bytes and the host's.
struct ModuleField {
    std::uint32_t offset;
    std::uint32_t size;
    std::uint32_t pieces;
    std::uint32_t stride;
};

constexpr ModuleField kModuleFields[] = {
    {vr::kLookDirection, 4, 1, 0}, {vr::kZoom, 2, 1, 0},         {vr::kSpotZoom, 2, 1, 0},
    {vr::kSpotHeading, 2, 1, 0},   {vr::kSpotDistance, 4, 1, 0}, {vr::kSpotHeight, 4, 1, 0},
    {vr::kRotationRow0, 12, 3, vr::kRotationRowStride},          {vr::kHeadHeading, 2, 1, 0},
    {vr::kEyeOffset, 6, 1, 0},
};

bool FieldChanged(const ModuleField& f, const ViewRecordBytes& before, const ViewRecordBytes& after)
{
    for (std::uint32_t piece = 0; piece < f.pieces; ++piece) {
        const std::uint32_t at = f.offset + piece * f.stride;
        if (std::memcmp(before + at, after + at, f.size) != 0) return true;
    }
    return false;
}

// What goes back to the host: its record as it is now, with only the fields
// the module changed in this update taken from the copy. The copy itself can
// be older than the host's last change (the host may change its record while
// a held key or the mouse drives the view, or while another view is shown),
// and writing it whole would undo that change.
void ComposeWrite(const ViewRecordBytes& before, const ViewRecordBytes& copy, const ViewRecordBytes& host,
                  ViewRecordBytes& out)
{
    std::memcpy(out, host, kViewRecordSize);
    for (const ModuleField& f : kModuleFields) {
        if (!FieldChanged(f, before, copy)) continue;
        for (std::uint32_t piece = 0; piece < f.pieces; ++piece) {
            const std::uint32_t at = f.offset + piece * f.stride;
            std::memcpy(out + at, copy + at, f.size);
        }
    }
}

// Each part of the eyepoint takes its glide's share of the way to its goal;
// with no glide running it is on its goal. Tower mode's leaving out of the
// aircraft's pitch glides with the eye.
void AdvanceTransitions(HeadState& head, TowerState& tower, double step)
{
    EaseToward(head.eyePosition, head.eyeTarget, EaseShare(head.eyeGlide, step));
    const double headShare = EaseShare(head.headGlide, step);
    EaseAngleToward(head.headAngles.x, head.headTarget.x, headShare);
    EaseAngleToward(head.headAngles.y, head.headTarget.y, headShare);
    EaseAngleToward(head.headAngles.z, head.headTarget.z, headShare);
    EaseToward(head.zoom, head.zoomTarget, EaseShare(head.zoomGlide, step));
    EaseToward(tower.level, tower.towerMode != 0 ? 1.0 : 0.0, EaseShare(tower.levelGlide, step));
}

// The aircraft's pitch as much as tower mode leaves it out of the view.
double TowerPitch(const PilotController& c, double aircraftPitch) { return aircraftPitch * c.tower.level; }

double ReferenceAxis(const ViewRecordBytes& record, std::uint32_t axis)
{
    return RecordGet<std::int16_t>(record, vr::kReference + 2 * axis);
}

// The record's eye position on one axis, in feet: its reference plus its offset.
double EyeAxis(const ViewRecordBytes& record, std::uint32_t axis)
{
    return (ReferenceAxis(record, axis) + RecordGet<std::int16_t>(record, vr::kEyeOffset + 2 * axis)) / 256.0;
}

void SynchroniseSpotCamera(SpotCamera& spot, const ViewRecordBytes& host)
{
    spot.spotHeading = RecordGet<std::int16_t>(host, vr::kSpotHeading) / 65536.0 * 360.0;
    spot.spotZoom = RecordGet<std::int16_t>(host, vr::kSpotZoom) / 64.0;
    const double h = RecordGet<std::int32_t>(host, vr::kSpotHeight) / 256.0;
    const double d = RecordGet<std::int32_t>(host, vr::kSpotDistance) / 256.0;
    const Vector3 camera{0.0, h, d};
    spot.spotPitch = ElevationAngle(Vector3{0.0, 0.0, 0.0}, camera) * kRadiansToDegrees;
    // The distance is kept through small differences, so that the rounding of
    // its stored form does not creep into a distance the user set.
    const double length = Length(camera);
    if (std::fabs(spot.spotDistance - length) > kSpotDistanceTolerance) spot.spotDistance = length;
}

// Adopts the host's eyepoint, direction and zoom. The head keeps its own
// unwrapped branch of each angle and only takes the record's direction; the
// goals become the adopted values, so a running transition ends here.
void Resynchronise(PilotController& c, const ViewRecordBytes& host, double aircraftPitch)
{
    // What the last cockpit write added for the head tracker is the user's own
    // head, not the pilot's: it is taken off what the record holds.
    const bool trackerInCopy = RecordGet<std::int32_t>(c.viewRecordCopy, vr::kKind) == kViewKindVirtualCockpit;
    const TrackerOffset written = trackerInCopy ? c.trackerWritten : TrackerOffset{};
    // An eye offset the host left as the module wrote it says the eye has not
    // moved: the eye stays exactly where it was, rather than coming back
    // through the record's 1/256 ft steps and creeping with every change the
    // host makes elsewhere (its zoom, say) while the head is turned on the neck.
    const bool sameKind = trackerInCopy && RecordGet<std::int32_t>(host, vr::kKind) == kViewKindVirtualCockpit;
    bool eyeKept[3];
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        eyeKept[axis] = sameKind && !FieldDiffers<std::int16_t>(c.viewRecordCopy, host, vr::kEyeOffset + 2 * axis);
    }
    // The eye the last write showed (a glide may have moved it since).
    const Vector3 eyeBefore = c.reach.box.lastEye;
    std::memcpy(c.viewRecordCopy, host, kViewRecordSize);

    Matrix4 m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m.m[row][column] = RecordGet<float>(host, vr::RotationAt(row, column));
        }
    }
    m.m[3][3] = 1.0f;
    if (c.tower.level != 0.0) m = MatrixMultiply(m, RotationMatrixX(TowerPitch(c, aircraftPitch) * kDegreesToRadians));
    Vector3 angles = MatrixToAngles(m);
    angles.y += 45.0 * RecordGet<std::int32_t>(host, vr::kLookDirection);
    // The record's roll is not read back (the bank comes out as 0: the head's
    // returns to level), so the written bank has nothing to come off. Taking
    // it off would leave the head banked against the tracker's roll once the
    // tracker stops.
    angles.x -= written.angles.x;
    angles.y -= written.angles.y;

    c.head.eyePosition = Vector3{EyeAxis(host, 0), EyeAxis(host, 1), EyeAxis(host, 2)} - written.eye;
    if (eyeKept[0]) c.head.eyePosition.x = eyeBefore.x;
    if (eyeKept[1]) c.head.eyePosition.y = eyeBefore.y;
    if (eyeKept[2]) c.head.eyePosition.z = eyeBefore.z;
    // A rotation the host holds as NaNs (a record being rebuilt) gives no
    // direction to adopt: the head keeps its own.
    if (IsFinite(angles)) {
        c.head.headAngles.x += AngleDifference(angles.x, c.head.lastHeadAngles.x);
        c.head.headAngles.y += AngleDifference(angles.y, c.head.lastHeadAngles.y);
        c.head.headAngles.z += AngleDifference(angles.z, c.head.lastHeadAngles.z);
    }
    c.head.zoom = RecordGet<std::int16_t>(host, vr::kZoom) / 64.0;

    c.head.eyeTarget = c.head.eyePosition;
    c.head.headTarget = c.head.headAngles;
    c.head.zoomTarget = c.head.zoom;
    // The host's own eye is the cockpit's reference from now on.
    CentreBox(c.reach.box, c.head.eyePosition);
    SynchroniseSpotCamera(c.spot, host);
}

// The box the eye keeps to now: none in the tower (nor while the eye glides
// there or back), where the eye is far above the cockpit on purpose.
CockpitBox BoxNow(const PilotController& c)
{
    CockpitBox box = c.reach.box;
    if (c.tower.towerMode != 0 || c.tower.level != 0.0) box.on = 0;
    return box;
}

// Held keys and the mouse move the eye between updates; what they moved it
// by is kept to the box, and the goal (which they set to the eye) with it.
void KeepMovedEyeInBox(PilotController& c)
{
    const Vector3 kept = KeepInBox(BoxNow(c), c.reach.box.lastEye, c.head.eyePosition);
    if (kept.x == c.head.eyePosition.x && kept.y == c.head.eyePosition.y && kept.z == c.head.eyePosition.z) return;
    const bool goalOnEye = c.head.eyeTarget.x == c.head.eyePosition.x && c.head.eyeTarget.y == c.head.eyePosition.y &&
                           c.head.eyeTarget.z == c.head.eyePosition.z;
    c.head.eyePosition = kept;
    if (goalOnEye) c.head.eyeTarget = kept;
}

// After the update: the eye it leaves, and, with the box off, the box on the
// eye's goal, so that switching it on puts it where the eye stands.
void NoteEyeForBox(PilotController& c)
{
    c.reach.box.lastEye = c.head.eyePosition;
    if (BoxNow(c).on == 0) CentreBox(c.reach.box, c.head.eyeTarget);
}

// A zoom field is only ever written with a positive value: a zoom of 0 (the
// state before the first synchronisation, or a zero read from a preset) would
// leave the host projecting through a zero zoom. The field then keeps the
// value it had.
void PutZoom(ViewRecordBytes& copy, std::uint32_t offset, double zoom)
{
    const std::int16_t field = TruncateToInt16Bits(zoom * 64.0);
    if (field > 0) RecordPut<std::int16_t>(copy, offset, field);
}

bool RotationIsFinite(const Matrix4& m)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!std::isfinite(m.m[row][column])) return false;
        }
    }
    return true;
}

// Whether the written eye swings with the head about the neck: not in the
// record left for whoever drives the view after the module.
enum class Neck { kTurns, kLeftOut };

void WriteCockpitView(PilotController& c, const ViewRecordBytes& host, double aircraftPitch, Neck neck = Neck::kTurns)
{
    // The head's own angles, the user's head from the tracker, the look round
    // with the hat and the sticks, and what the flight makes it feel.
    const Vector3 tracked = c.tracker.angles + c.hatLook.angles + c.axisLook.angles;
    const Vector3& felt = c.motion.angles;
    const double pitch = c.head.headAngles.x + tracked.x + c.effects.latencyAngles.x + c.effects.turbulenceAngles.x + c.effects.overspeedAngles.x + felt.x;
    const double heading = c.head.headAngles.y + tracked.y + c.effects.latencyAngles.y + c.effects.turbulenceAngles.y + c.effects.overspeedAngles.y + felt.y;
    const double lean = LeanBankDegrees(c.reach.lean);
    const double bank = c.head.headAngles.z + tracked.z + c.effects.latencyAngles.z + c.effects.turbulenceAngles.z + c.effects.overspeedAngles.z + felt.z + lean;
    const Matrix4 p = RotationMatrixX(pitch * kDegreesToRadians);
    const Matrix4 h = RotationMatrixY(heading * kDegreesToRadians);
    const Matrix4 b = RotationMatrixZ(bank * kDegreesToRadians);
    Matrix4 f = MatrixMultiply(b, MatrixMultiply(p, h));
    // In the tower the eye is lifted above the aircraft and must not pitch with it.
    if (c.tower.level != 0.0) f = MatrixMultiply(f, RotationMatrixX(-(TowerPitch(c, aircraftPitch) * kDegreesToRadians)));

    ViewRecordBytes& copy = c.viewRecordCopy;
    RecordPut<std::int32_t>(copy, vr::kLookDirection, 0);
    // The last line of defence for the host's view: a rotation that is not
    // finite (whatever made it so) is never written; the record keeps the one it has.
    if (RotationIsFinite(f)) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                RecordPut<float>(copy, vr::RotationAt(row, column), f.m[row][column]);
            }
        }
    }
    // The tracked, felt and ducked eye stays in the cockpit's box, as the
    // pilot's own does; the head's turn on the neck swings it from there.
    const Vector3 moved = c.tracker.eye + c.motion.eye + Vector3{0.0, -CrouchDropFeet(c.reach.lean), 0.0};
    const Vector3 trackedEye = KeepInBox(BoxNow(c), c.head.eyePosition, c.head.eyePosition + moved);
    // The tower's eye is a camera above the aircraft, not a head: the neck
    // eases out as the view rises there and back in as it comes down.
    const double necked = neck == Neck::kTurns && RotationIsFinite(f) ? 1.0 - c.tower.level : 0.0;
    const Vector3 swing = necked != 0.0 ? NeckSwing(c.reach.neck, f) * necked : Vector3{};
    const Vector3 written{ClampEyeAxis(trackedEye.x + swing.x), ClampEyeAxis(trackedEye.y + swing.y),
                          ClampEyeAxis(trackedEye.z + swing.z)};
    const double eye[3] = {written.x, written.y, written.z};
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        RecordPut<std::int16_t>(copy, vr::kEyeOffset + 2 * axis,
                                TruncateToInt16Bits(eye[axis] * 256.0 - ReferenceAxis(host, axis)));
    }
    PutZoom(copy, vr::kZoom, c.head.zoom);
    // The head's heading, the tracked and looked part with it, without the effect offsets.
    RecordPut<std::int16_t>(copy, vr::kHeadHeading, TruncateToInt16Bits((c.head.headAngles.y + tracked.y) / 360.0 * 65536.0));
    // The record's eye less this is the pilot's own: what the views store and
    // the host's changes are read against.
    c.trackerWritten = TrackerOffset{tracked + felt, written - c.head.eyePosition};
}

void WriteSpotCamera(PilotController& c)
{
    Vector3 v{0.0, 0.0, c.spot.spotDistance};
    RotateX(v, c.spot.spotPitch * kDegreesToRadians);
    ViewRecordBytes& copy = c.viewRecordCopy;
    const double heading = c.spot.spotHeading + c.effects.spotShake.x;
    RecordPut<std::int16_t>(copy, vr::kSpotHeading, TruncateToInt16Bits(heading / 360.0 * 65536.0));
    PutZoom(copy, vr::kSpotZoom, c.spot.spotZoom);
    RecordPut<std::int32_t>(copy, vr::kSpotDistance, TruncateToInt32Bits(std::fabs(v.z * 256.0)));
    RecordPut<std::int32_t>(copy, vr::kSpotHeight, TruncateToInt32Bits((v.y + c.effects.spotShake.y) * 256.0));
}

}  // namespace

int UpdateEyepoint(const EyepointContext& context, PilotController& c, int mode)
{
    return UpdateEyepointAt(context, c, mode, FindActiveView(context.memory, c.host));
}

int UpdateEyepointAt(const EyepointContext& context, PilotController& c, int mode, HostAddress address)
{
    HostMemory& memory = context.memory;
    if (address == 0) return 0;
    ViewRecordBytes host;
    if (!memory.Read(address, host, kViewRecordSize)) return 0;

    const std::int32_t kind = RecordGet<std::int32_t>(host, vr::kKind);
    c.viewKind = kind;
    if (kind == kViewKindCockpit || kind == kViewKindVirtualCockpit) c.inCockpit = 1;
    if (kind != kViewKindVirtualCockpit && kind != kViewKindSpot) return 0;

    const FlightState& flight = context.flight;
    const double buffetValue = ReadHostVariable(context.services, kBuffetingToken);
    UpdateOverspeedReference(c.effects, flight);
    ApplyTowerRequests(c);
    if (c.walker.walkSpeed == 0.0) c.walker.walkSpeed = kDefaultWalkSpeed;
    // Only a frame's update moves the glides on: a direct one (a recall, a
    // held command) shows the view where it is, at no time's cost.
    const double glideStep = mode == kEyepointFrame ? c.frameStep : 0.0;
    if (ApplyCockpitCommands(c) != 0) mode = kEyepointDirect;
    c.head.eyePosition = Vector3{ClampEyeAxis(c.head.eyePosition.x), ClampEyeAxis(c.head.eyePosition.y), ClampEyeAxis(c.head.eyePosition.z)};
    // The goal too: a glide's end outside the box would carry the eye past it.
    c.head.eyeTarget = Vector3{ClampEyeAxis(c.head.eyeTarget.x), ClampEyeAxis(c.head.eyeTarget.y), ClampEyeAxis(c.head.eyeTarget.z)};
    KeepMovedEyeInBox(c);
    if (kind == kViewKindVirtualCockpit) AdvanceLean(c.reach.lean, c.held, glideStep);

    // Host-side changes are looked for only in a frame update without a held
    // command. A record of another kind than the copy, though, is adopted in
    // every update: writing a copy of one kind over a record of another would
    // switch the host's view back, and before the first synchronisation (the
    // copy is still zero) would overwrite the host's record with zeros.
    const bool otherKind = RecordGet<std::int32_t>(c.viewRecordCopy, vr::kKind) != kind;
    const bool changed = otherKind || (mode == kEyepointFrame && RecordChanged(c.viewRecordCopy, host));

    AdvanceTransitions(c.head, c.tower, glideStep);
    AdvanceEffects(c, context.random, flight, buffetValue);

    // The aircraft's pitch as the effects last took it: finite, whatever the host gave.
    const double aircraftPitch = c.effects.aircraftAttitude.x;
    if (changed || (kind == kViewKindSpot && c.mouse.useMouseInSpot == 0)) Resynchronise(c, host, aircraftPitch);

    ViewRecordBytes before;
    std::memcpy(before, c.viewRecordCopy, kViewRecordSize);
    if (kind != kViewKindSpot) WriteCockpitView(c, host, aircraftPitch);
    RecordPut<std::int32_t>(c.viewRecordCopy, vr::kHostOwned, RecordGet<std::int32_t>(host, vr::kHostOwned));
    if (kind == kViewKindSpot && c.mouse.useMouseInSpot != 0) WriteSpotCamera(c);
    // A record the host keeps read-only for a while refuses the write-back; the
    // host's record then differs from the copy, and the next frame update
    // adopts it as a change of the host's, so the view goes on from what the
    // host shows.
    ViewRecordBytes out;
    ComposeWrite(before, c.viewRecordCopy, host, out);
    memory.Write(address, out, kViewRecordSize);

    NoteEyeForBox(c);
    c.effects.attitudeChange = c.effects.aircraftAttitude - c.effects.lastAircraftAttitude;
    c.head.lastHeadAngles = c.head.headAngles;
    c.effects.lastAircraftAttitude = c.effects.aircraftAttitude;
    return 1;
}

int LeaveOwnHead(HostMemory& memory, PilotController& c)
{
    if (c.walker.walkingActive != 0) return 0;
    const HostAddress address = FindActiveView(memory, c.host);
    if (address == 0) return 0;
    ViewRecordBytes host;
    if (!memory.Read(address, host, kViewRecordSize)) return 0;
    // Only a cockpit record the module wrote last holds anything of the user's head.
    if (RecordGet<std::int32_t>(host, vr::kKind) != kViewKindVirtualCockpit ||
        RecordGet<std::int32_t>(c.viewRecordCopy, vr::kKind) != kViewKindVirtualCockpit) {
        return 0;
    }
    const double aircraftPitch = c.effects.aircraftAttitude.x;
    // A record the host changed since is taken as the next frame would take it.
    if (RecordChanged(c.viewRecordCopy, host)) Resynchronise(c, host, aircraftPitch);
    // The user's own head (the tracker, the look with the hat and sticks), what the flight
    // made the pilot feel and the effects' shakes all end with the module.
    c.tracker = TrackerOffset{};
    c.hatLook.angles = Vector3{};
    c.axisLook.angles = Vector3{};
    c.motion.angles = Vector3{};
    c.motion.eye = Vector3{};
    c.effects.latencyAngles = Vector3{};
    c.effects.turbulenceAngles = Vector3{};
    c.effects.overspeedAngles = Vector3{};
    c.reach.lean = LeanState{};
    ViewRecordBytes before;
    std::memcpy(before, c.viewRecordCopy, kViewRecordSize);
    WriteCockpitView(c, host, aircraftPitch, Neck::kLeftOut);
    NoteEyeForBox(c);
    ViewRecordBytes out;
    ComposeWrite(before, c.viewRecordCopy, host, out);
    return memory.Write(address, out, kViewRecordSize) ? 1 : 0;
}

}  // namespace orbisight
