/*
 * Moves the numeric options and the padlock point between the settings and the controls of a modal
 * dialog. SetupDialog runs a SetupHandler, whose Open fills the controls and whose Command stores
 * them on OK; Cancel ends the dialog without storing. FillSetupDialog and StoreSetupDialog mirror
 * each other control by control, so a new option needs a line in both, with matching units. Typed
 * text passes through the Read helpers, which bound its length and turn decimals that are not
 * finite into 0.
 */
#include "ui/SetupDialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cameras/Padlock.h"
#include "settings/Settings.h"
#include "ui/DialogNotice.h"
#include "ui/Resources.h"

namespace orbisight {

namespace {

// Unsigned, because a plain char holding this byte is negative where char is signed; CollectPart
// casts the text to match.
constexpr unsigned char kDegreeSign = 0xB0;  // code page 1252
// Longitudes beyond this many degrees are first reduced exactly, so that no
// typed-in value can keep the wrap to (-180, 180] busy for long.
constexpr double kLongitudeReduceAbove = 720.0;

void ShowInteger(DialogControls& c, int id, std::int32_t value)
{
    // Any 32-bit value fits: -2147483648 takes 11 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    c.SetText(id, text);
}

void ShowDecimal(DialogControls& c, int id, const char* format, double value)
{
    // "%.0f" of a huge value is hundreds of digits: the buffer holds any double.
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    c.SetText(id, text);
}

// Returned by value, so the text lives until the end of the expression that parses it, as in
// ParseInteger(ReadText(c, id).text).
struct EditText {
    char text[kSetupTextLimit + 1];
};

EditText ReadText(DialogControls& c, int id)
{
    EditText e{};
    c.GetText(id, e.text, sizeof e.text);
    // Ends the text inside the buffer however GetText filled it.
    e.text[kSetupTextLimit] = '\0';
    return e;
}

std::int32_t ReadInteger(DialogControls& c, int id) { return ParseInteger(ReadText(c, id).text); }

// Drops the sign of a typed distance or angle: -250 is stored as 250.
std::int32_t ReadMagnitude(DialogControls& c, int id)
{
    const std::int32_t v = ReadInteger(c, id);
    // The most negative integer has no positive twin; it stands for the largest.
    if (v == INT_MIN) return INT_MAX;
    return v < 0 ? -v : v;
}

// A number written with an exponent can overflow to infinity; such text is not
// a number the module can work with, and counts as none.
double ReadDecimal(DialogControls& c, int id)
{
    const double v = ParseDecimal(ReadText(c, id).text);
    return std::isfinite(v) ? v : 0.0;
}

// With limits 0 and 2, -1 gives 0 and 3.5 gives 2. The first test is negated because every
// comparison with NaN is false, so a plain value < low would let NaN through.
double Limit(double value, double low, double high)
{
    if (!(value >= low)) return low;  // also text that was not a number
    return value > high ? high : value;
}

std::int32_t ReadCheck(DialogControls& c, int id) { return c.IsChecked(id) ? 1 : 0; }

// The sign goes into the letter and both numbers are printed without it. For 47.5 the whole part
// is 47 and the fraction 0.5 gives 30.00 minutes; -122.25 gives the negative letter, 122 and
// 15.00.
void FormatDegreesMinutes(double degrees, const char* positive, const char* negative, char* text,
                          std::uint32_t size)
{
    if (size == 0) return;
    double whole = std::trunc(degrees);
    const double fraction = degrees - whole;
    char minutes[400];
    std::snprintf(minutes, sizeof minutes, "%.2f", std::fabs(fraction * 60.0));
    // The conversion constants multiply to a little less than one, so a whole
    // number of degrees comes back a hair short and its minutes round up to a
    // full 60: show the next degree instead.
    if (std::strcmp(minutes, "60.00") == 0) {
        // Steps away from zero on both sides: -46.99999 has whole -46 and minutes 60.00, and
        // becomes -47 with 0.00.
        whole += degrees < 0 ? -1.0 : 1.0;
        std::snprintf(minutes, sizeof minutes, "0.00");
    }
    std::snprintf(text, size, "%s%.0f\xB0%s'", degrees < 0 ? negative : positive, std::fabs(whole), minutes);
}

// Collects one part of an angle text from p up to the stop byte or the end,
// keeping at most kAnglePartLimit characters; returns where the scan goes on.
const char* CollectPart(const char* p, unsigned char stop, char* part)
{
    std::uint32_t n = 0;
    while (*p != '\0' && static_cast<unsigned char>(*p) != stop) {
        // Characters past the limit are dropped but still consumed, so the scan stays in step with
        // the text. The part buffer needs kAnglePartLimit + 1 bytes.
        if (n < kAnglePartLimit) part[n++] = *p;
        ++p;
    }
    part[n] = '\0';
    // At the end of the text p stays on the terminator, which is what stops the loop in
    // ParseAngle.
    if (*p != '\0') ++p;  // the stop byte itself
    return p;
}

}  // namespace

void FormatLatitude(double radians, char* text, std::uint32_t size)
{
    FormatDegreesMinutes(radians * kRadiansToDegrees, "N", "S", text, size);
}

void FormatLongitude(double radians, char* text, std::uint32_t size)
{
    double degrees = radians * kRadiansToDegrees;
    // fmod keeps the sign and leaves less than a full turn: 1000 becomes 280, which then wraps to
    // -80.
    if (std::fabs(degrees) > kLongitudeReduceAbove) degrees = std::fmod(degrees, 360.0);
    // Infinity has become NaN in fmod; a value that is not finite has no place in the range and
    // goes to the formatting unwrapped.
    if (std::isfinite(degrees)) degrees = WrapDegrees180(degrees);
    FormatDegreesMinutes(degrees, "E", "W", text, size);
}

// Scans the text once: the first run of other characters is the degrees, up to the degree sign,
// and a later run is the minutes, up to the apostrophe. Letters are recognised only between these
// parts. S, 33 degrees and 30 minutes give -(33 + 30 / 60) = -33.5 degrees, returned in radians.
double ParseAngle(const char* text)
{
    double sign = 1.0;
    char degrees[kAnglePartLimit + 1] = {};
    char minutes[kAnglePartLimit + 1] = {};
    bool degreesComplete = false;
    const char* p = text;
    while (*p != '\0') {
        const char ch = *p;
        if (ch == 'N' || ch == 'E') {
            sign = 1.0;
            ++p;
        } else if (ch == 'S' || ch == 'W') {
            sign = -1.0;
            ++p;
        } else if (ch == ' ') {
            ++p;
            while (*p != '\0' && static_cast<unsigned char>(*p) <= 32) ++p;
        } else if (!degreesComplete) {
            // At least one byte is consumed even when the stop byte comes first and the part stays
            // empty, so the loop always moves on.
            p = CollectPart(p, kDegreeSign, degrees);
            degreesComplete = true;
        } else {
            // A second minutes part replaces the first: only one is meant.
            p = CollectPart(p, '\'', minutes);
        }
    }
    // The sign multiplies the sum, so minutes add to the size of the angle in the south and west
    // too.
    const double angle = (ParseDecimal(degrees) + ParseDecimal(minutes) / 60.0) * kDegreesToRadians * sign;
    // Fifteen characters are enough for an exponent that overflows to infinity.
    return std::isfinite(angle) ? angle : 0.0;
}

void FillSetupDialog(DialogControls& c, const Settings& s, const GeoPosition& lookAt)
{
    ShowInteger(c, IDC_FLYBY_DURATION, s.FlyByDuration);
    ShowInteger(c, IDC_FLYBY_REL_ALTITUDE, s.FlyByRelAltitude);
    ShowInteger(c, IDC_FLYBY_MIN_DISTANCE, s.FlyByMinDistance);
    ShowInteger(c, IDC_FLYBY_ANGLE, s.FlyByAngle);
    // A placement outside 0 to 2 clears all three buttons; storing with none of them checked keeps
    // the old value.
    c.SetChecked(IDC_PLACEMENT_RIGHT, s.FlyByCameraPlacement == 0);
    c.SetChecked(IDC_PLACEMENT_LEFT, s.FlyByCameraPlacement == 1);
    c.SetChecked(IDC_PLACEMENT_RANDOM, s.FlyByCameraPlacement == 2);
    c.SetChecked(IDC_FLYBY_TRAVELLING, s.FlyByTravelling != 0);
    ShowDecimal(c, IDC_APPROACH_Y, "%.0f", s.ApproachViewY);
    ShowDecimal(c, IDC_APPROACH_TRANS_ALT, "%.0f", s.ApproachTransAlt);
    ShowInteger(c, IDC_MAX_TRACKS, s.MaxTracks);
    ShowDecimal(c, IDC_MAX_TRACK_DISTANCE, "%.2f", s.MaxTrackDistance);
    // Held in metres but shown in feet; StoreSetupDialog converts back.
    ShowDecimal(c, IDC_TOWER_HEIGHT, "%.2f", s.TowerHeight * kFeetPerMetre);
    ShowDecimal(c, IDC_VIEW_TURB_RATE, "%.2f", s.ViewTurbRate);
    c.SetChecked(IDC_VIEW_TURB_ON, s.ViewTurbOn != 0);
    ShowDecimal(c, IDC_GROUND_TURB_RATE, "%.2f", s.GroundTurbRate);
    c.SetChecked(IDC_GROUND_TURB_ON, s.GroundTurbOn != 0);
    ShowDecimal(c, IDC_BUFFET_TURB_RATE, "%.2f", s.BuffetTurbRate);
    c.SetChecked(IDC_BUFFET_TURB_ON, s.BuffetTurbOn != 0);
    c.SetChecked(IDC_SMOOTH_VIEW, s.SmoothView != 0);
    c.SetChecked(IDC_GROUND_TURB_SOUND, s.GroundTurbSoundOn != 0);
    c.SetChecked(IDC_VIEW_TURB_SOUND, s.ViewTurbSoundOn != 0);
    ShowDecimal(c, IDC_SPOT_TURB_RATE, "%.2f", s.SpotTurbRate);
    ShowDecimal(c, IDC_RUNNING_SPEED, "%.2f", s.RunningSpeed);
    char angle[400];
    FormatLatitude(lookAt.latitude, angle, sizeof angle);
    c.SetText(IDC_LOOKAT_LATITUDE, angle);
    FormatLongitude(lookAt.longitude, angle, sizeof angle);
    c.SetText(IDC_LOOKAT_LONGITUDE, angle);
    ShowDecimal(c, IDC_LOOKAT_ALTITUDE, "%.0f", lookAt.altitudeFeet);
}

// No input is refused: decimals that overflow become 0 and out-of-range rates move to the nearest
// limit, so OK closes the dialog whatever was typed.
void StoreSetupDialog(DialogControls& c, Settings& s, GeoPosition& lookAt)
{
    s.FlyByDuration = ReadInteger(c, IDC_FLYBY_DURATION);
    s.FlyByRelAltitude = ReadInteger(c, IDC_FLYBY_REL_ALTITUDE);
    s.FlyByMinDistance = ReadMagnitude(c, IDC_FLYBY_MIN_DISTANCE);
    s.FlyByAngle = ReadMagnitude(c, IDC_FLYBY_ANGLE);
    if (c.IsChecked(IDC_PLACEMENT_RIGHT)) {
        s.FlyByCameraPlacement = 0;
    } else if (c.IsChecked(IDC_PLACEMENT_LEFT)) {
        s.FlyByCameraPlacement = 1;
    } else if (c.IsChecked(IDC_PLACEMENT_RANDOM)) {
        s.FlyByCameraPlacement = 2;
    }
    s.FlyByTravelling = ReadCheck(c, IDC_FLYBY_TRAVELLING);
    s.ApproachViewY = ReadDecimal(c, IDC_APPROACH_Y);
    s.ApproachTransAlt = ReadDecimal(c, IDC_APPROACH_TRANS_ALT);
    s.MaxTracks = ReadInteger(c, IDC_MAX_TRACKS);
    s.MaxTrackDistance = ReadDecimal(c, IDC_MAX_TRACK_DISTANCE);
    // The limit comes after the conversion and is therefore in metres: 500 feet is about 152.4
    // metres and is stored as 120.
    s.TowerHeight = Limit(ReadDecimal(c, IDC_TOWER_HEIGHT) * kMetresPerFoot, 0.0, 120.0);
    s.ViewTurbRate = Limit(ReadDecimal(c, IDC_VIEW_TURB_RATE), 0.0, 2.0);
    s.ViewTurbOn = ReadCheck(c, IDC_VIEW_TURB_ON);
    s.GroundTurbRate = Limit(ReadDecimal(c, IDC_GROUND_TURB_RATE), 0.0, 2.0);
    s.GroundTurbOn = ReadCheck(c, IDC_GROUND_TURB_ON);
    s.BuffetTurbRate = Limit(ReadDecimal(c, IDC_BUFFET_TURB_RATE), 0.0, 2.0);
    s.BuffetTurbOn = ReadCheck(c, IDC_BUFFET_TURB_ON);
    s.SmoothView = ReadCheck(c, IDC_SMOOTH_VIEW);
    s.GroundTurbSoundOn = ReadCheck(c, IDC_GROUND_TURB_SOUND);
    s.ViewTurbSoundOn = ReadCheck(c, IDC_VIEW_TURB_SOUND);
    s.SpotTurbRate = Limit(ReadDecimal(c, IDC_SPOT_TURB_RATE), 0.0, 1.0);
    s.RunningSpeed = std::fabs(ReadDecimal(c, IDC_RUNNING_SPEED));
    // The point is parsed from its shown text even when nobody edited it, so it comes back rounded
    // to a hundredth of a minute.
    lookAt.latitude = ParseAngle(ReadText(c, IDC_LOOKAT_LATITUDE).text);
    lookAt.longitude = ParseAngle(ReadText(c, IDC_LOOKAT_LONGITUDE).text);
    lookAt.altitudeFeet = ReadDecimal(c, IDC_LOOKAT_ALTITUDE);
}

namespace {

// Holds only references and a handle. The objects behind them have to outlive the dialog, which
// they do because SetupDialog does not return before Run does.
class SetupHandler final : public DialogHandler {
public:
    SetupHandler(Dialogs& dialogs, WindowHandle hostMainWindow, Settings& settings, GeoPosition& lookAt)
        : dialogs_(dialogs), hostMainWindow_(hostMainWindow), settings_(settings), lookAt_(lookAt) {}

    void Open(DialogControls& c) override
    {
        NotifyHostOfDialog(dialogs_, hostMainWindow_);
        FillSetupDialog(c, settings_, lookAt_);
    }

    void Command(DialogControls& c, int id) override
    {
        if (id == IDC_OK) {
            // The controls are read while the dialog is still up, before EndDialog.
            StoreSetupDialog(c, settings_, lookAt_);
            c.EndDialog(IDC_OK);
        } else if (id == IDC_CANCEL) {
            // Ends with 0 instead of the button's own id 2, so a caller can test the result for
            // zero.
            c.EndDialog(0);
        }
    }

private:
    Dialogs& dialogs_;
    WindowHandle hostMainWindow_;
    Settings& settings_;
    GeoPosition& lookAt_;
};

}  // namespace

int SetupDialog(Dialogs& dialogs, WindowHandle owner, WindowHandle hostMainWindow, Settings& settings,
                PadlockState& padlock)
{
    // Only the look-at point is handed on, so the dialog cannot change the rest of the padlock
    // state.
    SetupHandler handler(dialogs, hostMainWindow, settings, padlock.LookAtPoint);
    return dialogs.Run(IDD_SETUP, owner, handler);
}

}  // namespace orbisight
