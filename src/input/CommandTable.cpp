#include "input/CommandTable.h"

namespace orbisight {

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

int CommandSlot(const char* name, int position)
{
    // Characters are signed here, as in the names' own code page: bytes above
    // 127 count as below '0'.
    const int value = static_cast<signed char>(name[position]) - '0';
    return value < 0 ? 0 : (value > 9 ? 9 : value);
}

}  // namespace orbisight
