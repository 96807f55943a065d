#pragma once
// Every field of Settings, one row each: its name, type and default, whether
// the registry keeps it, and how the setup dialog shows and reads it. The
// defaults, the registry store and the setup dialog all walk these rows, so a
// new setting is one field in Settings.h and one row here (and a control in
// the dialog's template when the user edits it there).
#include <cfloat>
#include <climits>
#include <cstdint>
#include <iterator>

#include "settings/Settings.h"
#include "settings/SetupControls.h"

namespace orbisight {

// The dialog a setting is edited in.
enum class SettingsDialog : std::uint8_t { kSetup, kHeadTracker };

// How a setting appears in its dialog.
enum class SetupForm : std::uint8_t {
    kNone,    // not in the dialog
    kEdit,    // an edit box: an integer as "%d", a decimal with a fixed number of places
    kCheck,   // a check box: shows non-zero as checked, reads back 0 or 1
    kChoice,  // consecutive radio buttons: value n is button control + n; none checked keeps the value
};

struct SetupField {
    SetupForm form = SetupForm::kNone;
    int control = 0;    // the control's id; for a choice the first button's
    int places = 0;     // a decimal edit: the places shown; a choice: its number of buttons
    bool dropSign = false;  // an edit: the typed value's sign is dropped
    // A decimal edit shows the stored value and stores the typed one in the
    // same unit, the one its label names and the module works in, kept within
    // [low, high].
    double low = -DBL_MAX;
    double high = DBL_MAX;
    SettingsDialog dialog = SettingsDialog::kSetup;

    constexpr SetupField Places(int n) const { SetupField f = *this; f.places = n; return f; }
    constexpr SetupField InHeadTrackerDialog() const
    {
        SetupField f = *this;
        f.dialog = SettingsDialog::kHeadTracker;
        return f;
    }
    constexpr SetupField Unsigned() const { SetupField f = *this; f.dropSign = true; return f; }
    constexpr SetupField Within(double lowest, double highest) const
    {
        SetupField f = *this;
        f.low = lowest;
        f.high = highest;
        return f;
    }
};

// Whether the registry keeps a setting between runs: a saved one is written
// at shutdown as "%d" (integers) or "%f" (decimals) and read back at start.
enum class Stored : std::uint8_t { kNo, kYes };

struct SettingRow {
    const char* name;  // the field's name, which is also its registry value's
    bool isInteger;
    std::int32_t Settings::*integer;  // set for an integer row
    double Settings::*decimal;        // set for a decimal row
    double byDefault;                 // an integer row's too: every one fits a double exactly
    Stored stored;
    SetupField setup;
};

namespace setting_rows {

constexpr SettingRow Integer(const char* name, std::int32_t Settings::*field, std::int32_t byDefault, Stored stored,
                             SetupField setup = {})
{
    return {name, true, field, nullptr, static_cast<double>(byDefault), stored, setup};
}

constexpr SettingRow Decimal(const char* name, double Settings::*field, double byDefault, Stored stored,
                             SetupField setup = {})
{
    return {name, false, nullptr, field, byDefault, stored, setup};
}

constexpr Stored kSaved = Stored::kYes;
constexpr Stored kNotSaved = Stored::kNo;

constexpr SetupField Edit(int control) { return SetupField{SetupForm::kEdit, control}; }
constexpr SetupField Check(int control) { return SetupField{SetupForm::kCheck, control}; }
constexpr SetupField Choice(int firstControl, int buttons)
{
    return SetupField{SetupForm::kChoice, firstControl, buttons};
}

// The field's own name is its row's and its registry value's name.
#define ORBI_INT(field, ...) Integer(#field, &Settings::field, __VA_ARGS__)
#define ORBI_DEC(field, ...) Decimal(#field, &Settings::field, __VA_ARGS__)

// The saved rows come first, in the order the registry is read and written
// (users' registries and the tests rely on it); the switches that start off in
// every run follow.
inline constexpr SettingRow kRows[] = {
    // The thirty of old.
    ORBI_INT(FlyByActive, 1, kSaved),
    ORBI_INT(FlyByDuration, 10, kSaved, Edit(IDC_FLYBY_DURATION)),
    ORBI_INT(FlyByRelAltitude, 0, kSaved, Edit(IDC_FLYBY_REL_ALTITUDE)),
    ORBI_INT(FlyByMinDistance, 50, kSaved, Edit(IDC_FLYBY_MIN_DISTANCE).Unsigned()),
    ORBI_INT(FlyByAngle, 15, kSaved, Edit(IDC_FLYBY_ANGLE).Unsigned()),
    ORBI_INT(FlyByCameraPlacement, 0, kSaved, Choice(IDC_PLACEMENT_RIGHT, 3)),  // right, left, random
    ORBI_INT(FlyByTravelling, 0, kSaved, Check(IDC_FLYBY_TRAVELLING)),
    ORBI_INT(ApproachActive, 0, kSaved),
    ORBI_DEC(ApproachViewX, 25.0, kSaved),
    ORBI_DEC(ApproachViewZ, 0.0, kSaved),
    ORBI_DEC(ApproachViewY, 10.0, kSaved, Edit(IDC_APPROACH_Y).Places(0)),
    ORBI_DEC(ApproachTransAlt, 200.0, kSaved, Edit(IDC_APPROACH_TRANS_ALT).Places(0)),
    ORBI_INT(InternalViewActive, 0, kSaved),
    ORBI_INT(EnableWheelZoom, 1, kSaved),
    ORBI_INT(UseMouseInSpot, 0, kSaved),
    ORBI_INT(SmoothView, 1, kSaved, Check(IDC_SMOOTH_VIEW)),
    ORBI_DEC(ViewTurbRate, 0.6, kSaved, Edit(IDC_VIEW_TURB_RATE).Places(2).Within(0.0, 2.0)),
    ORBI_DEC(GroundTurbRate, 0.6, kSaved, Edit(IDC_GROUND_TURB_RATE).Places(2).Within(0.0, 2.0)),
    ORBI_DEC(BuffetTurbRate, 0.6, kSaved, Edit(IDC_BUFFET_TURB_RATE).Places(2).Within(0.0, 2.0)),
    ORBI_DEC(SpotTurbRate, 0.25, kSaved, Edit(IDC_SPOT_TURB_RATE).Places(2).Within(0.0, 1.0)),
    ORBI_DEC(RunningSpeed, 5.0, kSaved, Edit(IDC_RUNNING_SPEED).Places(2).Unsigned()),
    ORBI_INT(ViewTurbOn, 1, kSaved, Check(IDC_VIEW_TURB_ON)),
    ORBI_INT(GroundTurbOn, 1, kSaved, Check(IDC_GROUND_TURB_ON)),
    ORBI_INT(BuffetTurbOn, 1, kSaved, Check(IDC_BUFFET_TURB_ON)),
    ORBI_INT(SoundOn, 1, kSaved),
    ORBI_INT(MaxTracks, 50, kSaved, Edit(IDC_MAX_TRACKS)),
    ORBI_DEC(MaxTrackDistance, 15.0, kSaved, Edit(IDC_MAX_TRACK_DISTANCE).Places(2)),
    // Feet, as tower mode lifts the eye: shown, typed and stored alike.
    ORBI_DEC(TowerHeight, 100.0, kSaved, Edit(IDC_TOWER_HEIGHT).Places(2).Within(0.0, 120.0)),
    ORBI_INT(GroundTurbSoundOn, 0, kSaved, Check(IDC_GROUND_TURB_SOUND)),
    ORBI_INT(ViewTurbSoundOn, 0, kSaved, Check(IDC_VIEW_TURB_SOUND)),

    // The head tracker's, read and written after the thirty; edited in its own dialog.
    ORBI_INT(HeadTrackerOn, 0, kSaved, Check(IDC_TRACKER_ON).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerPort, 4242, kSaved, Edit(IDC_TRACKER_PORT).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerFromNetwork, 0, kSaved, Check(IDC_TRACKER_FROM_NETWORK).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScaleX, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_X).Places(2).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScaleY, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_Y).Places(2).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScaleZ, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_Z).Places(2).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScaleYaw, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_YAW).Places(2).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScalePitch, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_PITCH).Places(2).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerScaleRoll, 1.0, kSaved, Edit(IDC_TRACKER_SCALE_ROLL).Places(2).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertX, 0, kSaved, Check(IDC_TRACKER_INVERT_X).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertY, 0, kSaved, Check(IDC_TRACKER_INVERT_Y).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertZ, 0, kSaved, Check(IDC_TRACKER_INVERT_Z).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertYaw, 0, kSaved, Check(IDC_TRACKER_INVERT_YAW).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertPitch, 0, kSaved, Check(IDC_TRACKER_INVERT_PITCH).InHeadTrackerDialog()),
    ORBI_INT(HeadTrackerInvertRoll, 0, kSaved, Check(IDC_TRACKER_INVERT_ROLL).InHeadTrackerDialog()),

    // The head felt through the seat, after the head tracker's; all off at
    // first but the same feel at any frame rate (a stored 0 is kept).
    ORBI_INT(EffectsAtAnyFrameRate, 1, kSaved, Check(IDC_EFFECTS_ANY_FRAME_RATE)),
    ORBI_INT(GForceOn, 0, kSaved, Check(IDC_GFORCE_ON)),
    ORBI_DEC(GForceRate, 1.0, kSaved, Edit(IDC_GFORCE_RATE).Places(2).Within(0.0, 2.0)),
    ORBI_INT(TouchdownOn, 0, kSaved, Check(IDC_TOUCHDOWN_ON)),
    ORBI_DEC(ApproachTransitionTime, 3.0, kSaved, Edit(IDC_APPROACH_TRANS_TIME).Places(1).Within(0.0, 60.0)),
    ORBI_INT(EnableOutsideZoom, 1, kSaved, Check(IDC_OUTSIDE_ZOOM)),
    ORBI_DEC(FreeCameraSpeed, 10.0, kSaved, Edit(IDC_FREE_CAMERA_SPEED).Places(1).Within(0.5, 200.0)),
    ORBI_INT(FreeCameraCarried, 0, kSaved, Check(IDC_FREE_CAMERA_CARRIED)),

    // The head on joystick axes, after the head's motion. The ranges stop where
    // the hat's look stops: as far round as a seated pilot looks behind, and
    // short of straight up or down.
    ORBI_DEC(AxisYawRange, 135.0, kSaved, Edit(IDC_AXIS_YAW_RANGE).Places(0).Within(0.0, 180.0).InHeadTrackerDialog()),
    ORBI_DEC(AxisPitchRange, 80.0, kSaved, Edit(IDC_AXIS_PITCH_RANGE).Places(0).Within(0.0, 89.0).InHeadTrackerDialog()),
    ORBI_DEC(AxisTurnRate, 90.0, kSaved, Edit(IDC_AXIS_TURN_RATE).Places(0).Within(0.0, 360.0).InHeadTrackerDialog()),

    // After the seat's: the glide of every change of view, and the views kept between runs.
    ORBI_DEC(TransitionTime, 0.5, kSaved, Edit(IDC_TRANSITION_TIME).Places(2).Within(0.0, 5.0)),
    ORBI_INT(RestoreViews, 1, kSaved, Check(IDC_RESTORE_VIEWS)),

    // The head tracker's filter, off at first (opentrack filters already, and
    // two filters add their lags); edited in the head tracker's dialog. Its
    // cut-off and speed response take 0.5 degrees of noise down more than
    // three times at 30 poses a second and up, and follow a turn of 90 degrees
    // a second within 45 ms.
    ORBI_INT(HeadTrackerFilterOn, 0, kSaved, Check(IDC_TRACKER_FILTER_ON).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerMinCutoff, 0.7, kSaved,
             Edit(IDC_TRACKER_MIN_CUTOFF).Places(2).Within(0.0, 20.0).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerBeta, 0.015, kSaved, Edit(IDC_TRACKER_BETA).Places(3).Within(0.0, 10.0).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerDeadZoneDeg, 0.0, kSaved,
             Edit(IDC_TRACKER_DEAD_ZONE_DEG).Places(2).Within(0.0, 10.0).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerDeadZoneCm, 0.0, kSaved,
             Edit(IDC_TRACKER_DEAD_ZONE_CM).Places(2).Within(0.0, 10.0).InHeadTrackerDialog()),
    ORBI_DEC(HeadTrackerCurve, 1.0, kSaved, Edit(IDC_TRACKER_CURVE).Places(2).Within(1.0, 3.0).InHeadTrackerDialog()),

    // The head moved as a pilot moves it, after the filter's; off at first.
    ORBI_INT(LookIntoTurnOn, 0, kSaved, Check(IDC_LOOK_INTO_TURN_ON)),
    ORBI_DEC(LookIntoTurnRate, 1.0, kSaved, Edit(IDC_LOOK_INTO_TURN_RATE).Places(2).Within(0.0, 2.0)),
    ORBI_INT(LevelHeadOn, 0, kSaved, Check(IDC_LEVEL_HEAD_ON)),
    ORBI_DEC(LevelHeadShare, 100.0, kSaved, Edit(IDC_LEVEL_HEAD_SHARE).Places(0).Within(0.0, 100.0)),
    // The neck and the cockpit's box, in feet. The neck's pivot sits 10 cm
    // behind and 10 cm below the eyes, where a seated pilot's head turns; the
    // box lets the eye go 45 cm toward the panel, 5 cm back into the seat,
    // 10 cm up, 30 cm down and 22 cm to either side, the reach of a strapped-in
    // pilot. A neck of 0 turns the head about the eye as before.
    ORBI_DEC(NeckForward, 0.33, kSaved, Edit(IDC_NECK_FORWARD).Places(2).Within(0.0, 1.0)),
    ORBI_DEC(NeckDown, 0.33, kSaved, Edit(IDC_NECK_DOWN).Places(2).Within(0.0, 1.0)),
    ORBI_INT(CockpitBoxOn, 1, kSaved, Check(IDC_COCKPIT_BOX_ON)),
    ORBI_DEC(CockpitBoxForward, 1.48, kSaved, Edit(IDC_COCKPIT_BOX_FORWARD).Places(2).Within(0.0, 10.0)),
    ORBI_DEC(CockpitBoxBack, 0.16, kSaved, Edit(IDC_COCKPIT_BOX_BACK).Places(2).Within(0.0, 10.0)),
    ORBI_DEC(CockpitBoxUp, 0.33, kSaved, Edit(IDC_COCKPIT_BOX_UP).Places(2).Within(0.0, 10.0)),
    ORBI_DEC(CockpitBoxDown, 0.98, kSaved, Edit(IDC_COCKPIT_BOX_DOWN).Places(2).Within(0.0, 10.0)),
    ORBI_DEC(CockpitBoxSide, 0.72, kSaved, Edit(IDC_COCKPIT_BOX_SIDE).Places(2).Within(0.0, 10.0)),

    // Switches that start off in every run.
    ORBI_INT(ExternalViewActive, 0, kNotSaved),
    ORBI_INT(TrafficViewActive, 0, kNotSaved),
    ORBI_INT(TrafficLockActive, 0, kNotSaved),
    ORBI_INT(LookAtViewActive, 0, kNotSaved),
    ORBI_INT(FreeCameraActive, 0, kNotSaved),
    ORBI_INT(HeadTrackerListening, 0, kNotSaved),  // on, and its port could be opened
};

#undef ORBI_INT
#undef ORBI_DEC

}  // namespace setting_rows

inline constexpr const auto& kSettingRows = setting_rows::kRows;

// A value that comes from outside the module (the registry, a dialog) as its
// setting takes it: the sign dropped where the dialog drops it, then held to
// the row's limits (an integer's within its 32 bits). The registry keeps
// whatever a tool or a hand put there, so its numbers get no more trust than
// what a user types. Not a number is the bottom of the range.
constexpr double HeldToRange(const SettingRow& row, double value)
{
    const SetupField& f = row.setup;
    if (f.dropSign && value < 0.0) value = -value;
    double low = f.low, high = f.high;
    if (row.isInteger) {
        low = low < INT32_MIN ? INT32_MIN : low;
        high = high > INT32_MAX ? INT32_MAX : high;
    }
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

constexpr int kSettingRowCount = static_cast<int>(std::size(kSettingRows));

constexpr int CountSavedSettings()
{
    int n = 0;
    for (const SettingRow& row : kSettingRows) n += row.stored == Stored::kYes ? 1 : 0;
    return n;
}
constexpr int kSavedSettingCount = CountSavedSettings();

}  // namespace orbisight
