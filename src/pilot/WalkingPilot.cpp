#include "pilot/WalkingPilot.h"

#include <cmath>
#include <cstring>

#include "pilot/Eyepoint.h"
#include "math/EyepointMath.h"
#include "pilot/PilotController.h"
#include "pilot/SurfaceProbe.h"
#include "host/ViewRecord.h"
#include "ports/HostServices.h"
#include "host/FlightState.h"
#include "math/Truncate.h"

namespace orbisight {

namespace {

namespace vr = view_record;
namespace wr = walker_record;

constexpr double kLongitudeUnitsPerTurn = 281474976710656.0;  // 2^48
constexpr double kGroundAltitudeScale = 256.0;
constexpr double kAngleFieldUnits = 65535.0;  // per turn, in the record's angle fields
constexpr double kTileTurnScale = 1073741824.0;  // 2^30

// What one frame of walking may change. A frame that produced a value no host
// field can hold (an overflowing speed or eye height, a NaN from the host) is
// undone: the pilot stays where it last was.
struct WalkState {
    WalkGeoPoint position;
    Vector3 bodyAngles;
    double headPitch, tilt, eyeHeight, zoom, bob, forwardSpeed, sideSpeed;
};

WalkState TakeState(const WalkerState& w)
{
    return WalkState{w.walkPosition, w.walkBodyAngles, w.walkHeadPitch, w.walkTilt, w.walkEyeHeight,
                     w.walkZoom,     w.walkBob,        w.walkForwardSpeed, w.walkSideSpeed};
}

void PutState(PilotController& c, const WalkState& s)
{
    c.walker.walkPosition = s.position;
    c.walker.walkBodyAngles = s.bodyAngles;
    c.walker.walkHeadPitch = s.headPitch;
    c.walker.walkTilt = s.tilt;
    c.walker.walkEyeHeight = s.eyeHeight;
    c.walker.walkZoom = s.zoom;
    c.walker.walkBob = s.bob;
    c.walker.walkForwardSpeed = s.forwardSpeed;
    c.walker.walkSideSpeed = s.sideSpeed;
}

bool Finite(const WalkState& s)
{
    const double values[] = {s.position.latitudeDeg, s.position.longitudeDeg, s.position.altitudeM,
                             s.bodyAngles.x,         s.bodyAngles.y,          s.bodyAngles.z,
                             s.headPitch,            s.tilt,                  s.eyeHeight,
                             s.zoom,                 s.bob,                   s.forwardSpeed,
                             s.sideSpeed};
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// Writes the saved record back, with the host's own fields as they are now:
// +0x28, and the pointer to its position block, which the host may have moved
// or freed since the record was saved (the old pointer written back would
// leave the host, and the walker's next writes, on a block no longer its).
void PutRecord(HostMemory& memory, HostAddress view, ViewRecordBytes& record)
{
    RecordPut<std::int32_t>(record, vr::kHostOwned, memory.Get<std::int32_t>(view + vr::kHostOwned));
    RecordPut<std::uint32_t>(record, wr::kPositionBlock, memory.Get<std::uint32_t>(view + wr::kPositionBlock));
    memory.Write(view, record, kViewRecordSize);
}

bool RotationFinite(const ViewRecordBytes& record)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!std::isfinite(RecordGet<float>(record, vr::RotationAt(row, column)))) return false;
        }
    }
    return true;
}

// The walk's end: the record saved at step-out goes back, but a rotation that
// was not finite when it was saved (the host rebuilding its record just then)
// is not written over the host's: the host's own rotation stays, whole, since
// a mix of the two would be no rotation at all. False when the host's record
// cannot be read for that; the next frame tries again.
bool PutSavedRecord(HostMemory& memory, HostAddress view, const ViewRecordBytes& saved)
{
    ViewRecordBytes record;
    std::memcpy(record, saved, kViewRecordSize);
    if (!RotationFinite(record)) {
        ViewRecordBytes host;
        if (!memory.Read(view, host, kViewRecordSize)) return false;
        for (int row = 0; row < 3; ++row) {
            const std::uint32_t at = vr::RotationAt(row, 0);
            std::memcpy(record + at, host + at, 3 * sizeof(float));
        }
    }
    PutRecord(memory, view, record);
    return true;
}

// Steps out: the record saved, the pilot placed 10 m to the aircraft's left
// and 10 m ahead, at the ground under the aircraft, facing its heading (or
// where a recalled preset put it). False while the host's values cannot place
// it; the step waits for a frame in which they can.
bool StepOut(WalkerState& w, HostServices& services, const ViewRecordBytes& host)
{
    const WalkerEntryVariables v = ReadWalkerEntryVariables(services);
    if (!std::isfinite(v.latitudeUnits) || !std::isfinite(v.longitudeRaw) || !std::isfinite(v.headingDeg) ||
        !std::isfinite(v.groundAltitudeRaw)) {
        return false;
    }
    const bool preset = w.walkingPresetPending != 0;
    if (!preset) {
        Vector3 o{-kWalkStepOutM, 0.0, kWalkStepOutM};
        RotateY(o, v.headingDeg * kDegreesToRadians);
        const WalkGeoPoint aircraft{v.latitudeUnits / kLatitudeUnitsPerDegree,
                                    v.longitudeRaw / kLongitudeUnitsPerTurn * 360.0, 0.0};
        const WalkGeoPoint at = OffsetGeoPosition(aircraft, o);
        w.walkPosition.latitudeDeg = at.latitudeDeg;
        w.walkPosition.longitudeDeg = at.longitudeDeg;
    }
    std::memcpy(w.savedViewRecord, host, kViewRecordSize);
    w.walkingStarted = 1;
    w.walkGroundAltitude = v.groundAltitudeRaw / kGroundAltitudeScale;
    if (!preset) {
        w.walkPosition.altitudeM = w.walkGroundAltitude;
        w.walkBodyAngles = Vector3{0.0, v.headingDeg, 0.0};
        w.walkHeadPitch = 0.0;
        w.walkTilt = 0.0;
        w.walkZoom = 1.0;
    }
    w.walkBob = 0.0;
    w.walkForwardSpeed = 0.0;
    w.walkSideSpeed = 0.0;
    w.walkingPresetPending = 0;
    return true;
}

// One of the walker's limited head angles, driven by its pair of held keys:
// the first lowers it, the second raises it, each stopping at its own limit.
void MoveHeadAngle(double& angle, std::int32_t lower, std::int32_t raise, double step)
{
    if (lower != 0) {
        angle -= kWalkHeadPitchRate * step;
        if (angle < -kWalkHeadPitchLimit) angle = -kWalkHeadPitchLimit;
    } else if (raise != 0) {
        angle += kWalkHeadPitchRate * step;
        if (angle > kWalkHeadPitchLimit) angle = kWalkHeadPitchLimit;
    }
}

// The held keys: speeds, eye height, bob, head and tilt.
void ApplyWalkKeys(PilotController& c)
{
    if (c.walker.walkSpeed == 0.0) c.walker.walkSpeed = kWalkDefaultSpeed;
    const double v = c.walker.walkSpeed;
    const double step = c.frameStep;
    c.walker.walkForwardSpeed = c.held.PilotForward != 0 ? v : (c.held.PilotBackward != 0 ? -v : 0.0);
    c.walker.walkSideSpeed = c.held.PilotStepRight != 0 ? v : (c.held.PilotStepLeft != 0 ? -v : 0.0);
    if (c.held.PilotUp != 0) {
        c.walker.walkEyeHeight += v * step;
    } else if (c.held.PilotDown != 0) {
        c.walker.walkEyeHeight -= v * step;
    }

    if (std::fabs(c.walker.walkForwardSpeed) > 0.5 || std::fabs(c.walker.walkSideSpeed) > 0.5) {
        c.walker.walkBob = std::sin(c.updateTime * kWalkBobRate * kDegreesToRadians) * kWalkBobAmplitudeM;
    } else {
        c.walker.walkBob = c.walker.walkBob * 2.0 * step;
    }

    double& heading = c.walker.walkBodyAngles.y;
    if (c.held.PilotHeadRight != 0) {
        heading += kWalkHeadTurnRate * step;
    } else if (c.held.PilotHeadLeft != 0) {
        heading -= kWalkHeadTurnRate * step;
    }
    // Each limit is applied by the key that pushes toward it only, so a preset
    // beyond a limit stays until the user moves back through it.
    MoveHeadAngle(c.walker.walkHeadPitch, c.held.PilotHeadUp, c.held.PilotHeadDown, step);
    MoveHeadAngle(c.walker.walkTilt, c.held.PilotTiltRight, c.held.PilotTiltLeft, step);
}

// Where this frame's step lands.
WalkGeoPoint NextPosition(const WalkerState& w, double step)
{
    if (w.walkForwardSpeed == 0.0 && w.walkSideSpeed == 0.0) return w.walkPosition;
    Vector3 o{w.walkSideSpeed * step, 0.0, w.walkForwardSpeed * step};
    RotateY(o, w.walkBodyAngles.y * kDegreesToRadians);
    // An infinite step would land on a finite but meaningless point (the
    // projection of a point at infinity): no step at all.
    if (!std::isfinite(o.x) || !std::isfinite(o.z)) return w.walkPosition;
    return OffsetGeoPosition(w.walkPosition, o);
}

// The height of the surface under a point, metres above sea level. The probe
// point lies at sea level, so the hit's height in its frame is measured from
// sea level, as the pilot's own altitude is.
double SurfaceHeight(HostMemory& memory, HostAddress groundData, SceneryIndex& scenery, const WalkGeoPoint& at,
                     double groundAltitude)
{
    SurfaceProbe probe = MakeSurfaceProbe(WalkGeoPoint{at.latitudeDeg, at.longitudeDeg, 0.0});
    FindSurfaceBelow(memory, groundData, scenery, probe);
    return probe.t < kProbeNoHit ? kProbeRayHeight - probe.t : groundAltitude;
}

// Falls at 10 m/s toward a surface below, steps up onto one above at once.
void Settle(WalkerState& w, double step, const WalkGeoPoint& next, double ground)
{
    w.walkPosition.latitudeDeg = next.latitudeDeg;
    w.walkPosition.longitudeDeg = next.longitudeDeg;
    double& altitude = w.walkPosition.altitudeM;
    if (altitude > ground) {
        altitude -= kWalkFallSpeed * step;
        if (altitude < ground) altitude = ground;
    } else {
        altitude = ground;
    }
}

std::int32_t AngleField(double degrees) { return TruncateToInt32Bits(degrees / 360.0 * kAngleFieldUnits); }

void PutWords(ViewRecordBytes& record, std::uint32_t offset, const GeoPositionWords& w)
{
    for (std::uint32_t i = 0; i < 6; ++i) RecordPut<std::uint32_t>(record, offset + 4 * i, w.words[i]);
}

bool Finite(const Matrix4& m)
{
    for (const auto& row : m.m) {
        for (float v : row) {
            if (!std::isfinite(v)) return false;
        }
    }
    return true;
}

// The block behind the walker's record, when there is one: the eye in
// degrees and kilometres, and the scenery tile it stands on.
void WritePositionBlock(HostMemory& memory, HostAddress block, const WalkGeoPoint& eye)
{
    if (block == 0 || !memory.IsWritable(block + wr::kBlockLatitude, wr::kBlockSpan - wr::kBlockLatitude)) return;
    const double tileX = (eye.longitudeDeg + 180.0) / 360.0 * 0.75;
    const double tileY = (1.0 - (eye.latitudeDeg + 90.0) / 180.0) * 0.5;
    memory.Put<double>(block + wr::kBlockLatitude, eye.latitudeDeg);
    memory.Put<double>(block + wr::kBlockLongitude, eye.longitudeDeg);
    memory.Put<double>(block + wr::kBlockAltitude, eye.altitudeM / 1000.0);
    memory.Put<double>(block + wr::kBlockTileX, tileX);
    memory.Put<double>(block + wr::kBlockTileY, tileY);
    memory.Put<std::int32_t>(block + wr::kBlockTileXWord, TruncateToInt32Bits(tileX * kTileTurnScale));
    memory.Put<std::int32_t>(block + wr::kBlockTileYWord, TruncateToInt32Bits(tileY * kTileTurnScale));
}

// The walker's view: the saved record marked as the walker's, with the eye,
// the head's rotation, the zoom and the angle fields; then the position block
// behind the record, the host's global eye and its projection.
void WriteWalkerView(PilotController& c, HostMemory& memory, HostAddress view)
{
    // The head tracker turns, pitches and tilts the walker's head on top of the keys.
    const double eyeHeight = c.held.PilotCrouch != 0 ? kWalkCrouchEyeHeightM : c.walker.walkEyeHeight;
    EyeViewPose pose;
    pose.eye = WalkGeoPoint{c.walker.walkPosition.latitudeDeg, c.walker.walkPosition.longitudeDeg,
                            c.walker.walkPosition.altitudeM + c.walker.walkBob + eyeHeight};
    pose.bodyPitch = c.walker.walkBodyAngles.x;
    pose.bank = c.walker.walkBodyAngles.z;
    pose.heading = c.walker.walkBodyAngles.y + c.tracker.angles.y;
    pose.headPitch = c.walker.walkHeadPitch + c.tracker.angles.x;
    pose.tilt = c.walker.walkTilt + c.tracker.angles.z;
    pose.zoom = c.walker.walkZoom;
    WriteEyeView(c.host, memory, view, c.walker.savedViewRecord, pose);
}

}  // namespace

void WriteEyeView(const HostModuleTable& host, HostMemory& memory, HostAddress view, const ViewRecordBytes& saved,
                  const EyeViewPose& pose)
{
    const double heading = pose.heading;
    const double headPitch = pose.headPitch;
    const double tilt = pose.tilt;
    const WalkGeoPoint& eye = pose.eye;
    const GeoPositionWords eyeWords = EncodeGeoPosition(eye);

    ViewRecordBytes record;
    std::memcpy(record, saved, kViewRecordSize);
    RecordPut<std::int32_t>(record, vr::kKind, kViewKindWalking);
    RecordPut<std::int32_t>(record, vr::kLookDirection, 0);
    RecordPut<std::int16_t>(record, vr::kSpotZoom, TruncateToInt16Bits(pose.zoom * 64.0));
    const Matrix4 f = MatrixMultiply(MatrixMultiply(RotationMatrixY(heading * kDegreesToRadians),
                                                    RotationMatrixX(headPitch * kDegreesToRadians)),
                                     RotationMatrixZ(tilt * kDegreesToRadians));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) RecordPut<float>(record, vr::RotationAt(row, column), f.m[row][column]);
    }
    PutWords(record, wr::kEyePosition, eyeWords);
    PutWords(record, wr::kEyePositionCopy, eyeWords);
    RecordPut<std::int32_t>(record, wr::kHeadPitch, AngleField(headPitch));
    RecordPut<std::int32_t>(record, wr::kHeading, AngleField(heading));
    RecordPut<std::int32_t>(record, wr::kTilt, AngleField(tilt));
    PutRecord(memory, view, record);

    // The host's block as its record points to it now (PutRecord took the pointer).
    WritePositionBlock(memory, RecordGet<std::uint32_t>(record, wr::kPositionBlock), eye);

    if (host.globalEyePosition != 0 && memory.IsWritable(host.globalEyePosition, sizeof eyeWords)) {
        memory.Write(host.globalEyePosition, eyeWords.words, sizeof eyeWords);
    }
    if (host.globalEyeOrientation != 0) {
        const GeoAngleWords angles = EncodeGeoAngles(pose.bodyPitch, heading, pose.bank);
        if (memory.IsWritable(host.globalEyeOrientation, sizeof angles)) {
            memory.Write(host.globalEyeOrientation, angles.words, sizeof angles);
        }
    }
    if (host.g3dProjection != 0) {
        const double width = RecordGet<std::int32_t>(record, wr::kWidth);
        const double height = RecordGet<std::int32_t>(record, wr::kHeight);
        const Matrix4 projection =
            MatrixMultiply(MatrixMultiply(RotationMatrixY(-(heading * kDegreesToRadians)),
                                          RotationMatrixX(-(headPitch * kDegreesToRadians))),
                           ScaleMatrix(1.0, width / height, kHalfWidthAtUnitDepth / pose.zoom));
        // A view of no height or a zoom of 0 gives no projection at all.
        if (Finite(projection) && memory.IsWritable(host.g3dProjection, sizeof projection)) {
            memory.Write(host.g3dProjection, &projection, sizeof projection);
        }
    }
}

bool RestoreSavedViewRecord(HostMemory& memory, HostAddress view, const ViewRecordBytes& saved)
{
    return PutSavedRecord(memory, view, saved);
}

double SurfaceHeightBelow(HostMemory& memory, HostAddress groundData, SceneryIndex& scenery, const WalkGeoPoint& at,
                          double groundAltitude)
{
    return SurfaceHeight(memory, groundData, scenery, at, groundAltitude);
}

WalkerEntryVariables ReadWalkerEntryVariables(HostServices& services)
{
    return WalkerEntryVariables{ReadHostVariable(services, kLatitudeToken), ReadHostVariable(services, kLongitudeToken),
                                ReadHostVariable(services, kHeadingToken),
                                ReadHostVariable(services, kGroundAltitudeToken)};
}

int UpdateWalkingPilot(const EyepointContext& context, PilotController& c)
{
    return UpdateWalkingPilotAt(context, c, FindActiveView(context.memory, c.host));
}

int UpdateWalkingPilotAt(const EyepointContext& context, PilotController& c, HostAddress view)
{
    HostMemory& memory = context.memory;
    if (view == 0) return 0;
    // Also while the mode is off; a NaN left by anything is replaced too.
    if (!(c.walker.walkEyeHeight >= kWalkMinimumEyeHeightM)) c.walker.walkEyeHeight = kWalkMinimumEyeHeightM;

    if (c.walker.walkingActive == 0) {
        UpdateSceneryIndex(memory, c.host.g3dGroundData, c.scenery);  // ready when the pilot steps out
        if (c.walker.walkingStarted != 0 && PutSavedRecord(memory, view, c.walker.savedViewRecord)) {
            c.walker.walkingStarted = 0;
        }
        return 1;
    }
    if (c.walker.walkingStarted == 0) {
        ViewRecordBytes host;
        if (!memory.Read(view, host, kViewRecordSize) || !StepOut(c.walker, context.services, host)) return 1;
    }

    const WalkState before = TakeState(c.walker);
    ApplyWalkKeys(c);
    const WalkGeoPoint next = NextPosition(c.walker, c.frameStep);
    Settle(c.walker, c.frameStep, next, SurfaceHeight(memory, c.host.g3dGroundData, c.scenery, next, c.walker.walkGroundAltitude));
    if (!Finite(TakeState(c.walker))) {
        PutState(c, before);
        if (!Finite(before)) return 1;  // nothing good to show yet
    }
    WriteWalkerView(c, memory, view);
    return 1;
}

}  // namespace orbisight
