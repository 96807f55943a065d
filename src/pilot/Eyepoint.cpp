#include "pilot/Eyepoint.h"

#include <cmath>
#include <cstring>

#include "pilot/EyepointEffects.h"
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

void ApplyTowerRequests(PilotController& c)
{
    if (c.enterTowerRequest != 0) {
        c.savedEyePosition = c.eyePosition;
        c.eyePosition = Vector3{0.0, c.towerHeight, 0.0};
        c.enterTowerRequest = 0;
    }
    if (c.leaveTowerRequest != 0) {
        c.eyePosition = c.savedEyePosition;
        c.leaveTowerRequest = 0;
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

void AdvanceTransitions(PilotController& c)
{
    const double step = 2.0 * c.frameStep;
    ApproachLinear(c.eyePosition, c.eyeTarget, c.eyeSpeed, step);
    ApproachAngle(c.headAngles.x, c.headTarget.x, c.headSpeed.x, step);
    ApproachAngle(c.headAngles.y, c.headTarget.y, c.headSpeed.y, step);
    ApproachAngle(c.headAngles.z, c.headTarget.z, c.headSpeed.z, step);
    ApproachLinear(c.zoom, c.zoomTarget, c.zoomSpeed, step);
}

double ReferenceAxis(const ViewRecordBytes& record, std::uint32_t axis)
{
    return RecordGet<std::int16_t>(record, vr::kReference + 2 * axis);
}

// The record's eye position on one axis, in feet: its reference plus its offset.
double EyeAxis(const ViewRecordBytes& record, std::uint32_t axis)
{
    return (ReferenceAxis(record, axis) + RecordGet<std::int16_t>(record, vr::kEyeOffset + 2 * axis)) / 256.0;
}

void SynchroniseSpotCamera(PilotController& c, const ViewRecordBytes& host)
{
    c.spotHeading = RecordGet<std::int16_t>(host, vr::kSpotHeading) / 65536.0 * 360.0;
    c.spotZoom = RecordGet<std::int16_t>(host, vr::kSpotZoom) / 64.0;
    const double h = RecordGet<std::int32_t>(host, vr::kSpotHeight) / 256.0;
    const double d = RecordGet<std::int32_t>(host, vr::kSpotDistance) / 256.0;
    const Vector3 camera{0.0, h, d};
    c.spotPitch = ElevationAngle(Vector3{0.0, 0.0, 0.0}, camera) * kRadiansToDegrees;
    // The distance is kept through small differences, so that the rounding of
    // its stored form does not creep into a distance the user set.
    const double length = Length(camera);
    if (std::fabs(c.spotDistance - length) > kSpotDistanceTolerance) c.spotDistance = length;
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
    std::memcpy(c.viewRecordCopy, host, kViewRecordSize);

    Matrix4 m{};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m.m[row][column] = RecordGet<float>(host, vr::RotationAt(row, column));
        }
    }
    m.m[3][3] = 1.0f;
    if (c.towerMode != 0) m = MatrixMultiply(m, RotationMatrixX(aircraftPitch * kDegreesToRadians));
    Vector3 angles = MatrixToAngles(m);
    angles.y += 45.0 * RecordGet<std::int32_t>(host, vr::kLookDirection);
    angles = angles - written.angles;

    c.eyePosition = Vector3{EyeAxis(host, 0), EyeAxis(host, 1), EyeAxis(host, 2)} - written.eye;
    // A rotation the host holds as NaNs (a record being rebuilt) gives no
    // direction to adopt: the head keeps its own.
    if (IsFinite(angles)) {
        c.headAngles.x += AngleDifference(angles.x, c.lastHeadAngles.x);
        c.headAngles.y += AngleDifference(angles.y, c.lastHeadAngles.y);
        c.headAngles.z += AngleDifference(angles.z, c.lastHeadAngles.z);
    }
    c.zoom = RecordGet<std::int16_t>(host, vr::kZoom) / 64.0;

    c.eyeTarget = c.eyePosition;
    c.headTarget = c.headAngles;
    c.zoomTarget = c.zoom;
    SynchroniseSpotCamera(c, host);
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

void WriteCockpitView(PilotController& c, const ViewRecordBytes& host, double aircraftPitch)
{
    const Vector3& tracked = c.tracker.angles;
    const double pitch = c.headAngles.x + tracked.x + c.latencyAngles.x + c.turbulenceAngles.x + c.overspeedAngles.x;
    const double heading = c.headAngles.y + tracked.y + c.latencyAngles.y + c.turbulenceAngles.y + c.overspeedAngles.y;
    const double bank = c.headAngles.z + tracked.z + c.latencyAngles.z + c.turbulenceAngles.z + c.overspeedAngles.z;
    const Matrix4 p = RotationMatrixX(pitch * kDegreesToRadians);
    const Matrix4 h = RotationMatrixY(heading * kDegreesToRadians);
    const Matrix4 b = RotationMatrixZ(bank * kDegreesToRadians);
    Matrix4 f = MatrixMultiply(b, MatrixMultiply(p, h));
    // In the tower the eye is lifted above the aircraft and must not pitch with it.
    if (c.towerMode != 0) f = MatrixMultiply(f, RotationMatrixX(-(aircraftPitch * kDegreesToRadians)));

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
    // The tracked eye stays within the cockpit's bound, as the pilot's own does.
    const Vector3 trackedEye{ClampEyeAxis(c.eyePosition.x + c.tracker.eye.x), ClampEyeAxis(c.eyePosition.y + c.tracker.eye.y),
                              ClampEyeAxis(c.eyePosition.z + c.tracker.eye.z)};
    const double eye[3] = {trackedEye.x, trackedEye.y, trackedEye.z};
    for (std::uint32_t axis = 0; axis < 3; ++axis) {
        RecordPut<std::int16_t>(copy, vr::kEyeOffset + 2 * axis,
                                TruncateToInt16Bits(eye[axis] * 256.0 - ReferenceAxis(host, axis)));
    }
    PutZoom(copy, vr::kZoom, c.zoom);
    // The head's heading, the tracked part with it, without the effect offsets.
    RecordPut<std::int16_t>(copy, vr::kHeadHeading, TruncateToInt16Bits((c.headAngles.y + tracked.y) / 360.0 * 65536.0));
    c.trackerWritten = TrackerOffset{tracked, trackedEye - c.eyePosition};
}

void WriteSpotCamera(PilotController& c)
{
    Vector3 v{0.0, 0.0, c.spotDistance};
    RotateAboutX(v, c.spotPitch * kDegreesToRadians);
    ViewRecordBytes& copy = c.viewRecordCopy;
    const double heading = c.spotHeading + c.spotShake.x;
    RecordPut<std::int16_t>(copy, vr::kSpotHeading, TruncateToInt16Bits(heading / 360.0 * 65536.0));
    PutZoom(copy, vr::kSpotZoom, c.spotZoom);
    RecordPut<std::int32_t>(copy, vr::kSpotDistance, TruncateToInt32Bits(std::fabs(v.z * 256.0)));
    RecordPut<std::int32_t>(copy, vr::kSpotHeight, TruncateToInt32Bits((v.y + c.spotShake.y) * 256.0));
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
    UpdateOverspeedReference(c, flight);
    ApplyTowerRequests(c);
    if (c.walkSpeed == 0.0) c.walkSpeed = kDefaultWalkSpeed;
    if (ApplyCockpitCommands(c) != 0) mode = kEyepointDirect;
    c.eyePosition = Vector3{ClampEyeAxis(c.eyePosition.x), ClampEyeAxis(c.eyePosition.y), ClampEyeAxis(c.eyePosition.z)};

    // Host-side changes are looked for only in a frame update without a held
    // command. A record of another kind than the copy, though, is adopted in
    // every update: writing a copy of one kind over a record of another would
    // switch the host's view back, and before the first synchronisation (the
    // copy is still zero) would overwrite the host's record with zeros.
    const bool otherKind = RecordGet<std::int32_t>(c.viewRecordCopy, vr::kKind) != kind;
    const bool changed = otherKind || (mode == kEyepointFrame && RecordChanged(c.viewRecordCopy, host));

    AdvanceTransitions(c);
    AdvanceEffects(c, context.random, flight, buffetValue);

    // The aircraft's pitch as the effects last took it: finite, whatever the host gave.
    const double aircraftPitch = c.aircraftAttitude.x;
    if (changed || (kind == kViewKindSpot && c.useMouseInSpot == 0)) Resynchronise(c, host, aircraftPitch);

    if (kind != kViewKindSpot) WriteCockpitView(c, host, aircraftPitch);
    RecordPut<std::int32_t>(c.viewRecordCopy, vr::kHostOwned, RecordGet<std::int32_t>(host, vr::kHostOwned));
    if (kind == kViewKindSpot && c.useMouseInSpot != 0) WriteSpotCamera(c);
    // A record the host keeps read-only for a while refuses the write-back; the
    // host's record then differs from the copy, and the next frame update
    // adopts it as a change of the host's, so the view goes on from what the
    // host shows.
    memory.Write(address, c.viewRecordCopy, kViewRecordSize);

    c.attitudeChange = c.aircraftAttitude - c.lastAircraftAttitude;
    c.lastHeadAngles = c.headAngles;
    c.lastAircraftAttitude = c.aircraftAttitude;
    return 1;
}

}  // namespace orbisight
