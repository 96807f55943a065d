/*
 * Tests the setup dialog on three levels: the formatting and parsing of angles, the filling and
 * storing of bare controls, and whole dialog runs driven by a script. Filling turns settings and
 * the padlock point into texts and checks; storing reads them back with each field's limits. In a
 * whole run the script types, changes pages and presses buttons while SetupDialog is running, and
 * the test then looks at the end code, the settings, the notices and the messages sent. Angles are
 * held in radians and shown in degrees and minutes, so many checks convert or allow a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/SetupPages.h"
#include "simhost/SimHost.h"
#include "ui/DialogNotice.h"
#include "ui/Resources.h"
#include "ui/SetupDialog.h"

using namespace orbisight;
using orbisight::sim::SimDialog;
using orbisight::sim::SimDialogControls;
using orbisight::sim::SimHost;

namespace {

// Multiplying by it turns degrees into the radians the module stores; dividing turns them back.
const double kDeg = kDegreesToRadians;

// Takes degrees so that the expectations read naturally, while FormatLatitude itself works on
// radians.
std::string Latitude(double degrees)
{
    char text[64];
    FormatLatitude(degrees * kDeg, text, sizeof text);
    return text;
}

std::string Longitude(double degrees)
{
    char text[64];
    FormatLongitude(degrees * kDeg, text, sizeof text);
    return text;
}

// The dialog's texts with the degree sign written as 'd' for readable expectations.
std::string Readable(std::string text)
{
    for (char& c : text) {
        // The cast is needed where char is signed: the byte 0xB0 is then negative and would never
        // equal 0xB0.
        if (static_cast<unsigned char>(c) == 0xB0) c = 'd';
    }
    return text;
}

Settings Defaults()
{
    // Zeroed first, so a field that SetDefaultSettings might leave alone still has a known value.
    Settings s{};
    SetDefaultSettings(s);
    return s;
}

// Opens the setup dialog of a module with default settings, lets the script act, returns the end code.
int RunSetup(SimHost& host, std::function<void(SimDialog&)> script)
{
    // Every run starts from default settings, so what a test puts into them beforehand is lost.
    // The padlock point and the log are left alone and can be prepared before the call.
    SetDefaultSettings(host.module.settings);
    host.module.hostMainWindow = 0x1000;
    // Queued before the dialog opens, since SetupDialog returns only when the script has run.
    host.dialogs.scripts.push_back(std::move(script));
    // The owner 0x1234 differs from the main window 0x1000, so a test can tell which of the two a
    // dialog or a message went to.
    return SetupDialog(host.dialogs, 0x1234, host.module.hostMainWindow, host.module.settings, host.module.padlock,
                       host.module.headTracker, host.module.log);
}

}  // namespace

// Fills bare controls without opening a dialog. The texts pin the number of decimals as well as
// the values, such as "3.0" for one time and "0.50" for another.
TEST(SetupDialog, ShowsEveryDefaultInItsDisplayForm)
{
    SimDialogControls c;
    const GeoPosition none{};
    FillSetupDialog(c, Defaults(), none);

    const std::pair<int, const char*> texts[] = {
        {IDC_FLYBY_DURATION, "10"}, {IDC_FLYBY_REL_ALTITUDE, "0"}, {IDC_FLYBY_MIN_DISTANCE, "50"},
        {IDC_FLYBY_ANGLE, "15"}, {IDC_APPROACH_Y, "10"}, {IDC_APPROACH_TRANS_ALT, "200"},
        {IDC_MAX_TRACKS, "50"}, {IDC_MAX_TRACK_DISTANCE, "15.00"}, {IDC_TOWER_HEIGHT, "100.00"},
        {IDC_VIEW_TURB_RATE, "0.60"}, {IDC_GROUND_TURB_RATE, "0.60"}, {IDC_BUFFET_TURB_RATE, "0.60"},
        {IDC_SPOT_TURB_RATE, "0.25"}, {IDC_RUNNING_SPEED, "5.00"}, {IDC_LOOKAT_LATITUDE, "N0d0.00'"},
        {IDC_LOOKAT_LONGITUDE, "E0d0.00'"}, {IDC_LOOKAT_ALTITUDE, "0"}, {IDC_GFORCE_RATE, "1.00"},
        {IDC_APPROACH_TRANS_TIME, "3.0"}, {IDC_FREE_CAMERA_SPEED, "10.0"}, {IDC_TRANSITION_TIME, "0.50"},
        {IDC_LOOK_INTO_TURN_RATE, "1.00"}, {IDC_LEVEL_HEAD_SHARE, "100"},
        {IDC_NECK_FORWARD, "0.33"}, {IDC_NECK_DOWN, "0.33"}, {IDC_COCKPIT_BOX_FORWARD, "1.48"},
        {IDC_COCKPIT_BOX_BACK, "0.16"}, {IDC_COCKPIT_BOX_UP, "0.33"}, {IDC_COCKPIT_BOX_DOWN, "0.98"},
        {IDC_COCKPIT_BOX_SIDE, "0.72"},
    };
    for (const auto& [id, text] : texts) EXPECT_EQ(text, Readable(c.texts[id])) << id;
    // The count catches an edit that is filled but missing from the list above.
    EXPECT_EQ(30u, c.texts.size());

    const std::pair<int, bool> checks[] = {
        {IDC_PLACEMENT_RIGHT, true}, {IDC_PLACEMENT_LEFT, false}, {IDC_PLACEMENT_RANDOM, false},
        {IDC_FLYBY_TRAVELLING, false}, {IDC_VIEW_TURB_ON, true}, {IDC_GROUND_TURB_ON, true},
        {IDC_BUFFET_TURB_ON, true}, {IDC_SMOOTH_VIEW, true}, {IDC_GROUND_TURB_SOUND, false},
        {IDC_VIEW_TURB_SOUND, false}, {IDC_GFORCE_ON, false}, {IDC_TOUCHDOWN_ON, false},
        {IDC_EFFECTS_ANY_FRAME_RATE, true}, {IDC_OUTSIDE_ZOOM, true}, {IDC_FREE_CAMERA_CARRIED, false},
        {IDC_RESTORE_VIEWS, true}, {IDC_LOOK_INTO_TURN_ON, false}, {IDC_LEVEL_HEAD_ON, false},
        {IDC_COCKPIT_BOX_ON, true},
    };
    for (const auto& [id, on] : checks) EXPECT_EQ(on, c.checks[id]) << id;
    // The three placement radio buttons are counted among the checks.
    EXPECT_EQ(19u, c.checks.size());
}

TEST(SetupDialog, ReadsEveryEditBackWithItsRule)
{
    // The cases show each field's rule. A number is read up to the first character that does not
    // belong to it, so "  25s" gives 25, and text without a number gives 0. Distances, the angle
    // and the running speed lose their sign. The tower height is held to 0 to 120, so 150 becomes
    // 120 and -5 becomes 0; the turbulence and G-force rates are held to 0 to 2, and the spot rate
    // to 0 to 1.
    struct Case {
        int id;
        const char* text;
        double expected;
    };
    // Each case types one text over the defaults and reads the field it lands in.
    const Case cases[] = {
        {IDC_FLYBY_DURATION, "  25s", 25}, {IDC_FLYBY_REL_ALTITUDE, "-40", -40},
        {IDC_FLYBY_MIN_DISTANCE, "-30", 30}, {IDC_FLYBY_ANGLE, "-30", 30},
        {IDC_FLYBY_MIN_DISTANCE, "-2147483648", 2147483647},  // no positive twin: the largest
        {IDC_APPROACH_Y, "-12.5", -12.5}, {IDC_APPROACH_TRANS_ALT, "1500", 1500},
        {IDC_MAX_TRACKS, "7", 7}, {IDC_MAX_TRACK_DISTANCE, "2.25", 2.25},
        // Feet, as tower mode lifts the eye: 60 typed is 60 ft up.
        {IDC_TOWER_HEIGHT, "60", 60}, {IDC_TOWER_HEIGHT, "150", 120}, {IDC_TOWER_HEIGHT, "-5", 0},
        {IDC_VIEW_TURB_RATE, "2.5", 2.0}, {IDC_VIEW_TURB_RATE, "-1", 0.0}, {IDC_VIEW_TURB_RATE, "abc", 0.0},
        {IDC_GROUND_TURB_RATE, "1.25", 1.25}, {IDC_BUFFET_TURB_RATE, "3", 2.0},
        {IDC_SPOT_TURB_RATE, "1.5", 1.0}, {IDC_RUNNING_SPEED, "-3", 3},
        {IDC_LOOKAT_ALTITUDE, "1234", 1234},
        {IDC_GFORCE_RATE, "0.5", 0.5}, {IDC_GFORCE_RATE, "2.5", 2.0}, {IDC_GFORCE_RATE, "-1", 0.0},
        // A number beyond a double's range is the largest there is, then limited.
        {IDC_APPROACH_Y, "1e999", 1.7976931348623157e308}, {IDC_SPOT_TURB_RATE, "1e999", 1.0},
    };
    for (const Case& k : cases) {
        // Fresh for each case, so an earlier text cannot supply the value that is read.
        Settings s = Defaults();
        GeoPosition point{};
        SimDialogControls c;
        FillSetupDialog(c, s, point);
        // The other controls keep their filled texts, so the store reads a complete dialog with
        // one edit changed.
        c.texts[k.id] = k.text;
        StoreSetupDialog(c, s, point);
        // Brings whole-number and decimal fields to one type, so a single comparison serves all
        // the cases.
        const double got = [&]() -> double {
            switch (k.id) {
            case IDC_FLYBY_DURATION: return s.FlyByDuration;
            case IDC_FLYBY_REL_ALTITUDE: return s.FlyByRelAltitude;
            case IDC_FLYBY_MIN_DISTANCE: return s.FlyByMinDistance;
            case IDC_FLYBY_ANGLE: return s.FlyByAngle;
            case IDC_APPROACH_Y: return s.ApproachViewY;
            case IDC_APPROACH_TRANS_ALT: return s.ApproachTransAlt;
            case IDC_MAX_TRACKS: return s.MaxTracks;
            case IDC_MAX_TRACK_DISTANCE: return s.MaxTrackDistance;
            case IDC_TOWER_HEIGHT: return s.TowerHeight;
            case IDC_VIEW_TURB_RATE: return s.ViewTurbRate;
            case IDC_GROUND_TURB_RATE: return s.GroundTurbRate;
            case IDC_BUFFET_TURB_RATE: return s.BuffetTurbRate;
            case IDC_SPOT_TURB_RATE: return s.SpotTurbRate;
            case IDC_RUNNING_SPEED: return s.RunningSpeed;
            case IDC_LOOKAT_ALTITUDE: return point.altitudeFeet;
            case IDC_GFORCE_RATE: return s.GForceRate;
            // NaN equals nothing, so a case whose id is not handled here fails instead of passing
            // by chance.
            default: return NAN;
            }
        }();
        EXPECT_DOUBLE_EQ(k.expected, got) << k.id << " \"" << k.text << "\"";
    }
}

// Pressing OK without touching anything must not wear the settings down by rounding them to their
// displayed decimals. Several settings are moved off their defaults first, so a store that merely
// wrote defaults would be noticed.
TEST(SetupDialog, OpenedAndOkedUntouchedKeepsEverySetting)
{
    Settings s = Defaults();
    s.FlyByCameraPlacement = 2;
    s.FlyByTravelling = 1;
    s.SmoothView = 0;
    s.GroundTurbSoundOn = 1;
    s.TowerHeight = 45.72;
    GeoPosition point{47.5 * kDeg, -122.25 * kDeg, 410};
    const Settings before = s;
    const GeoPosition pointBefore = point;
    SimDialogControls c;
    FillSetupDialog(c, s, point);
    StoreSetupDialog(c, s, point);
    // A byte comparison allows no drift at all, not even in a number's last digit.
    EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s));
    // The point does go through its text, from radians to degrees and minutes and back, so the
    // last digits may differ.
    EXPECT_NEAR(pointBefore.latitude, point.latitude, 1e-12);
    EXPECT_NEAR(pointBefore.longitude, point.longitude, 1e-12);
    EXPECT_EQ(410, point.altitudeFeet);
    EXPECT_NEAR(45.72, s.TowerHeight, 1e-9);
}

TEST(SetupDialog, ChecksAndRadiosReadBack)
{
    Settings s = Defaults();
    GeoPosition point{};
    SimDialogControls c;
    FillSetupDialog(c, s, point);
    // These are plain values with no radio group behind them; checking one does not clear another,
    // so the test clears it by hand.
    c.checks[IDC_PLACEMENT_RIGHT] = false;
    c.checks[IDC_PLACEMENT_LEFT] = true;
    c.checks[IDC_FLYBY_TRAVELLING] = true;
    c.checks[IDC_VIEW_TURB_ON] = false;
    c.checks[IDC_VIEW_TURB_SOUND] = true;
    StoreSetupDialog(c, s, point);
    EXPECT_EQ(1, s.FlyByCameraPlacement);
    EXPECT_EQ(1, s.FlyByTravelling);
    EXPECT_EQ(0, s.ViewTurbOn);
    EXPECT_EQ(1, s.ViewTurbSoundOn);

    // No radio selected: the placement stays.
    c.checks[IDC_PLACEMENT_LEFT] = false;
    // The earlier store left 1 here. A different value is set so that an unchanged placement can
    // be told from one written again.
    s.FlyByCameraPlacement = 2;
    StoreSetupDialog(c, s, point);
    EXPECT_EQ(2, s.FlyByCameraPlacement);
}

// Overlong texts are cut and not refused, and what is left has to give a usable number.
TEST(SetupDialog, ReadsNoMoreThanItsBufferOfEachEdit)
{
    Settings s = Defaults();
    GeoPosition point{};
    SimDialogControls c;
    FillSetupDialog(c, s, point);
    // The digit after 127 blanks is never read; a thousand digits saturate.
    c.texts[IDC_FLYBY_DURATION] = std::string(127, ' ') + "5";
    c.texts[IDC_MAX_TRACKS] = std::string(1000, '9');
    // Only the first fifteen characters of the degrees count, which makes the angle huge but still
    // finite.
    c.texts[IDC_LOOKAT_LATITUDE] = std::string(5000, '7') + "\xB0" + "30'";
    StoreSetupDialog(c, s, point);
    // Blanks alone hold no number and give 0, in place of the default of 10.
    EXPECT_EQ(0, s.FlyByDuration);
    EXPECT_EQ(2147483647, s.MaxTracks);
    EXPECT_TRUE(std::isfinite(point.latitude));
}

// Works through the rounding and wrapping in the display. 59.999 minutes would print as 60.00 and
// therefore carry into the next degree, while 59.99 stays. Longitudes wrap by full circles into
// the half circle on either side: 190 - 360 = -170 shows as W170, and 540.5 - 360 = 180.5 wraps
// once more to -179.5, shown as W179d30.00'. Exactly 180 stays east.
TEST(SetupDialog, AnglesShownInDegreesAndMinutes)
{
    struct Case {
        bool longitude;
        double degrees;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, "N0d0.00'"},
        {false, -0.5, "S0d30.00'"},
        {false, 47.5, "N47d30.00'"},
        // Whole degrees come back from radians a hair short; they show as typed.
        {false, 47, "N47d0.00'"},
        {false, -47, "S47d0.00'"},
        {true, 11, "E11d0.00'"},
        // Minutes that round to 60 show as the next degree.
        {false, 10.99999, "N11d0.00'"},
        {false, 10 + 59.999 / 60, "N11d0.00'"},
        {false, -(10 + 59.999 / 60), "S11d0.00'"},
        {false, 10 + 59.99 / 60, "N10d59.99'"},
        {true, -122.25, "W122d15.00'"},
        {true, 190, "W170d0.00'"},
        {true, -190, "E170d0.00'"},
        {true, 180, "E180d0.00'"},
        {true, 540.5, "W179d30.00'"},
        // The latitude is never wrapped.
        {false, 100, "N100d0.00'"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.text, Readable(k.longitude ? Longitude(k.degrees) : Latitude(k.degrees))) << k.degrees;
    }
    // A huge longitude is shown at once, never wrapped step by step, and inside the half circle.
    for (double huge : {1e15, -1e300}) {
        // Taking off 360 at a time would never finish here: at 1e300 a double cannot even
        // represent the difference, so the value would stay the same.
        const std::string text = Longitude(huge);
        // Only the range is checked, as the digits of such a number say nothing about a direction.
        EXPECT_LE(std::fabs(ParseAngle(text.c_str())), 180 * kDeg) << huge;
    }
}

// The letter sets the sign apart from the number, which is what lets "S0" with 30 minutes come out
// as -0.5 although its degrees are 0. With a minus as well the two cancel, so "S-47.5" is 47.5.
// Minutes count as sixtieths: "N47 27.84" is 47 + 27.84 / 60 = 47.464.
TEST(SetupDialog, ParseAngleReadsLettersDegreesAndMinutes)
{
    // The literals below break after the degree sign because a hexadecimal escape takes in all the
    // hex digits that follow; written in one piece, the sign and the minutes would merge into a
    // single escape.
    struct Case {
        const char* text;
        double degrees;
    };
    const Case cases[] = {
        {"47.5", 47.5},
        {"S-47.5", 47.5},
        {"N47\xB0" "30.00'S", -47.5},
        {"s47\xB0" "30'", 0.5},  // lower-case letters are no letters
        {"47 N", 47},            // the letter is inside the degrees text
        {"W122\xB0" "15.00'", -122.25},
        {"  E 8\xB0" "6'", 8.1},
        {"S0\xB0" "30.00'", -0.5},
        {"", 0},
        {"garbage", 0},
        {"N\xB0'", 0},
        // Each part keeps its first fifteen characters.
        {"00000000000000047\xB0", 0},
        {"000000000000047\xB0", 47},
        {"1\xB0" "00000000000003099'", 1.5},
        // Beyond a double's range the angle is none.
        {"1e999\xB0" "1e999'", 0},
        // Degrees and minutes apart, as a keyboard without a degree key types
        // them: a blank ends the degrees, the letter before or after.
        {"N47 27.84", 47.464},
        {"47 27.84 N", 47.464},
        {"47 27.84 S", -47.464},
        {"N47\xB0" "27.84'", 47.464},
        {"W122 18.48'", -122.308},
        {"E 8 6", 8.1},
        {"47.464", 47.464},
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(k.degrees * kDeg, ParseAngle(k.text), 1e-12) << Readable(k.text);
    }
    // What the dialog shows reads back as the same angle.
    for (double d : {-0.5, 47.5, -122.25, 10.99999, 47.0}) {
        // Minutes are shown with two decimals, so a hundredth of a minute is the allowance.
        // 10.99999 is shown as N11d0.00' and comes back 0.00001 degrees off, well inside the
        // 0.00017 allowed.
        EXPECT_NEAR(d, ParseAngle(Latitude(d).c_str()) / kDeg, 0.01 / 60) << d;
    }
}

// A latitude beyond 90 degrees or a longitude beyond 180 is no place on the
// earth: OK then names the field, leaves the dialog open and stores nothing;
// the text put right, OK stores it.
TEST(SetupDialog, APadlockPointOffTheEarthIsRefusedWithTheFieldNamed)
{
    // Each case is off by its own route: "N4727.84'" reads as 4727.84 degrees, "S90 0.01" is past
    // the pole by a hundredth of a minute, and "W180 30" is -180.5. The other field is valid, so
    // only the named one can be the cause.
    struct Case { const char* latitude; const char* longitude; const char* named; int field; };
    const Case cases[] = {
        {"N4727.84'", "W122 18.48", "Latitude", IDC_LOOKAT_LATITUDE},  // degrees and minutes run together
        {"S90 0.01", "E0", "Latitude", IDC_LOOKAT_LATITUDE},
        {"N47 27.84", "W180 30", "Longitude", IDC_LOOKAT_LONGITUDE},
        {"N47 27.84", "E999", "Longitude", IDC_LOOKAT_LONGITUDE},
    };
    for (const Case& t : cases) {
        SimHost host;
        // A point unlike both the typed and the corrected one, so that the result has to come from
        // the second OK.
        host.module.padlock.LookAtPoint = GeoPosition{0.5, -2.0, 100.0};
        // These start at the values that fail the checks below, so a script that never ran could
        // not pass.
        bool endedAtFirst = true;
        int pageShown = -1, focus = 0;
        bool fieldShown = false, otherPageShown = true;
        const int code = RunSetup(host, [&](SimDialog& d) {
            d.Type(IDC_FLYBY_DURATION, "12");
            d.Type(IDC_LOOKAT_LATITUDE, t.latitude);
            d.Type(IDC_LOOKAT_LONGITUDE, t.longitude);
            // OK from another page than the point's: the refusal shows the
            // field it names, with the focus, to be typed over.
            d.PickTab(IDC_SETUP_PAGES, static_cast<int>(SetupPage::kCockpitHead));
            d.Press(IDC_OK);
            // Read between the two presses, because the second OK ends the dialog.
            endedAtFirst = d.controls.ended;
            pageShown = d.controls.selectedTabs[IDC_SETUP_PAGES];
            focus = d.controls.focus;
            fieldShown = d.controls.shown[t.field];
            // This control belongs to the cockpit page picked above, so it shows that the page was
            // really left and not just covered by another.
            otherPageShown = d.controls.shown[IDC_VIEW_TURB_RATE];
            d.Type(IDC_LOOKAT_LATITUDE, "N47 27.84");
            d.Type(IDC_LOOKAT_LONGITUDE, "W122 18.48");
            d.Press(IDC_OK);
        });
        EXPECT_FALSE(endedAtFirst) << t.latitude << " " << t.longitude;
        EXPECT_EQ(static_cast<int>(SetupPage::kOutsideWalker), pageShown) << t.latitude << " " << t.longitude;
        EXPECT_TRUE(fieldShown) << t.named;
        EXPECT_FALSE(otherPageShown) << t.named;
        EXPECT_EQ(t.field, focus) << t.named;
        // Exactly one notice: the second OK, with the point put right, raises none.
        ASSERT_EQ(1u, host.dialogs.notices.size()) << t.latitude << " " << t.longitude;
        EXPECT_NE(std::string::npos, host.dialogs.notices[0].text.find(t.named)) << host.dialogs.notices[0].text;
        EXPECT_EQ(IDC_OK, code);
        // The duration typed before the refusal is still in its edit and is stored by the second
        // OK.
        EXPECT_EQ(12, host.module.settings.FlyByDuration);
        EXPECT_NEAR(47.464 * kDeg, host.module.padlock.LookAtPoint.latitude, 1e-12);
        EXPECT_NEAR(-122.308 * kDeg, host.module.padlock.LookAtPoint.longitude, 1e-12);
    }
}

// The end code is that of the button, and the values reach the settings and the padlock point. The
// dialog belongs to the window passed as its owner, while the message goes to the host's main
// window, once.
TEST(SetupDialog, OkStoresTellsTheHostAndEndsWithOk)
{
    SimHost host;
    const int code = RunSetup(host, [](SimDialog& d) {
        d.Type(IDC_FLYBY_DURATION, "12");
        d.Type(IDC_LOOKAT_LATITUDE, "N47\xB0" "30.00'");
        d.Type(IDC_LOOKAT_LONGITUDE, "W122\xB0" "15.00'");
        d.Press(IDC_OK);
    });
    EXPECT_EQ(IDC_OK, code);
    EXPECT_EQ(12, host.module.settings.FlyByDuration);
    EXPECT_NEAR(47.5 * kDeg, host.module.padlock.LookAtPoint.latitude, 1e-12);
    EXPECT_NEAR(-122.25 * kDeg, host.module.padlock.LookAtPoint.longitude, 1e-12);

    ASSERT_EQ(1u, host.dialogs.openings.size());
    EXPECT_EQ(IDD_SETUP, host.dialogs.openings[0].templateId);
    EXPECT_EQ(0x1234u, host.dialogs.openings[0].owner);
    ASSERT_EQ(1u, host.dialogs.sent.size());
    EXPECT_EQ(0x1000u, host.dialogs.sent[0].window);
    EXPECT_EQ(0xA1u, host.dialogs.sent[0].message);
    EXPECT_EQ(3u, host.dialogs.sent[0].wParam);
    EXPECT_EQ(0x0066FAB4, host.dialogs.sent[0].lParam);
}

// Edits live in the controls until OK, so Cancel has nothing to undo. The end code is 0 and both
// the settings and the padlock point are as they were.
TEST(SetupDialog, CancelKeepsEverythingEvenAfterEditing)
{
    SimHost host;
    // Can be set ahead of the run, unlike the settings, which RunSetup resets.
    host.module.padlock.LookAtPoint = {0.5, 0.25, 100};
    Settings before{};
    int otherButton = -2;
    const int code = RunSetup(host, [&](SimDialog& d) {
        // Copied inside the script, after RunSetup has put the defaults in place.
        before = host.module.settings;
        d.Type(IDC_FLYBY_DURATION, "99");
        d.Type(IDC_LOOKAT_LATITUDE, "S10");
        d.Check(IDC_SMOOTH_VIEW, false);
        d.Press(1099);  // no such button: nothing
        // Becomes 0 if the dialog is still open after the unknown button; the starting -2 would
        // show that this line was never reached.
        otherButton = d.controls.ended ? 1 : 0;
        d.Press(IDC_CANCEL);
    });
    EXPECT_EQ(0, code);
    EXPECT_EQ(0, otherButton);
    EXPECT_EQ(0, std::memcmp(&before, &host.module.settings, sizeof before));
    EXPECT_EQ(0.5, host.module.padlock.LookAtPoint.latitude);
    EXPECT_EQ(0.25, host.module.padlock.LookAtPoint.longitude);
    EXPECT_EQ(100, host.module.padlock.LookAtPoint.altitudeFeet);
}

// Calls SetupDialog directly because RunSetup always names a main window, and here there must be
// none to send to.
TEST(SetupDialog, WithoutAMainWindowNothingIsSent)
{
    SimHost host;
    host.dialogs.scripts.push_back([](SimDialog& d) { d.Press(IDC_CANCEL); });
    EXPECT_EQ(0, SetupDialog(host.dialogs, 0, 0, host.module.settings, host.module.padlock, host.module.headTracker,
                             host.module.log));
    EXPECT_TRUE(host.dialogs.sent.empty());
}

// Where the simulator's folder takes no new file, the first opening of the
// session tells the user over the dialog that changes cannot be saved; the
// openings after it, and every opening where saving works, say nothing.
TEST(SetupDialog, SaysOnceASessionThatChangesCannotBeSaved)
{
    for (const bool refused : {false, true}) {
        // A new host stands for a new session, so the notice may come once for each one.
        SimHost host;
        host.module.log.folderRefused = refused ? 1 : 0;
        for (int opening = 0; opening < 3; ++opening) RunSetup(host, [](SimDialog& d) { d.Press(IDC_CANCEL); });
        ASSERT_EQ(refused ? 1u : 0u, host.dialogs.notices.size()) << refused;
        if (!refused) continue;
        // The handles are given out in sequence, one for each dialog. After three openings the
        // first dialog is therefore nextWindow - 3.
        EXPECT_EQ(host.dialogs.nextWindow - 3, host.dialogs.notices[0].owner) << "over the first dialog";
        EXPECT_EQ(kUnsavedChangesNotice, host.dialogs.notices[0].text);
    }
}

// The pages: the dialog opens on the first; a tab shows its page's controls
// and hides every other page's; Ctrl+Tab and Ctrl+Shift+Tab go round the ends.
TEST(SetupDialog, EachPageShowsItsOwnControlsAndTheKeysGoRound)
{
    SimHost host;
    RunSetup(host, [&](SimDialog& d) {
        SimDialogControls& c = d.controls;
        const std::vector<std::string> titles = {"Fly-by and approach", "Cockpit and head", "Outside and walker",
                                                 "Tracker"};
        EXPECT_EQ(titles, c.tabs[IDC_SETUP_PAGES]);
        // Goes through the whole table of controls, so it finds both a control missing from its
        // page and one left showing from another.
        const auto expectShown = [&](int page, const char* how) {
            EXPECT_EQ(page, c.selectedTabs[IDC_SETUP_PAGES]) << how;
            for (const SetupControlPage& p : kSetupControlPages) {
                EXPECT_EQ(static_cast<int>(p.page) == page, c.shown[p.control]) << how << ": control " << p.control;
            }
        };
        expectShown(0, "opened");
        // Starts from page 0 and changes page at every pick, coming back to 0 at the end.
        for (int page : {3, 1, 2, 0}) {
            d.PickTab(IDC_SETUP_PAGES, page);
            expectShown(page, "tab picked");
        }
        struct Step { int from, step, to; };
        // The steps from 3 forward to 0 and from 0 back to 3 are the two that go round the ends.
        const Step steps[] = {{0, 1, 1}, {2, 1, 3}, {3, 1, 0}, {0, -1, 3}, {1, -1, 0}};
        for (const Step& s : steps) {
            d.PickTab(IDC_SETUP_PAGES, s.from);
            // This control is on the first page, so after most steps it is hidden; focus left
            // there would send keys to a control the user cannot see.
            c.focus = IDC_FLYBY_DURATION;
            d.StepPage(s.step);
            expectShown(s.to, ("from " + std::to_string(s.from) + " by " + std::to_string(s.step)).c_str());
            EXPECT_EQ(IDC_SETUP_PAGES, c.focus) << "the focus off a control that may now be hidden";
        }
        d.Press(IDC_CANCEL);
    });
}

// OK stores what was typed on every page, whichever page is shown then.
TEST(SetupDialog, OkStoresThePagesNotShown)
{
    SimHost host;
    // Each text is typed while its own page is shown, and OK is pressed on the tracker page, where
    // nothing was changed. Hiding a page therefore must not clear its controls or leave them out
    // of the store.
    RunSetup(host, [&](SimDialog& d) {
        d.Type(IDC_FLYBY_DURATION, "21");
        d.PickTab(IDC_SETUP_PAGES, static_cast<int>(SetupPage::kCockpitHead));
        d.Type(IDC_VIEW_TURB_RATE, "1.25");
        d.PickTab(IDC_SETUP_PAGES, static_cast<int>(SetupPage::kOutsideWalker));
        d.Type(IDC_LOOKAT_LATITUDE, "N10");
        d.PickTab(IDC_SETUP_PAGES, static_cast<int>(SetupPage::kTracker));
        d.Press(IDC_OK);
    });
    EXPECT_EQ(21, host.module.settings.FlyByDuration);
    EXPECT_EQ(1.25, host.module.settings.ViewTurbRate);
    EXPECT_NEAR(10.0 * kDeg, host.module.padlock.LookAtPoint.latitude, 1e-12);
}
