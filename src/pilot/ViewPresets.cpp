#include "pilot/ViewPresets.h"

#include <cmath>

#include "pilot/Eyepoint.h"
#include "math/Easing.h"
#include "math/EyepointMath.h"
#include "pilot/PilotController.h"
#include "settings/Settings.h"

namespace orbisight {

namespace {

// The host's zoom field holds 64ths in 16 signed bits.
constexpr double kLargestRecordZoom = 32767.0 / 64.0;
constexpr double kWalkStartZoom = 1.0;

bool ValidSlot(int slot) { return slot >= 0 && slot < kPresetSlotCount; }

// A preset's zoom of 0 or less (an empty field of a view file) says nothing the
// view can show, so the current zoom stays; a zoom beyond what the host's field
// holds is held at its largest.
double ZoomGoal(double preset, double current)
{
    if (!(preset > 0.0)) return current;
    return preset > kLargestRecordZoom ? kLargestRecordZoom : preset;
}

void RecallCockpit(const ViewPreset& p, HeadState& head, CockpitBox& box, Settings& settings)
{
    settings.ExternalViewActive = 0;  // the walking pilot ends at its next frame
    head.transitionSeconds = settings.TransitionTime;
    // The eyepoint keeps its eye inside its box; a goal outside it would carry
    // the written eye past the box during the glide.
    head.eyeTarget = Vector3{ClampEyeAxis(p.position.x), ClampEyeAxis(p.position.y), ClampEyeAxis(p.position.z)};
    // The view's eye is the cockpit's reference: the box goes with the view.
    CentreBox(box, head.eyeTarget);
    head.headTarget = p.angles;
    head.zoomTarget = ZoomGoal(p.zoom, head.zoom);
    if (settings.SmoothView == 0) {
        head.eyePosition = head.eyeTarget;
        head.headAngles = head.headTarget;
        head.zoom = head.zoomTarget;
    }
}

void RecallWalking(const ViewPreset& p, WalkerState& walker, Settings& settings)
{
    settings.ExternalViewActive = 1;
    walker.walkingPresetPending = 1;
    walker.walkPosition = WalkGeoPoint{p.position.x, p.position.y, p.position.z};
    walker.walkBodyAngles = p.angles;
    // As for the cockpit: a zoom the view cannot show keeps the walker's own,
    // or the zoom it starts with when it never walked.
    walker.walkZoom = ZoomGoal(p.zoom, walker.walkZoom > 0.0 ? walker.walkZoom : kWalkStartZoom);
}

Vector3 Wrapped(const Vector3& angles)
{
    return {WrapAngle360(angles.x), WrapAngle360(angles.y), WrapAngle360(angles.z)};
}

}  // namespace

bool PresetIsEmpty(const ViewPreset& p) { return p.position.x == 0.0 && p.position.y == 0.0 && p.position.z == 0.0; }

void StorePreset(const Settings& settings, PilotController& c, PresetTable& presets, int slot)
{
    if (!ValidSlot(slot)) return;
    ViewPreset& p = presets.slots[slot];
    if (settings.ExternalViewActive != 0) {
        const WalkGeoPoint& at = c.walker.walkPosition;
        p = ViewPreset{kPresetWalking, {at.latitudeDeg, at.longitudeDeg, at.altitudeM}, c.walker.walkBodyAngles,
                       c.walker.walkZoom};
    } else {
        p = ViewPreset{kPresetCockpit, c.head.eyeTarget, c.head.headTarget, c.head.zoomTarget};
        // The eye walked to a new place and stored there takes the box with it.
        CentreBox(c.reach.box, c.head.eyeTarget);
    }
}

void RecallPreset(const PresetTable& presets, const EyepointContext& context, Settings& settings, PilotController& c,
                  int slot)
{
    if (!ValidSlot(slot)) return;
    const ViewPreset& p = presets.slots[slot];
    if (PresetIsEmpty(p)) return;
    if (p.kind == kPresetCockpit) {
        RecallCockpit(p, c.head, c.reach.box, settings);
        StartTransition(context, c);
    } else if (p.kind == kPresetWalking) {
        // The walking pilot places itself there at its next frame.
        RecallWalking(p, c.walker, settings);
    }
}

void StartGlides(HeadState& head)
{
    head.headAngles = Wrapped(head.headAngles);
    head.headTarget = Wrapped(head.headTarget);
    StartEase(head.eyeGlide, head.transitionSeconds);
    StartEase(head.headGlide, head.transitionSeconds);
    StartEase(head.zoomGlide, head.transitionSeconds);
}

void StartTransition(const EyepointContext& context, PilotController& c)
{
    StartGlides(c.head);
    UpdateEyepoint(context, c, kEyepointDirect);
}

}  // namespace orbisight
