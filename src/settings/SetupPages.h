#pragma once
// The setup dialog's pages: which page each of its controls is on. The
// dialog's template holds every control; a page shows its own and hides the
// others', so a value typed on one page is read back on OK whatever page is
// shown. A control the dialog adds goes into this table as well as into the
// template (tests/ui/DialogTemplateTest.cpp holds the two together).
#include <cstdint>
#include <iterator>

#include "settings/SetupControls.h"

namespace orbisight {

enum class SetupPage : std::uint8_t { kFlyByApproach, kCockpitHead, kOutsideWalker, kTracker };

inline constexpr const char* kSetupPageTitles[] = {"Fly-by and approach", "Cockpit and head", "Outside and walker",
                                                   "Tracker"};
inline constexpr int kSetupPageCount = static_cast<int>(std::size(kSetupPageTitles));

struct SetupControlPage {
    int control;
    SetupPage page;
};

inline constexpr SetupControlPage kSetupControlPages[] = {
    // The outside cameras that follow the aircraft by themselves.
    {IDC_PAGE_FLYBY_TEXT, SetupPage::kFlyByApproach},
    {IDC_FLYBY_DURATION, SetupPage::kFlyByApproach},
    {IDC_FLYBY_REL_ALTITUDE, SetupPage::kFlyByApproach},
    {IDC_FLYBY_MIN_DISTANCE, SetupPage::kFlyByApproach},
    {IDC_FLYBY_ANGLE, SetupPage::kFlyByApproach},
    {IDC_PLACEMENT_RIGHT, SetupPage::kFlyByApproach},
    {IDC_PLACEMENT_LEFT, SetupPage::kFlyByApproach},
    {IDC_PLACEMENT_RANDOM, SetupPage::kFlyByApproach},
    {IDC_FLYBY_TRAVELLING, SetupPage::kFlyByApproach},
    {IDC_APPROACH_Y, SetupPage::kFlyByApproach},
    {IDC_APPROACH_TRANS_ALT, SetupPage::kFlyByApproach},
    {IDC_APPROACH_TRANS_TIME, SetupPage::kFlyByApproach},

    // The pilot's eye in the cockpit: its effects, glides and head motion.
    {IDC_PAGE_COCKPIT_TEXT, SetupPage::kCockpitHead},
    {IDC_VIEW_TURB_RATE, SetupPage::kCockpitHead},
    {IDC_VIEW_TURB_ON, SetupPage::kCockpitHead},
    {IDC_GROUND_TURB_RATE, SetupPage::kCockpitHead},
    {IDC_GROUND_TURB_ON, SetupPage::kCockpitHead},
    {IDC_BUFFET_TURB_RATE, SetupPage::kCockpitHead},
    {IDC_BUFFET_TURB_ON, SetupPage::kCockpitHead},
    {IDC_SMOOTH_VIEW, SetupPage::kCockpitHead},
    {IDC_GROUND_TURB_SOUND, SetupPage::kCockpitHead},
    {IDC_VIEW_TURB_SOUND, SetupPage::kCockpitHead},
    {IDC_TRANSITION_TIME, SetupPage::kCockpitHead},
    {IDC_RESTORE_VIEWS, SetupPage::kCockpitHead},
    {IDC_GFORCE_RATE, SetupPage::kCockpitHead},
    {IDC_GFORCE_ON, SetupPage::kCockpitHead},
    {IDC_TOUCHDOWN_ON, SetupPage::kCockpitHead},
    {IDC_EFFECTS_ANY_FRAME_RATE, SetupPage::kCockpitHead},
    {IDC_LOOK_INTO_TURN_RATE, SetupPage::kCockpitHead},
    {IDC_LOOK_INTO_TURN_ON, SetupPage::kCockpitHead},
    {IDC_LEVEL_HEAD_SHARE, SetupPage::kCockpitHead},
    {IDC_LEVEL_HEAD_ON, SetupPage::kCockpitHead},
    {IDC_NECK_FORWARD, SetupPage::kCockpitHead},
    {IDC_NECK_DOWN, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_ON, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_FORWARD, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_BACK, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_UP, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_DOWN, SetupPage::kCockpitHead},
    {IDC_COCKPIT_BOX_SIDE, SetupPage::kCockpitHead},

    // The views the user steers outside: spot, walker, traffic, tower, padlock, free camera.
    {IDC_PAGE_OUTSIDE_TEXT, SetupPage::kOutsideWalker},
    {IDC_SPOT_TURB_RATE, SetupPage::kOutsideWalker},
    {IDC_RUNNING_SPEED, SetupPage::kOutsideWalker},
    {IDC_OUTSIDE_ZOOM, SetupPage::kOutsideWalker},
    {IDC_MAX_TRACKS, SetupPage::kOutsideWalker},
    {IDC_MAX_TRACK_DISTANCE, SetupPage::kOutsideWalker},
    {IDC_TOWER_HEIGHT, SetupPage::kOutsideWalker},
    {IDC_LOOKAT_LATITUDE, SetupPage::kOutsideWalker},
    {IDC_LOOKAT_LONGITUDE, SetupPage::kOutsideWalker},
    {IDC_LOOKAT_ALTITUDE, SetupPage::kOutsideWalker},
    {IDC_FREE_CAMERA_SPEED, SetupPage::kOutsideWalker},
    {IDC_FREE_CAMERA_CARRIED, SetupPage::kOutsideWalker},

    // The head tracker's own dialog, with its live pose and centring, opens from here.
    {IDC_PAGE_TRACKER_TEXT, SetupPage::kTracker},
    {IDC_SETUP_HEAD_TRACKER, SetupPage::kTracker},
};

// The page of a control; -1 for one on every page (the tabs, OK and Cancel).
constexpr int SetupPageOf(int control)
{
    for (const SetupControlPage& c : kSetupControlPages) {
        if (c.control == control) return static_cast<int>(c.page);
    }
    return -1;
}

}  // namespace orbisight
