#include "module/ViewOutput.h"

#include <cmath>

#include "cameras/ApproachView.h"
#include "cameras/FlyBy.h"
#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "pilot/Eyepoint.h"
#include "pilot/FreeCamera.h"
#include "pilot/HeadMotion.h"
#include "pilot/MouseControl.h"
#include "pilot/WalkingPilot.h"
#include "host/ElapsedTime.h"
#include "host/HostInterface.h"
#include "module/Module.h"
#include "math/LatitudeUnits.h"
#include "math/Truncate.h"

namespace orbisight {

namespace {

// From the latitude fraction to the end of the altitude field.
constexpr std::uint32_t kCameraLocationSpan = kCameraLocationEnd - kCameraLatitudeFractionOffset;

// Which target a stage holds the head on: a change of it is a new glide.
std::uint64_t Fnv1a(const void* bytes, std::size_t size, std::uint64_t hash)
{
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
    return hash;
}

constexpr std::uint64_t kTrafficTargets = 14695981039346656037ull;
constexpr std::uint64_t kPadlockTargets = 1469598103934665603ull;

// An aircraft is known by its state record: the next or the nearest one, or
// another overtaking the nearest, is a new glide; a lock on the aircraft in
// view is not. Tower mode lifts the limit of the head's turn, so its change
// is a new glide too.
std::uint64_t TrafficTarget(const TrafficState& traffic, const TowerState& tower)
{
    const std::uint64_t hash = Fnv1a(&traffic.trackedRecord, sizeof traffic.trackedRecord, kTrafficTargets);
    return Fnv1a(&tower.towerMode, sizeof tower.towerMode, hash);
}

std::uint64_t PadlockTarget(const PadlockState& padlock)
{
    const double point[2] = {padlock.LookAtPoint.latitude, padlock.LookAtPoint.longitude};
    return Fnv1a(point, sizeof point, kPadlockTargets);
}

void HoldHeadForCameras(Module& m);

// A walk or a free camera that ended this frame put back the record saved at
// its start: a cockpit view there is what the host shows from now on.
void SeeRecordPutBack(const ViewRecordBytes& record, PilotController& c)
{
    const std::int32_t kind = RecordGet<std::int32_t>(record, view_record::kKind);
    if (kind == kViewKindCockpit || kind == kViewKindVirtualCockpit) c.inCockpit = 1;
}

// Whether the host shows a cockpit view, where nothing of the outside camera
// is seen. The view update says so each frame; with the internal view off
// there is none, so the host's active view is asked.
std::int32_t CockpitShown(Module& m)
{
    if (m.settings.InternalViewActive != 0) return m.pilot.inCockpit;
    const HostAddress view = FindActiveView(*m.memory, m.pilot.host);
    if (view == 0) return m.pilot.inCockpit;
    const std::int32_t kind = m.memory->GetChecked<std::int32_t>(view + kViewKindOffset);
    return kind == kViewKindCockpit || kind == kViewKindVirtualCockpit ? 1 : 0;
}

}  // namespace

int UpdateViews(Clock& clock, const EyepointContext& context, PilotController& c)
{
    ScanHostModules(context.memory, c.host);
    const std::uint32_t nowMs = clock.TimeMilliseconds();
    const double now = nowMs / 1000.0;
    // The previous update's time is a whole number of milliseconds in seconds;
    // the first update takes the whole count as the step.
    const auto lastMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(c.updateTime * 1000.0)));
    c.frameStep = ElapsedSeconds(nowMs, lastMs, c.updateTime == 0.0);
    c.updateTime = now;
    c.inCockpit = 0;
    // Every frame, whatever the view: the accelerations come from one frame to the next.
    AdvanceHeadMotion(c.motion, context.flight, c.frameStep, HeadHeldElsewhere(c));
    // The eyepoint writes the record back with the kind it read, so the walk
    // finds the same active view: the view array is walked once a frame.
    const HostAddress view = FindActiveView(context.memory, c.host);
    UpdateEyepointAt(context, c, kEyepointFrame, view);
    ShowOutsideZoomReset(context.memory, view, c);
    // The free camera has the view while it runs (and until its record is
    // back); the walker, if it was out, carries on after it.
    if (FreeCameraOwnsView(c.freeCamera)) {
        const bool ending = c.freeCamera.active == 0;
        UpdateFreeCameraAt(context, c, view);
        if (ending && c.freeCamera.started == 0) SeeRecordPutBack(c.freeCamera.savedViewRecord, c);
    } else {
        const bool ending = c.walker.walkingActive == 0 && c.walker.walkingStarted != 0;
        UpdateWalkingPilotAt(context, c, view);
        if (ending && c.walker.walkingStarted == 0) SeeRecordPutBack(c.walker.savedViewRecord, c);
    }
    return 1;
}

CameraLocationAddresses CameraLocationAt(HostAddress block)
{
    return {block + kCameraLatitudeFractionOffset, block + kCameraLatitudeOffset, block + kCameraLongitudeFractionOffset,
            block + kCameraLongitudeOffset, block + kCameraAltitudeOffset};
}

CameraLocationFields EncodeCameraLocation(const GeoPosition& p)
{
    CameraLocationFields f{};
    const double a = p.latitude / kHalfPi * kLatitudeUnitsPerQuarterTurn;
    f.latitude = TruncateToInt32Bits(a);
    f.latitudeFraction = FractionWord(a);
    const double b = p.longitude / kPi * 2147483648.0;
    f.longitude = TruncateToInt32Bits(b);
    f.longitudeFraction = FractionWord(b);
    f.altitudeMetres = TruncateToInt16Bits(p.altitudeFeet * kMetresPerFoot);
    return f;
}

bool WriteCameraLocation(HostMemory& memory, const CameraLocationAddresses& at, const GeoPosition& p)
{
    if (at.latitudeFraction == 0) return false;
    // The camera block lies at an offset from a base read out of the host's
    // module list: a corrupt entry, an unloaded module or a page the host has
    // made read-only must not turn the write into an access violation inside
    // the host, nor leave half a location behind.
    if (!memory.IsWritable(at.latitudeFraction, kCameraLocationSpan)) return false;
    const CameraLocationFields f = EncodeCameraLocation(p);
    return memory.Put<std::uint32_t>(at.latitudeFraction, f.latitudeFraction) &&
           memory.Put<std::int32_t>(at.latitude, f.latitude) &&
           memory.Put<std::uint32_t>(at.longitudeFraction, f.longitudeFraction) &&
           memory.Put<std::int32_t>(at.longitude, f.longitude) &&
           memory.Put<std::int16_t>(at.altitude, f.altitudeMetres);
}

void ExternalCameraStep(Module& m)
{
    // The outside cameras work from the first frame, whether or not the
    // internal view (whose update scans every frame) has ever run.
    FindHostModules(*m.memory, m.pilot.host);
    const HostAddress block = m.pilot.host.globalCameraBlock;
    if (block != 0) {
        m.output.cameraLocationAddresses = CameraLocationAt(block);
    }
    const FlightState& flight = m.flight;
    const Settings& settings = m.settings;

    InitApproachPoint(flight, m.approach);
    const bool aboveTransition = flight.heightAboveGroundFeet > settings.ApproachTransAlt;
    if (aboveTransition) EstimateApproachPoint(flight, settings, m.approach);

    GeoPosition camera{};
    int placed = 0;
    const std::int32_t inCockpit = CockpitShown(m);
    if (settings.FlyByActive != 0 || (settings.ApproachActive != 0 && aboveTransition)) {
        ReleaseApproachCamera(m.approach);
        placed = FlyByCycle(flight, settings, inCockpit, m.flyBy, *m.random, camera);
    } else if (settings.ApproachActive != 0) {
        const GeoPosition* shown = m.output.cameraShown != 0 ? &m.output.shownCamera : nullptr;
        placed = ApproachCamera(flight, settings, inCockpit, shown, m.approach, camera);
    } else {
        ReleaseApproachCamera(m.approach);
    }
    if (inCockpit != 0) m.output.cameraShown = 0;
    if (placed != 0 && WriteCameraLocation(*m.memory, m.output.cameraLocationAddresses, camera)) {
        m.output.shownCamera = camera;
        m.output.cameraShown = 1;
    }
    // Where the free camera glides back to when it leaves for the outside view.
    m.pilot.freeCamera.outsideCamera = m.output.shownCamera;
    m.pilot.freeCamera.outsideCameraShown = m.output.cameraShown;

    HoldHeadForCameras(m);
}

namespace {

// Traffic and the padlock turn the head; the padlock wins in a frame both want it.
void HoldHeadForCameras(Module& m)
{
    const Settings& settings = m.settings;
    HeadDirection traffic{}, padlock{};
    const int tracked = TrackTraffic(m.flight, settings, m.pilot, m.traffic, *m.memory, *m.services, traffic);
    if (UpdatePadlock(m.flight, settings, m.padlock, padlock) != 0) {
        HoldHead(m.pilot.head, m.pilot.lock, padlock, PadlockTarget(m.padlock));
    } else if (tracked != 0) {
        HoldHead(m.pilot.head, m.pilot.lock, traffic, TrafficTarget(m.traffic, m.pilot.tower));
    } else if (settings.TrafficViewActive == 0 && settings.LookAtViewActive == 0) {
        // Switched off: the head goes back. A stage that is on but has nothing
        // to look at this frame keeps the head where it is.
        ReleaseHead(m.pilot.head, m.pilot.lock);
    }
}

}  // namespace

}  // namespace orbisight
