#pragma once
// The head tracker's own dialog: on or off, the port, poses from the network,
// how much of each axis the head takes and which way, a Centre button, and the
// last pose received with how long ago it came.
#include <cstdint>

#include "ports/Dialogs.h"
#include "ports/Platform.h"

namespace orbisight {

struct Settings;
struct HeadTrackerState;

// Modal; 1 after OK (the settings stored), 0 after Cancel. Centre makes the
// newest pose the one that looks ahead at once, however the dialog then ends.
// The frames go on while it is open, so the readout follows the tracker.
int HeadTrackerDialog(Dialogs& dialogs, WindowHandle owner, WindowHandle hostMainWindow, Settings& settings,
                      HeadTrackerState& tracker);

// The readout: the last pose received and how long ago, or why there is none.
// Cut to size - 1 characters.
void TrackerReadout(const Settings& settings, const HeadTrackerState& tracker, char* text, std::uint32_t size);

// How often the open dialog refreshes its readout.
constexpr std::uint32_t kTrackerReadoutMilliseconds = 250;

}  // namespace orbisight
