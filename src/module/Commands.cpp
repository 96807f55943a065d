#include "module/Commands.h"

#include <cstring>

#include "cameras/ApproachView.h"
#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "input/Bindings.h"
#include "pilot/FreeCamera.h"
#include "pilot/MouseControl.h"
#include "settings/ModuleLog.h"
#include "pilot/ViewPresets.h"
#include "pilot/ViewFile.h"
#include "host/HostInterface.h"
#include "module/Module.h"
#include "module/Profiles.h"
#include "ui/SetupDialog.h"

namespace orbisight {

namespace {

constexpr int kStoreSlotPosition = 14;   // just after "SetCockpitView"
constexpr int kRecallSlotPosition = 11;  // just after "CockpitView"

int ExternalView(Module& m, const char*)
{
    m.settings.ExternalViewActive = 1 - m.settings.ExternalViewActive;
    if (m.settings.ExternalViewActive != 0) {
        m.settings.InternalViewActive = 1;
        // The walking pilot starts from a cockpit view. The internal view may
        // not have run yet to find the host's views.
        FindHostModules(*m.memory, m.pilot.host);
        const HostAddress view = FindActiveView(*m.memory, m.pilot.host);
        if (view != 0) m.memory->Put<std::int32_t>(view + kViewKindOffset, kViewKindVirtualCockpit);
    }
    return 1;
}

// The two dialogs run and report not handled, so their key also reaches the host.
int Setup(Module& m, const char*)
{
    SetupDialog(*m.dialogs, m.hostMainWindow, m.hostMainWindow, m.settings, m.padlock, m.headTracker, m.log);
    return 0;
}

int LoadPreset(Module& m, const char*)
{
    LoadViewFile(*m.fileDialogs, *m.platform, m.hostMainWindow, ViewFolder{m.lastViewFolder, sizeof m.lastViewFolder},
                 m.presets, &m.log);
    return 0;
}

int StoreView(Module& m, const char* name)
{
    if (m.settings.InternalViewActive == 0) return 0;
    StorePreset(m.settings, m.pilot, m.presets, CommandSlot(name, kStoreSlotPosition));
    return 1;
}

int RecallView(Module& m, const char* name)
{
    if (m.settings.InternalViewActive == 0) return 0;
    const int slot = CommandSlot(name, kRecallSlotPosition);
    // A key that seems to do nothing says why, where the user can look: once
    // for each view, not at every press.
    if (slot >= 0 && slot < kPresetSlotCount && PresetIsEmpty(m.presets.slots[slot]) &&
        (m.emptyViewsSaid & (1u << slot)) == 0) {
        LogLine(&m.log, "Cockpit view %d is empty: store one there first (SetCockpitView%d)", slot, slot);
        m.emptyViewsSaid |= 1u << slot;
    }
    RecallPreset(m.presets, EyepointContextOf(m), m.settings, m.pilot, slot);
    return 1;
}

int TrafficView(Module& m, const char*)
{
    ToggleTrafficView(m.settings, m.traffic);
    return 1;
}

int TrafficLock(Module& m, const char*)
{
    ToggleTrafficLock(m.settings, m.traffic);
    return 1;
}

int LookAtView(Module& m, const char*)
{
    ToggleLookAtView(m.settings, m.traffic);
    return 1;
}

int TowerMode(Module& m, const char*)
{
    ToggleTowerMode(m.settings, m.pilot.tower, *m.services);
    return 1;
}

int LookAtPoint(Module& m, const char*)
{
    SetLookAtView(*m.platform, m.hostMainWindow, m.settings, m.flight, m.pilot, m.padlock);
    return 1;
}

int ApproachPoint(Module& m, const char*)
{
    SetApproachPosition(*m.platform, m.hostMainWindow, m.settings, m.flight, m.pilot, m.approach);
    return 1;
}

int NextTraffic(Module& m, const char*)
{
    m.traffic.TrafficIndex += 1;
    return 1;
}

int NearestTraffic(Module& m, const char*)
{
    m.traffic.TrafficIndex = 0;
    return 1;
}

int CentreTracker(Module& m, const char*)
{
    CentreHeadTracker(m.headTracker);
    return 1;
}

// The goal is set whatever the view: the cockpit's zoom glides there once it
// is shown, the outside camera's is 1 once it is, the free camera's glides too.
int ResetZoomAction(Module& m, const char*)
{
    m.pilot.head.transitionSeconds = m.settings.TransitionTime;
    ResetZoom(m.pilot.head);
    ResetOutsideZooms(*m.memory, FindActiveView(*m.memory, m.pilot.host), m.pilot);
    return 1;
}

// One notch of the wheel on whatever view the host shows, the wheel's own
// switches aside: a bound key is asked for on purpose.
int ZoomIn(Module& m, const char*) { return ZoomActiveView(EyepointContextOf(m), m.pilot, 1.0); }
int ZoomOut(Module& m, const char*) { return ZoomActiveView(EyepointContextOf(m), m.pilot, -1.0); }

// The free camera glides in from the eye the user sees (the walker's, the
// cockpit's, or the outside camera's where it was last seen) and out to the
// view it left, over the view's transition time.
double FreeCameraGlideSeconds(const Settings& s) { return s.SmoothView != 0 ? s.TransitionTime : 0.0; }

int FreeCamera(Module& m, const char*)
{
    Settings& s = m.settings;
    FreeCameraPlace& place = m.presets.freeCamera;
    FreeCameraState& camera = m.pilot.freeCamera;
    s.FreeCameraActive = 1 - s.FreeCameraActive;
    if (s.FreeCameraActive == 0) {
        place = FreeCameraPlaceOf(camera);  // a view file written later keeps it
        StartFreeCameraGlideOut(camera, FreeCameraGlideSeconds(s));
        return 1;
    }
    s.InternalViewActive = 1;  // the view update flies it
    const HostAddress view = FindActiveView(*m.memory, m.pilot.host);
    const std::int32_t kind = view != 0 ? m.memory->GetChecked<std::int32_t>(view + kViewKindOffset) : 0;
    double seenZoom = 1.0;
    const FreeCameraPose seen = SeenEyePose(m.flight, m.pilot, kind, seenZoom);
    if (place.pending != 0) {
        // A view file's place: the camera starts where it was left then.
        PlaceFreeCamera(camera, {{place.latitudeDeg, place.longitudeDeg, place.altitudeM}, place.heading, place.pitch, 0.0});
        camera.zoom = place.zoom;
        place.pending = 0;
    } else {
        PlaceFreeCamera(camera, seen);
    }
    StartFreeCameraGlideIn(camera, seen, seenZoom, FreeCameraGlideSeconds(s));
    return 1;
}

int StepFreeCameraSpeed(Module& m, int direction)
{
    m.settings.FreeCameraSpeed = SteppedFreeCameraSpeed(m.settings.FreeCameraSpeed, direction);
    LogLine(&m.log, "Free camera speed: %.1f m/s", m.settings.FreeCameraSpeed);
    return 1;
}
int FreeCameraFaster(Module& m, const char*) { return StepFreeCameraSpeed(m, 1); }
int FreeCameraSlower(Module& m, const char*) { return StepFreeCameraSpeed(m, -1); }

// The key is the module's whether or not a profile was there to switch to.
int NextProfile(Module& m, const char*)
{
    SwitchProfile(m, 1);
    return 1;
}

int PreviousProfile(Module& m, const char*)
{
    SwitchProfile(m, -1);
    return 1;
}

using Action = int (*)(Module& m, const char* name);

struct CommandAction {
    int row;   // the first row it serves
    int rows;  // how many rows from there: a family shares its action
    Action run;
};

// What each command that is more than a switch does, keyed by its row. The
// internal-view handler's mouse modes have theirs in InputRouter.cpp.
constexpr CommandAction kActions[] = {
    {CommandRow("ToggleExternalView"), 1, ExternalView},
    {CommandRow("ToggleTrafficView"), 1, TrafficView},
    {CommandRow("ToggleTrafficLock"), 1, TrafficLock},
    {CommandRow("ToggleLookAtView"), 1, LookAtView},
    {CommandRow("ToggleTowerMode"), 1, TowerMode},
    {CommandRow("Setup"), 1, Setup},
    {CommandRow("LoadPreset"), 1, LoadPreset},
    {CommandRow("NearestTraffic"), 1, NearestTraffic},
    {CommandRow("NextTraffic"), 1, NextTraffic},
    {CommandRow("SetLookAtView"), 1, LookAtPoint},
    {CommandRow("SetApproachPosition"), 1, ApproachPoint},
    {CommandRow("SetCockpitView0"), 10, StoreView},
    {CommandRow("CockpitView0"), 10, RecallView},
    {CommandRow("CentreHeadTracker"), 1, CentreTracker},
    {CommandRow("ResetZoom"), 1, ResetZoomAction},
    {CommandRow("ZoomIn"), 1, ZoomIn},
    {CommandRow("ZoomOut"), 1, ZoomOut},
    {CommandRow("ToggleFreeCamera"), 1, FreeCamera},
    {CommandRow("FreeCameraFaster"), 1, FreeCameraFaster},
    {CommandRow("FreeCameraSlower"), 1, FreeCameraSlower},
    {CommandRow("NextProfile"), 1, NextProfile},
    {CommandRow("PreviousProfile"), 1, PreviousProfile},
};

// The action of every row, nullptr for a switch and for the internal-view handler's.
struct RowActions {
    Action of[kCommandCount];
    int count[kCommandCount];
};

constexpr RowActions MakeRowActions()
{
    RowActions actions{};
    for (const CommandAction& a : kActions) {
        for (int row = a.row; row < a.row + a.rows; ++row) {
            actions.of[row] = a.run;
            ++actions.count[row];
        }
    }
    return actions;
}

constexpr RowActions kRowActions = MakeRowActions();

constexpr bool EveryDispatchedRowHasOneWayToRun()
{
    for (int row = 0; row < kCommandCount; ++row) {
        const CommandInfo& c = commandTable[row];
        const int expected = c.rank != 0 && c.flips == nullptr ? 1 : 0;
        if (kRowActions.count[row] != expected) return false;
    }
    return true;
}
static_assert(EveryDispatchedRowHasOneWayToRun(),
              "every dispatched command that is not a switch needs exactly one action, and a switch none");

// The rows the dispatcher tests, one per literal, by rank.
struct DispatchOrder {
    int rows[kDispatchRankCount];
};

constexpr DispatchOrder MakeDispatchOrder()
{
    DispatchOrder order{};
    for (int rank = 1; rank <= kDispatchRankCount; ++rank) {
        int row = 0;
        while (commandTable[row].rank != rank) ++row;
        order.rows[rank - 1] = row;
    }
    return order;
}

constexpr DispatchOrder kDispatchOrder = MakeDispatchOrder();

}  // namespace


int DispatchCommand(Module& m, const KeyBinding& binding)
{
    // The name field may come unterminated from anywhere: work on a terminated copy.
    char name[sizeof binding.command + 1] = {};
    std::memcpy(name, binding.command, sizeof binding.command);
    for (int row : kDispatchOrder.rows) {
        const CommandInfo& command = commandTable[row];
        if (std::strstr(name, command.literal) == nullptr) continue;
        if (command.flips != nullptr) return FlipSwitch(command, m.settings);
        return kRowActions.of[row](m, name);
    }
    return 0;
}

}  // namespace orbisight
