/*
 * Runs the modal dialog that edits the head tracker's settings and shows the pose coming in.
 * Opening it fills the controls from the settings and writes the readout; each tick writes the
 * readout again from the live tracker state, and OK stores the controls before the dialog ends.
 * The handler holds references, so the settings and the tracker state must outlive the run.
 */
#include "ui/HeadTrackerDialog.h"

#include <cstdio>

#include "settings/SettingsTable.h"
#include "tracker/HeadTracker.h"
#include "ui/DialogNotice.h"
#include "ui/Resources.h"
#include "ui/SetupDialog.h"

namespace orbisight {

namespace {

class TrackerHandler final : public DialogHandler {
public:
    TrackerHandler(Dialogs& dialogs, WindowHandle hostMainWindow, Settings& settings, HeadTrackerState& tracker)
        : dialogs_(dialogs), hostMainWindow_(hostMainWindow), settings_(settings), tracker_(tracker)
    {
    }

    std::uint32_t TickMilliseconds() const override { return kTrackerReadoutMilliseconds; }

    void Open(DialogControls& c) override
    {
        NotifyHostOfDialog(dialogs_, hostMainWindow_);
        ShowSettings(c, settings_, SettingsDialog::kHeadTracker);
        ShowReadout(c);
    }

    void Tick(DialogControls& c) override { ShowReadout(c); }

    void Command(DialogControls& c, int id) override
    {
        switch (id) {
        case IDC_OK:
            StoreSettings(c, settings_, SettingsDialog::kHeadTracker);
            c.EndDialog(1);
            break;
        case IDC_CANCEL: c.EndDialog(0); break;
        case IDC_TRACKER_CENTRE:
            CentreHeadTracker(tracker_);
            ShowReadout(c);
            break;
        default: break;
        }
    }

private:
    void ShowReadout(DialogControls& c)
    {
        char text[256];
        // Reads the stored settings, not the controls: ticking a box changes nothing here before
        // OK stores it.
        TrackerReadout(settings_, tracker_, text, sizeof text);
        c.SetText(IDC_TRACKER_READOUT, text);
    }

    Dialogs& dialogs_;
    WindowHandle hostMainWindow_;
    Settings& settings_;
    HeadTrackerState& tracker_;
};

}  // namespace

// The first reason that holds is the one shown: off, then not listening, then no pose yet. The
// pose and its age are read only once havePose is set.
void TrackerReadout(const Settings& s, const HeadTrackerState& t, char* text, std::uint32_t size)
{
    // With no room even for the terminating null, text is left untouched.
    if (size == 0) return;
    if (s.HeadTrackerOn == 0) {
        std::snprintf(text, size, "Off: nothing received.");
    } else if (t.listening == 0) {
        // No port is open in this case, so the number comes from the settings; the cases below
        // name the port in use, kept in the tracker state.
        std::snprintf(text, size, "Not listening: UDP port %u may be taken by another program.",
                      static_cast<unsigned>(PortOf(s)));
    } else if (t.havePose == 0) {
        std::snprintf(text, size, "Listening on UDP port %u: no pose received yet.",
                      static_cast<unsigned>(t.listeningPort));
    } else {
        const TrackerPose& p = t.pose;
        std::snprintf(text, size,
                      "Position: x %.1f  y %.1f  z %.1f cm\n"
                      "Angles: yaw %.1f  pitch %.1f  roll %.1f degrees\n"
                      "Received %.1f s ago on UDP port %u%s.",
                      p.x, p.y, p.z, p.yaw, p.pitch, p.roll, t.poseAge, static_cast<unsigned>(t.listeningPort),
                      s.HeadTrackerFilterOn != 0 ? ", filtered" : "");
    }
}

int HeadTrackerDialog(Dialogs& dialogs, WindowHandle owner, WindowHandle hostMainWindow, Settings& settings,
                      HeadTrackerState& tracker)
{
    TrackerHandler handler(dialogs, hostMainWindow, settings, tracker);
    // A result of Run other than 1 counts as Cancel, so the caller sees only 1 or 0.
    return dialogs.Run(IDD_TRACKER, owner, handler) == 1 ? 1 : 0;
}

}  // namespace orbisight
