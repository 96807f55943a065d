#pragma once
// The setup dialog: the numeric options and the padlock point.
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/Dialogs.h"
#include "ports/Platform.h"

namespace orbisight {

struct Settings;
struct PadlockState;
struct HeadTrackerState;
struct ModuleLog;
enum class SettingsDialog : std::uint8_t;

// Modal; returns the dialog's end code once it is closed (1 after OK, 0 after
// Cancel). OK stores the fields into the settings and the padlock point. Its
// "Head tracker..." button opens the head tracker dialog over it. Where the
// log says changes cannot be saved, the first opening of a session says so.
int SetupDialog(Dialogs& dialogs, WindowHandle owner, WindowHandle hostMainWindow, Settings& settings,
                PadlockState& padlock, HeadTrackerState& tracker, ModuleLog& log);

// The settings table's rows of one dialog: shown in their display form, and
// read back and stored (on OK).
void ShowSettings(DialogControls& controls, const Settings& settings, SettingsDialog dialog);
void StoreSettings(DialogControls& controls, Settings& settings, SettingsDialog dialog);

// Every control shown in its display form: the settings in their table's
// order (settings/SettingsTable.h), then the padlock point.
void FillSetupDialog(DialogControls& controls, const Settings& settings, const GeoPosition& lookAtPoint);
// Every control read back and stored (on OK).
void StoreSetupDialog(DialogControls& controls, Settings& settings, GeoPosition& lookAtPoint);

// Degrees and minutes of an angle in radians, such as N47°30.00' (the degree
// sign is byte 0xB0 of code page 1252). The longitude is first brought into
// (-180, 180]. Cut to size - 1 characters.
void FormatLatitude(double radians, char* text, std::uint32_t size);
void FormatLongitude(double radians, char* text, std::uint32_t size);
// The angle in radians of such a text (also plain degrees, with a letter
// before or after, and degrees and minutes apart: "N47 27.84", "47 27.84 N").
double ParseAngle(const char* text);
// The same in degrees, not held to any range.
double ParseAngleDegrees(const char* text);

// What OK says of a padlock point off the earth, the field named; nullptr
// while both fields are within range. The dialog then stays open.
constexpr char kLatitudeRefused[] =
    "Latitude: beyond 90 degrees north or south. Type degrees and minutes, such as N47 27.84 or N47\xB0" "27.84', "
    "or degrees alone, such as 47.464.";
constexpr char kLongitudeRefused[] =
    "Longitude: beyond 180 degrees east or west. Type degrees and minutes, such as W122 18.48 or W122\xB0" "18.48', "
    "or degrees alone, such as -122.308.";
const char* RefusedPadlockPoint(DialogControls& controls);

// The pages: the tabs added and the first page shown (on opening); one page
// shown, every other page's controls hidden and their values kept; the page
// step pages on (Ctrl+Tab: 1) or back (-1), round the ends.
void AddSetupPages(DialogControls& controls);
void ShowSetupPage(DialogControls& controls, int page);
void StepSetupPage(DialogControls& controls, int step);

// The longest edit text read back, and the longest degrees or minutes part of an angle.
constexpr std::uint32_t kSetupTextLimit = 127;
constexpr std::uint32_t kAnglePartLimit = 15;

}  // namespace orbisight
