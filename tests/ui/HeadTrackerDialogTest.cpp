// The head tracker's dialog: its settings shown and stored through the
// settings table, its Centre button, and the readout of the last pose.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/Settings.h"
#include "simhost/SimHost.h"
#include "tracker/HeadTracker.h"
#include "ui/HeadTrackerDialog.h"
#include "ui/Resources.h"
#include "ui/SetupDialog.h"

using namespace orbisight;
using orbisight::sim::SimDialog;
using orbisight::sim::SimHost;

namespace {

// Differs from the owner that Open passes, so a test can tell the two windows apart by number.
constexpr WindowHandle kMain = 0x1000;

// A simulated host with default settings, and shortcuts that put the tracker into a given state.
// The state is written straight into the module's fields, so a test needs neither a socket nor a
// clock: a pose is as old as poseAge says.
struct TrackerFixture {
    SimHost host;
    // Bound to the host above, so host must stay declared before it: members are initialised in
    // the order of their declaration.
    Module& m = host.module;

    TrackerFixture()
    {
        SetDefaultSettings(m.settings);
        m.hostMainWindow = kMain;
    }
    // Scripts are taken in the order the dialogs open: the first one queued drives the first
    // dialog, and a dialog opened from inside it takes the next. They have to be queued before
    // Open, which returns when the dialog has ended.
    void Script(std::function<void(SimDialog&)> s) { host.dialogs.scripts.push_back(std::move(s)); }
    int Open() { return HeadTrackerDialog(host.dialogs, 0x4321, kMain, m.settings, m.headTracker); }
    void Listening(std::uint16_t port)
    {
        m.headTracker.listening = 1;
        m.headTracker.listeningPort = port;
    }
    void Received(const TrackerPose& pose, double secondsAgo)
    {
        m.headTracker.havePose = 1;
        m.headTracker.pose = pose;
        m.headTracker.poseAge = secondsAgo;
    }
};

// Goes through a buffer large enough for the three lines of a full readout; the last check of
// ReadoutSaysWhyThereIsNoPose passes a short one on purpose.
std::string Readout(const Settings& s, const HeadTrackerState& t)
{
    char text[256];
    TrackerReadout(s, t, text, sizeof text);
    return text;
}

}  // namespace

TEST(HeadTrackerDialog, ShowsEveryTrackerSettingAndNothingElse)
{
    TrackerFixture f;
    f.m.settings.HeadTrackerOn = 1;
    f.m.settings.HeadTrackerPort = 5555;
    f.m.settings.HeadTrackerScalePitch = 0.5;
    f.m.settings.HeadTrackerInvertRoll = 1;
    // Cancel ends the dialog with 0 and stores nothing, so what is compared below is what the
    // dialog showed on opening.
    f.Script([](SimDialog& d) { d.Press(IDC_CANCEL); });
    EXPECT_EQ(0, f.Open());
    const auto& opening = f.host.dialogs.openings.at(0);
    EXPECT_EQ(IDD_TRACKER, opening.templateId);
    EXPECT_EQ(0x4321u, opening.owner);
    const auto& shown = opening.shown;
    // The texts fix the number of decimals too: a scale of 0.5 reads "0.50", the beta has three
    // decimals, and the port and the ranges have none.
    const std::pair<int, const char*> texts[] = {
        {IDC_TRACKER_PORT, "5555"},        {IDC_TRACKER_SCALE_X, "1.00"},    {IDC_TRACKER_SCALE_Y, "1.00"},
        {IDC_TRACKER_SCALE_Z, "1.00"},     {IDC_TRACKER_SCALE_YAW, "1.00"},  {IDC_TRACKER_SCALE_PITCH, "0.50"},
        {IDC_TRACKER_SCALE_ROLL, "1.00"},  {IDC_TRACKER_MIN_CUTOFF, "0.70"}, {IDC_TRACKER_BETA, "0.015"},
        {IDC_TRACKER_DEAD_ZONE_DEG, "0.00"}, {IDC_TRACKER_DEAD_ZONE_CM, "0.00"}, {IDC_TRACKER_CURVE, "1.00"},
        {IDC_AXIS_YAW_RANGE, "135"},      {IDC_AXIS_PITCH_RANGE, "80"}, {IDC_AXIS_TURN_RATE, "90"},
    };
    // at() throws for a control that was not filled in, so a missing one fails the test instead of
    // passing as an empty text.
    for (const auto& [id, text] : texts) EXPECT_EQ(text, shown.texts.at(id)) << id;
    EXPECT_EQ(16u, shown.texts.size()) << "the twelve edits of the tracker, the three of the sticks and the readout";
    EXPECT_TRUE(shown.texts.count(IDC_TRACKER_READOUT));
    const std::pair<int, bool> checks[] = {
        {IDC_TRACKER_ON, true},        {IDC_TRACKER_FROM_NETWORK, false}, {IDC_TRACKER_INVERT_X, false},
        {IDC_TRACKER_INVERT_Y, false}, {IDC_TRACKER_INVERT_Z, false},     {IDC_TRACKER_INVERT_YAW, false},
        {IDC_TRACKER_INVERT_PITCH, false}, {IDC_TRACKER_INVERT_ROLL, true}, {IDC_TRACKER_FILTER_ON, false},
    };
    for (const auto& [id, on] : checks) EXPECT_EQ(on, shown.checks.at(id)) << id;
    EXPECT_EQ(9u, shown.checks.size());
    ASSERT_EQ(1u, f.host.dialogs.sent.size()) << "the host is told, as for every dialog";
    EXPECT_EQ(kMain, f.host.dialogs.sent[0].window);
}

TEST(HeadTrackerDialog, OkStoresWhatWasTypedAndCancelKeepsEverything)
{
    // A fresh fixture for both endings, so that what OK stored cannot leak into the Cancel run.
    for (const bool ok : {true, false}) {
        TrackerFixture f;
        const Settings before = f.m.settings;
        f.Script([&](SimDialog& d) {
            d.Check(IDC_TRACKER_ON, true);
            d.Type(IDC_TRACKER_PORT, "6000");
            d.Check(IDC_TRACKER_FROM_NETWORK, true);
            d.Type(IDC_TRACKER_SCALE_YAW, "1.5");
            d.Type(IDC_TRACKER_SCALE_Z, "abc");
            d.Check(IDC_TRACKER_INVERT_PITCH, true);
            d.Press(ok ? IDC_OK : IDC_CANCEL);
        });
        EXPECT_EQ(ok ? 1 : 0, f.Open());
        const Settings& s = f.m.settings;
        if (!ok) {
            // Compares the whole struct, so a Cancel that touched a setting not named here would
            // show as well.
            EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s));
            continue;
        }
        EXPECT_EQ(1, s.HeadTrackerOn);
        EXPECT_EQ(6000, s.HeadTrackerPort);
        EXPECT_EQ(1, s.HeadTrackerFromNetwork);
        // 1.5 has an exact binary form, so comparing for equality is sound here.
        EXPECT_EQ(1.5, s.HeadTrackerScaleYaw);
        EXPECT_EQ(0.0, s.HeadTrackerScaleZ) << "text that is not a number counts as 0";
        EXPECT_EQ(1, s.HeadTrackerInvertPitch);
        EXPECT_EQ(0, s.HeadTrackerInvertYaw);
        // Nothing of the setup dialog's changes.
        EXPECT_EQ(before.TowerHeight, s.TowerHeight);
        EXPECT_EQ(before.FlyByDuration, s.FlyByDuration);
    }
}

// One opening, with the readout read twice: before a pose has come and after one has. Both texts
// are taken inside the script, since the second depends on what happens while the dialog is open.
TEST(HeadTrackerDialog, CentreTakesTheNewestPoseAndTheReadoutFollowsTheTracker)
{
    TrackerFixture f;
    f.m.settings.HeadTrackerOn = 1;
    f.Listening(4242);
    std::string opened, ticked;
    f.Script([&](SimDialog& d) {
        opened = d.controls.texts[IDC_TRACKER_READOUT];
        // The frames go on while the dialog is open: a pose arrives.
        f.Received(TrackerPose{1.5, -3, 8, -40, -12, -6}, 0.25);
        // Runs the dialog's timer, which writes the readout anew. The pose has to be in place
        // before it, and the text read after it.
        d.Tick();
        ticked = d.controls.texts[IDC_TRACKER_READOUT];
        d.Press(IDC_TRACKER_CENTRE);
        d.Press(IDC_CANCEL);
    });
    EXPECT_EQ(0, f.Open());
    EXPECT_EQ("Listening on UDP port 4242: no pose received yet.", opened);
    // Values have one decimal, so -3 reads "-3.0" and an age of 0.25 s reads "0.2".
    EXPECT_EQ("Position: x 1.5  y -3.0  z 8.0 cm\nAngles: yaw -40.0  pitch -12.0  roll -6.0 degrees\n"
              "Received 0.2 s ago on UDP port 4242.",
              ticked);
    EXPECT_EQ(-40.0, f.m.headTracker.centre.yaw) << "Centre acts at once, whatever ends the dialog";
    EXPECT_EQ(8.0, f.m.headTracker.centre.z);
}

TEST(HeadTrackerDialog, ReadoutSaysWhyThereIsNoPose)
{
    Settings s{};
    SetDefaultSettings(s);
    // Stays zeroed throughout, neither listening nor holding a pose, so the messages differ
    // through the settings alone: first the tracker off, then on with two port numbers.
    HeadTrackerState t{};
    EXPECT_EQ("Off: nothing received.", Readout(s, t));
    s.HeadTrackerOn = 1;
    s.HeadTrackerPort = 4300;
    EXPECT_EQ("Not listening: UDP port 4300 may be taken by another program.", Readout(s, t));
    s.HeadTrackerPort = 99999;  // no port has that number: the default one is tried
    EXPECT_EQ("Not listening: UDP port 4242 may be taken by another program.", Readout(s, t));
    // Room for seven characters and the terminating null: a longer message is cut to fit and still
    // ends properly.
    char small[8];
    TrackerReadout(s, t, small, sizeof small);
    EXPECT_EQ(7u, std::strlen(small));
}

TEST(HeadTrackerDialog, OpensFromTheSetupDialogWhoseOwnOkLeavesItsSettings)
{
    TrackerFixture f;
    // The press runs the tracker dialog's script to its end before it returns, so the setup
    // dialog's OK comes after port 7000 has been stored. That OK must not write back the port it
    // found when it opened.
    f.Script([](SimDialog& d) {
        d.Press(IDC_SETUP_HEAD_TRACKER);
        d.Press(IDC_OK);
    });
    f.Script([](SimDialog& d) {
        d.Type(IDC_TRACKER_PORT, "7000");
        d.Press(IDC_OK);
    });
    EXPECT_EQ(1, SetupDialog(f.host.dialogs, kMain, kMain, f.m.settings, f.m.padlock, f.m.headTracker, f.m.log));
    ASSERT_EQ(2u, f.host.dialogs.openings.size());
    EXPECT_EQ(IDD_SETUP, f.host.dialogs.openings[0].templateId);
    EXPECT_EQ(IDD_TRACKER, f.host.dialogs.openings[1].templateId);
    EXPECT_EQ(f.host.dialogs.openings[0].shown.window, f.host.dialogs.openings[1].owner) << "owned by the setup dialog";
    EXPECT_EQ(7000, f.m.settings.HeadTrackerPort);
}
