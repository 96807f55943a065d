#pragma once
// The named commands, one row each: what the bindings file, the key assignment
// dialog, the dispatcher, the internal-view handler and the popup menu call
// them and know of them. A command that only flips a setting is all row; one
// that does more has its action in module/Commands.cpp (or, for the mouse
// modes, module/InputRouter.cpp), keyed by the row's id.
#include <cstdint>
#include <iterator>

#include "pilot/PilotController.h"
#include "settings/Settings.h"

namespace orbisight {

// The popup menu's command ids, as the host's WM_COMMAND carries them: those
// of the entries that carry a command, named in their rows, and those of the
// menu's own entries (ui/Menu.cpp).
constexpr std::uint32_t kMenuFlyById = 30720;
constexpr std::uint32_t kMenuApproachViewId = 30721;
constexpr std::uint32_t kMenuSetupId = 30722;
constexpr std::uint32_t kMenuInternalViewId = 30723;
constexpr std::uint32_t kMenuExternalViewId = 30724;
constexpr std::uint32_t kMenuTrafficViewId = 30725;
constexpr std::uint32_t kMenuLookAtViewId = 30726;
constexpr std::uint32_t kMenuWheelZoomId = 30727;
constexpr std::uint32_t kMenuMouseInSpotId = 30728;
constexpr std::uint32_t kMenuSoundId = 30729;
constexpr std::uint32_t kMenuLoadViewsId = 30730;
constexpr std::uint32_t kMenuSaveViewsId = 30731;
constexpr std::uint32_t kMenuAboutId = 30733;
constexpr std::uint32_t kMenuKeysId = 30734;
constexpr std::uint32_t kMenuTowerModeId = 30735;    // handled, though no entry carries it
constexpr std::uint32_t kMenuHeadTrackerId = 30736;  // checked while the tracker listens
constexpr std::uint32_t kMenuCentreTrackerId = 30737;
constexpr std::uint32_t kMenuTrackerDialogId = 30738;
constexpr std::uint32_t kMenuResetZoomId = 30739;
constexpr std::uint32_t kMenuFreeCameraId = 30740;
constexpr std::uint32_t kMenuNextProfileId = 30741;
constexpr std::uint32_t kMenuPreviousProfileId = 30742;
constexpr std::uint32_t kMenuMakeProfileId = 30743;

// A command's place on the popup menu.
struct CommandMenuEntry {
    std::uint32_t id;                // 0: none
    const char* text;                // nullptr: the id is handled, but no entry shows it
    std::int32_t Settings::*mark;    // the switch the entry's check mark shows, or nullptr
};

struct CommandInfo {
    char name[32];
    std::int32_t id;  // never 0 in a command row; 0 ends the table
    char description[64];

    // Who carries it out. Rank 0: the internal-view handler, by the exact
    // name and only while the host shows a pilot view. Any other rank: the
    // dispatcher, which tests whether the name contains the literal, literal
    // after literal by rank, and runs the first one found. Where one literal
    // lies inside another the longer ranks first, so that "SetCockpitView3"
    // stores before "CockpitView" could recall; the rows of a family (the ten
    // cockpit views of each kind) share their literal, rank and action.
    std::int32_t rank;
    const char* literal;

    // A switch: the setting it flips (1 - value), and the one it clears when
    // the flip turns it on. A switch has no action of its own.
    std::int32_t Settings::*flips;
    std::int32_t Settings::*clears;

    // A command that can be held: the flag it flips, so that a DOUBLE binding
    // turns it on while pressed and off at the release.
    std::int32_t HeldCommands::*held;

    CommandMenuEntry menu;

    constexpr CommandInfo OnMenu(std::uint32_t menuId, const char* text, std::int32_t Settings::*mark) const
    {
        CommandInfo row = *this;
        row.menu = {menuId, text, mark};
        return row;
    }
};

namespace command_rows {

constexpr CommandInfo Row(const char* name, std::int32_t id, const char* description)
{
    CommandInfo row{};
    for (int i = 0; name[i] != '\0'; ++i) row.name[i] = name[i];
    for (int i = 0; description[i] != '\0'; ++i) row.description[i] = description[i];
    row.id = id;
    return row;
}

// The internal-view handler's: the mouse modes, and the held pilot commands.
constexpr CommandInfo InPilotView(const char* name, std::int32_t id, const char* description,
                                  std::int32_t HeldCommands::*held = nullptr)
{
    CommandInfo row = Row(name, id, description);
    row.held = held;
    return row;
}

// The dispatcher's, found by their literal (the name itself unless given).
constexpr CommandInfo Dispatched(const char* name, std::int32_t id, const char* description, std::int32_t rank,
                                 const char* literal = nullptr)
{
    CommandInfo row = Row(name, id, description);
    row.rank = rank;
    row.literal = literal != nullptr ? literal : name;
    return row;
}

constexpr CommandInfo Switch(const char* name, std::int32_t id, const char* description, std::int32_t rank,
                             std::int32_t Settings::*flips, std::int32_t Settings::*clears = nullptr)
{
    CommandInfo row = Dispatched(name, id, description, rank);
    row.flips = flips;
    row.clears = clears;
    return row;
}

}  // namespace command_rows

// kCommandCount rows, then an all-zero end row. The names, ids and
// descriptions are what users' bindings files and the key dialog know; a new
// command takes the next id.
inline constexpr CommandInfo commandTable[] = {
    command_rows::InPilotView("ToggleMouseLook", 1, "Toggle mouse panning"),
    command_rows::InPilotView("ToggleMouseMove", 2, "Toggle mouse movement"),
    command_rows::Switch("ToggleFlyBy", 3, "Toggle Fly-by", 1, &Settings::FlyByActive, &Settings::ApproachActive)
        .OnMenu(kMenuFlyById, "Activate Fly-by", &Settings::FlyByActive),
    command_rows::Switch("ToggleApproachView", 4, "Toggle approach view", 7, &Settings::ApproachActive,
                         &Settings::FlyByActive)
        .OnMenu(kMenuApproachViewId, "Activate Approach View", &Settings::ApproachActive),
    command_rows::Switch("ToggleHeadLatency", 5, "Toggle head latency", 2, &Settings::ViewTurbOn),
    command_rows::Switch("ToggleGroundTurbulence", 6, "Toggle ground turbulence", 3, &Settings::GroundTurbOn),
    command_rows::Switch("ToggleBuffeting", 7, "Toggle buffeting", 4, &Settings::BuffetTurbOn),
    command_rows::Switch("ToggleInternalView", 8, "Toggle internal view functions", 5, &Settings::InternalViewActive)
        .OnMenu(kMenuInternalViewId, "Internal pilot view", &Settings::InternalViewActive),
    command_rows::Dispatched("ToggleExternalView", 9, "Toggle external view", 6)
        .OnMenu(kMenuExternalViewId, "External pilot view", &Settings::ExternalViewActive),
    command_rows::Switch("ToggleWheelZoom", 10, "Toggle wheel zoom", 8, &Settings::EnableWheelZoom)
        .OnMenu(kMenuWheelZoomId, "Enable wheel zoom in VC", &Settings::EnableWheelZoom),
    command_rows::Switch("ToggleUseMouseInSpot", 11, "Toggle mouse usage in spot view", 9, &Settings::UseMouseInSpot)
        .OnMenu(kMenuMouseInSpotId, "Use mouse in Spot view", &Settings::UseMouseInSpot),
    command_rows::Dispatched("ToggleTrafficView", 12, "Toggle traffic view", 14)
        .OnMenu(kMenuTrafficViewId, "Traffic track view", &Settings::TrafficViewActive),
    command_rows::Dispatched("ToggleTrafficLock", 13, "Lock/unlock current traffic", 15),
    command_rows::Dispatched("ToggleLookAtView", 14, "Toggle scenery padlock view", 16)
        .OnMenu(kMenuLookAtViewId, "Scenery padlock view", &Settings::LookAtViewActive),
    command_rows::Dispatched("ToggleTowerMode", 15, "Toggle tower mode", 17).OnMenu(kMenuTowerModeId, nullptr, nullptr),
    command_rows::Dispatched("Setup", 16, "Show setup dialog box", 10),
    command_rows::Dispatched("LoadPreset", 17, "Load cockpit view preset file", 11),
    command_rows::Dispatched("NearestTraffic", 18, "Track nearest traffic", 21),
    command_rows::Dispatched("NextTraffic", 19, "Track next traffic", 20),
    command_rows::Dispatched("SetLookAtView", 20, "Set scenery padlock point", 18),
    command_rows::Dispatched("SetApproachPosition", 21, "Set approach view point", 19),
    command_rows::InPilotView("PilotForward", 22, "Walk forward", &HeldCommands::PilotForward),
    command_rows::InPilotView("PilotBackward", 23, "Walk backward", &HeldCommands::PilotBackward),
    command_rows::InPilotView("PilotStepRight", 24, "Step right", &HeldCommands::PilotStepRight),
    command_rows::InPilotView("PilotStepLeft", 25, "Step left", &HeldCommands::PilotStepLeft),
    command_rows::InPilotView("PilotHeadRight", 26, "Turn head right", &HeldCommands::PilotHeadRight),
    command_rows::InPilotView("PilotHeadLeft", 27, "Turn head left", &HeldCommands::PilotHeadLeft),
    command_rows::InPilotView("PilotHeadUp", 28, "Look up", &HeldCommands::PilotHeadUp),
    command_rows::InPilotView("PilotHeadDown", 29, "Look down", &HeldCommands::PilotHeadDown),
    command_rows::InPilotView("PilotCrouch", 30, "Crouch", &HeldCommands::PilotCrouch),
    command_rows::InPilotView("PilotUp", 31, "Move eyepoint up", &HeldCommands::PilotUp),
    command_rows::InPilotView("PilotDown", 32, "Move eyepoint down", &HeldCommands::PilotDown),
    command_rows::InPilotView("PilotTiltRight", 33, "Tilt right", &HeldCommands::PilotTiltRight),
    command_rows::InPilotView("PilotTiltLeft", 34, "Tilt left", &HeldCommands::PilotTiltLeft),
    command_rows::Dispatched("SetCockpitView0", 35, "Define cockpit view 0", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView1", 36, "Define cockpit view 1", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView2", 37, "Define cockpit view 2", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView3", 38, "Define cockpit view 3", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView4", 39, "Define cockpit view 4", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView5", 40, "Define cockpit view 5", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView6", 41, "Define cockpit view 6", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView7", 42, "Define cockpit view 7", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView8", 43, "Define cockpit view 8", 12, "SetCockpitView"),
    command_rows::Dispatched("SetCockpitView9", 44, "Define cockpit view 9", 12, "SetCockpitView"),
    command_rows::Dispatched("CockpitView0", 45, "Go to cockpit view 0", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView1", 46, "Go to cockpit view 1", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView2", 47, "Go to cockpit view 2", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView3", 48, "Go to cockpit view 3", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView4", 49, "Go to cockpit view 4", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView5", 50, "Go to cockpit view 5", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView6", 51, "Go to cockpit view 6", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView7", 52, "Go to cockpit view 7", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView8", 53, "Go to cockpit view 8", 13, "CockpitView"),
    command_rows::Dispatched("CockpitView9", 54, "Go to cockpit view 9", 13, "CockpitView"),
    command_rows::Switch("ToggleHeadTracker", 55, "Toggle head tracker", 22, &Settings::HeadTrackerOn)
        .OnMenu(kMenuHeadTrackerId, "Head tracker", &Settings::HeadTrackerListening),
    command_rows::Dispatched("CentreHeadTracker", 56, "Centre head tracker", 23)
        .OnMenu(kMenuCentreTrackerId, "Centre head tracker", nullptr),
    command_rows::InPilotView("HatLook", 57, "Look round with a joystick hat"),
    command_rows::Dispatched("ZoomIn", 58, "Zoom in", 24),
    command_rows::Dispatched("ZoomOut", 59, "Zoom out", 25),
    command_rows::Dispatched("ToggleFreeCamera", 60, "Toggle free camera", 26)
        .OnMenu(kMenuFreeCameraId, "Free camera", &Settings::FreeCameraActive),
    command_rows::Switch("CarryFreeCamera", 61, "Free camera carried along or left", 27, &Settings::FreeCameraCarried),
    command_rows::Dispatched("FreeCameraFaster", 62, "Free camera faster", 28),
    command_rows::Dispatched("FreeCameraSlower", 63, "Free camera slower", 29),
    // Bound to joystick axes, read every frame rather than pressed.
    command_rows::InPilotView("ZoomAxis", 64, "Zoom with a joystick axis"),
    command_rows::InPilotView("HeadYawAxis", 65, "Turn head with a joystick axis"),
    command_rows::InPilotView("HeadPitchAxis", 66, "Tilt head up and down with a joystick axis"),
    command_rows::Dispatched("NextProfile", 67, "Switch to the next profile", 30)
        .OnMenu(kMenuNextProfileId, "Next profile", nullptr),
    command_rows::Dispatched("PreviousProfile", 68, "Switch to the previous profile", 31)
        .OnMenu(kMenuPreviousProfileId, "Previous profile", nullptr),
    command_rows::Dispatched("ResetZoom", 69, "Zoom back to 1.0", 32).OnMenu(kMenuResetZoomId, "Reset zoom", nullptr),
    command_rows::InPilotView("FreeCameraMoveAxis", 70, "Fly the free camera forward and back with a joystick axis"),
    command_rows::InPilotView("FreeCameraSideAxis", 71, "Fly the free camera sideways with a joystick axis"),
    command_rows::InPilotView("FreeCameraClimbAxis", 72, "Fly the free camera up and down with a joystick axis"),
    command_rows::InPilotView("FreeCameraTurnAxis", 73, "Turn the free camera with a joystick axis"),
    command_rows::InPilotView("FreeCameraPitchAxis", 74, "Tilt the free camera up and down with a joystick axis"),
    {},
};

constexpr int kCommandCount = static_cast<int>(std::size(commandTable)) - 1;

constexpr int HighestRank()
{
    int highest = 0;
    for (const CommandInfo& row : commandTable) highest = row.rank > highest ? row.rank : highest;
    return highest;
}
// The number of literals the dispatcher tests.
constexpr int kDispatchRankCount = HighestRank();

// The row of a command name, for code that keys something by a row at
// compile time: a name without a row does not compile.
consteval int CommandRow(const char* name)
{
    for (int i = 0; i < kCommandCount; ++i) {
        int n = 0;
        while (name[n] != '\0' && name[n] == commandTable[i].name[n]) ++n;
        if (name[n] == '\0' && commandTable[i].name[n] == '\0') return i;
    }
    throw "no command of that name";
}

// The row whose menu entry has that id, or nullptr (also for id 0).
const CommandInfo* CommandOnMenu(std::uint32_t menuId);

// Flips a switch row's setting and clears its other one when the flip turned
// it on; returns 1 (handled).
int FlipSwitch(const CommandInfo& row, Settings& settings);

// The preset slot a cockpit view command names: the character at that position
// of the name (which must hold at least position + 1 bytes), '0' to '9' giving
// 0 to 9, anything below '0' (the terminator too) 0 and anything above '9' 9.
int CommandSlot(const char* name, int position);

}  // namespace orbisight
