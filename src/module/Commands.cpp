#include "module/Commands.h"

#include <cstring>

#include "cameras/ApproachView.h"
#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "input/Bindings.h"
#include "pilot/ViewPresets.h"
#include "pilot/ViewFile.h"
#include "host/HostInterface.h"
#include "module/Module.h"
#include "ui/SetupDialog.h"

namespace orbisight {


namespace {

constexpr int kStoreSlotPosition = 14;   // just after "SetCockpitView"
constexpr int kRecallSlotPosition = 11;  // just after "CockpitView"

void Flip(std::int32_t& flag) { flag = 1 - flag; }

int FlyBy(Module& m, const char*)
{
    Flip(m.settings.FlyByActive);
    if (m.settings.FlyByActive != 0) m.settings.ApproachActive = 0;
    return 1;
}

int HeadLatency(Module& m, const char*)
{
    Flip(m.settings.ViewTurbOn);
    return 1;
}

int GroundTurbulence(Module& m, const char*)
{
    Flip(m.settings.GroundTurbOn);
    return 1;
}

int Buffeting(Module& m, const char*)
{
    Flip(m.settings.BuffetTurbOn);
    return 1;
}

int InternalView(Module& m, const char*)
{
    Flip(m.settings.InternalViewActive);
    return 1;
}

int ExternalView(Module& m, const char*)
{
    Flip(m.settings.ExternalViewActive);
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

int ApproachView(Module& m, const char*)
{
    Flip(m.settings.ApproachActive);
    if (m.settings.ApproachActive != 0) m.settings.FlyByActive = 0;
    return 1;
}

int WheelZoom(Module& m, const char*)
{
    Flip(m.settings.EnableWheelZoom);
    return 1;
}

int MouseInSpot(Module& m, const char*)
{
    Flip(m.settings.UseMouseInSpot);
    return 1;
}

// The two dialogs run and report not handled, so their key also reaches the host.
int Setup(Module& m, const char*)
{
    SetupDialog(*m.dialogs, m.hostMainWindow, m.hostMainWindow, m.settings, m.padlock);
    return 0;
}

int LoadPreset(Module& m, const char*)
{
    LoadViewFile(*m.fileDialogs, *m.platform, m.hostMainWindow, ViewFolder{m.lastViewFolder, sizeof m.lastViewFolder},
                 m.presets);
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
    RecallPreset(m.presets, EyepointContextOf(m), m.settings, m.pilot, CommandSlot(name, kRecallSlotPosition));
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
    ToggleTowerMode(m.settings, m.pilot, *m.services);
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

int HeadTracker(Module& m, const char*)
{
    Flip(m.settings.HeadTrackerOn);
    return 1;
}

int CentreTracker(Module& m, const char*)
{
    CentreHeadTracker(m.headTracker);
    return 1;
}

struct Dispatch {
    const char* literal;
    int (*action)(Module& m, const char* name);
};

// Tested in this order, the first literal found in the name wins: where one
// literal lies inside another name the longer one comes first, so that
// "SetCockpitView" stores before "CockpitView" could recall.
constexpr Dispatch kDispatch[] = {
    {"ToggleFlyBy", FlyBy},
    {"ToggleHeadLatency", HeadLatency},
    {"ToggleGroundTurbulence", GroundTurbulence},
    {"ToggleBuffeting", Buffeting},
    {"ToggleInternalView", InternalView},
    {"ToggleExternalView", ExternalView},
    {"ToggleApproachView", ApproachView},
    {"ToggleWheelZoom", WheelZoom},
    {"ToggleUseMouseInSpot", MouseInSpot},
    {"Setup", Setup},
    {"LoadPreset", LoadPreset},
    {"SetCockpitView", StoreView},
    {"CockpitView", RecallView},
    {"ToggleTrafficView", TrafficView},
    {"ToggleTrafficLock", TrafficLock},
    {"ToggleLookAtView", LookAtView},
    {"ToggleTowerMode", TowerMode},
    {"SetLookAtView", LookAtPoint},
    {"SetApproachPosition", ApproachPoint},
    {"NextTraffic", NextTraffic},
    {"NearestTraffic", NearestTraffic},
    {"ToggleHeadTracker", HeadTracker},
    {"CentreHeadTracker", CentreTracker},
};

}  // namespace


int DispatchCommand(Module& m, const KeyBinding& binding)
{
    // The name field may come unterminated from anywhere: work on a terminated copy.
    char name[sizeof binding.command + 1] = {};
    std::memcpy(name, binding.command, sizeof binding.command);
    for (const Dispatch& d : kDispatch) {
        if (std::strstr(name, d.literal) != nullptr) return d.action(m, name);
    }
    return 0;
}

}  // namespace orbisight
