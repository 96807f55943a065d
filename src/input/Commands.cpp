/*
 * Turns the command name of a fired binding into a change of the module's state. DispatchCommand
 * takes a terminated copy of the name, walks kDispatch and calls the action of the first row whose
 * literal occurs in it. The actions flip settings, move the traffic index or hand parts of Module
 * to the camera, preset and dialog functions, and their result tells the caller whether the input
 * was handled. commandTable is a separate list of names, ids and descriptions that the dispatcher
 * does not read.
 */
#include "input/Commands.h"

#include <cstring>

#include "cameras/ApproachView.h"
#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "input/Bindings.h"
#include "pilot/ViewPresets.h"
#include "settings/ViewFile.h"
#include "shell/HostInterface.h"
#include "shell/Module.h"
#include "ui/SetupDialog.h"

namespace orbisight {

// Ids run from 1 to 56 in row order, so a row's id is its index plus 1. Some names, such as
// "ToggleMouseLook" and "PilotForward", have no literal in kDispatch: HandlePilotCommand in the
// input router carries those out, matching them by their whole name.
const CommandInfo commandTable[kCommandCount + 1] = {
    {"ToggleMouseLook", 1, "Toggle mouse panning"},
    {"ToggleMouseMove", 2, "Toggle mouse movement"},
    {"ToggleFlyBy", 3, "Toggle Fly-by"},
    {"ToggleApproachView", 4, "Toggle approach view"},
    {"ToggleHeadLatency", 5, "Toggle head latency"},
    {"ToggleGroundTurbulence", 6, "Toggle ground turbulence"},
    {"ToggleBuffeting", 7, "Toggle buffeting"},
    {"ToggleInternalView", 8, "Toggle internal view functions"},
    {"ToggleExternalView", 9, "Toggle external view"},
    {"ToggleWheelZoom", 10, "Toggle wheel zoom"},
    {"ToggleUseMouseInSpot", 11, "Toggle mouse usage in spot view"},
    {"ToggleTrafficView", 12, "Toggle traffic view"},
    {"ToggleTrafficLock", 13, "Lock/unlock current traffic"},
    {"ToggleLookAtView", 14, "Toggle scenery padlock view"},
    {"ToggleTowerMode", 15, "Toggle tower mode"},
    {"Setup", 16, "Show setup dialog box"},
    {"LoadPreset", 17, "Load cockpit view preset file"},
    {"NearestTraffic", 18, "Track nearest traffic"},
    {"NextTraffic", 19, "Track next traffic"},
    {"SetLookAtView", 20, "Set scenery padlock point"},
    {"SetApproachPosition", 21, "Set approach view point"},
    {"PilotForward", 22, "Walk forward"},
    {"PilotBackward", 23, "Walk backward"},
    {"PilotStepRight", 24, "Step right"},
    {"PilotStepLeft", 25, "Step left"},
    {"PilotHeadRight", 26, "Turn head right"},
    {"PilotHeadLeft", 27, "Turn head left"},
    {"PilotHeadUp", 28, "Look up"},
    {"PilotHeadDown", 29, "Look down"},
    {"PilotCrouch", 30, "Crouch"},
    {"PilotUp", 31, "Move eyepoint up"},
    {"PilotDown", 32, "Move eyepoint down"},
    {"PilotTiltRight", 33, "Tilt right"},
    {"PilotTiltLeft", 34, "Tilt left"},
    {"SetCockpitView0", 35, "Define cockpit view 0"},
    {"SetCockpitView1", 36, "Define cockpit view 1"},
    {"SetCockpitView2", 37, "Define cockpit view 2"},
    {"SetCockpitView3", 38, "Define cockpit view 3"},
    {"SetCockpitView4", 39, "Define cockpit view 4"},
    {"SetCockpitView5", 40, "Define cockpit view 5"},
    {"SetCockpitView6", 41, "Define cockpit view 6"},
    {"SetCockpitView7", 42, "Define cockpit view 7"},
    {"SetCockpitView8", 43, "Define cockpit view 8"},
    {"SetCockpitView9", 44, "Define cockpit view 9"},
    {"CockpitView0", 45, "Go to  cockpit view 0"},
    {"CockpitView1", 46, "Go to  cockpit view 1"},
    {"CockpitView2", 47, "Go to  cockpit view 2"},
    {"CockpitView3", 48, "Go to  cockpit view 3"},
    {"CockpitView4", 49, "Go to  cockpit view 4"},
    {"CockpitView5", 50, "Go to  cockpit view 5"},
    {"CockpitView6", 51, "Go to  cockpit view 6"},
    {"CockpitView7", 52, "Go to  cockpit view 7"},
    {"CockpitView8", 53, "Go to  cockpit view 8"},
    {"CockpitView9", 54, "Go to  cockpit view 9"},
    {"ToggleHeadTracker", 55, "Toggle head tracker"},
    {"CentreHeadTracker", 56, "Centre head tracker"},
    {"", 0, ""},
};

namespace {

// Counted from the start of the name: "SetCockpitView" fills indexes 0 to 13, so in
// "SetCockpitView7" index 14 holds the '7' that selects slot 7.
constexpr int kStoreSlotPosition = 14;   // just after "SetCockpitView"
// In "CockpitView3" index 11 holds the '3'. The two positions differ by the three letters of
// "Set", so each must stay paired with its own literal.
constexpr int kRecallSlotPosition = 11;  // just after "CockpitView"

// Needs a flag that is 0 or 1. A 2 would become -1 and then 2 again, both non-zero, so the tests
// against 0 would see it as on for good.
void Flip(std::int32_t& flag) { flag = 1 - flag; }

int FlyBy(Module& m, const char*)
{
    Flip(m.settings.FlyByActive);
    // Fly-by and approach view exclude each other: switching one on clears the other, here and in
    // ApproachView. Switching one off does not bring the other back.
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
        // StoreView and RecallView refuse to work while this setting is 0, so switching the
        // external view on brings the internal functions with it. Switching it off leaves them on.
        m.settings.InternalViewActive = 1;
        // The walking pilot starts from a cockpit view.
        const HostAddress view = FindActiveView(*m.memory, m.pilot.host);
        // With no active view there is no address to write to; the two settings above stay changed
        // all the same.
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
    // When RunCommand passes this 0 to MatchBindings, the binding is not marked active, so the
    // key's release is not consumed either.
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
    // With the internal view functions off nothing is stored, and the 0 leaves the key to the
    // host.
    if (m.settings.InternalViewActive == 0) return 0;
    StorePreset(m.settings, m.pilot, m.presets, CommandSlot(name, kStoreSlotPosition));
    return 1;
}

int RecallView(Module& m, const char* name)
{
    // Same condition as for storing: the slot is not even worked out while the internal view
    // functions are off.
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
    // Counts on from wherever the index stands; NearestTraffic below sets it back to 0, so nearest
    // followed by two calls of this gives 2.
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

// One row pairs the text to look for with the function to call. All actions share one signature so
// that they fit the table; StoreView and RecallView are the two that read the name, for its slot
// digit.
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

int CommandSlot(const char* name, int position)
{
    // Characters are signed here, as in the names' own code page: bytes above
    // 127 count as below '0'.
    const int value = static_cast<signed char>(name[position]) - '0';
    // Byte 0xB0 shows why the sign matters: signed it is -80, minus 48 gives -128 and so slot 0,
    // while unsigned it would be 176 - 48 = 128 and slot 9.
    return value < 0 ? 0 : (value > 9 ? 9 : value);
}

int DispatchCommand(Module& m, const KeyBinding& binding)
{
    // The name field may come unterminated from anywhere: work on a terminated copy.
    char name[sizeof binding.command + 1] = {};
    // Copies the whole field, including anything behind an early terminator, which strstr does not
    // reach. The extra last byte of the copy keeps its 0 from the initialiser and ends a name that
    // fills the field.
    std::memcpy(name, binding.command, sizeof binding.command);
    for (const Dispatch& d : kDispatch) {
        // The first match settles the result: an action that returns 0, as Setup does, ends the
        // search too, and no later row is tried.
        if (std::strstr(name, d.literal) != nullptr) return d.action(m, name);
    }
    // Reached by an empty name and by one that contains none of the literals.
    return 0;
}

}  // namespace orbisight
