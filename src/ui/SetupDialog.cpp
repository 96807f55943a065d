#include "ui/SetupDialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cameras/Padlock.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "settings/SetupPages.h"
#include "ui/DialogNotice.h"
#include "ui/HeadTrackerDialog.h"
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

void ShowDecimal(DialogControls& c, int id, int places, double value)
{
    // "%.0f" of a huge value is hundreds of digits: the buffer holds any double.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", places, value);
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

// A number written with an exponent can overflow to infinity; such text is not
// a number the module can work with, and counts as none.
double ReadDecimal(DialogControls& c, int id)
{
    const double v = ParseDecimal(ReadText(c, id).text);
    return std::isfinite(v) ? v : 0.0;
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

bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; }

// Collects one part of an angle text from p up to the stop byte, a blank or
// the end, keeping at most kAnglePartLimit characters; returns where the scan
// goes on (past the stop byte, at the blank). A blank ends a part as the sign
// does: "N47 27.84" is 47 degrees and 27.84 minutes, as a keyboard without a
// degree key types them.
const char* CollectPart(const char* p, unsigned char stop, char* part)
{
    std::uint32_t n = 0;
    while (*p != '\0' && static_cast<unsigned char>(*p) != stop && !IsBlank(*p)) {
        if (n < kAnglePartLimit) part[n++] = *p;
        ++p;
    }
    part[n] = '\0';
    if (*p != '\0' && !IsBlank(*p)) ++p;  // the stop byte itself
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

double ParseAngle(const char* text)
{
    const double angle = ParseAngleDegrees(text) * kDegreesToRadians;
    return std::isfinite(angle) ? angle : 0.0;
}

double ParseAngleDegrees(const char* text)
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
        } else if (IsBlank(ch)) {
            ++p;
        } else if (!degreesComplete) {
            p = CollectPart(p, kDegreeSign, degrees);
            degreesComplete = true;
        } else {
            // A second minutes part replaces the first: only one is meant.
            p = CollectPart(p, '\'', minutes);
        }
    }
    const double angle = (ParseDecimal(degrees) + ParseDecimal(minutes) / 60.0) * sign;
    return std::isfinite(angle) ? angle : 0.0;
}

namespace {

void ShowSetting(DialogControls& c, const SettingRow& row, const Settings& s)
{
    const SetupField& f = row.setup;
    const double value = row.isInteger ? s.*row.integer : s.*row.decimal;
    switch (f.form) {
    case SetupForm::kNone: return;
    case SetupForm::kEdit:
        if (row.isInteger) {
            ShowInteger(c, f.control, s.*row.integer);
        } else {
            ShowDecimal(c, f.control, f.places, s.*row.decimal);
        }
        return;
    case SetupForm::kCheck: c.SetChecked(f.control, value != 0); return;
    case SetupForm::kChoice:
        for (int n = 0; n < f.places; ++n) c.SetChecked(f.control + n, value == n);
        return;
    }
}

void StoreInteger(DialogControls& c, const SettingRow& row, Settings& s)
{
    const SetupField& f = row.setup;
    std::int32_t& field = s.*row.integer;
    switch (f.form) {
    case SetupForm::kNone: return;
    case SetupForm::kEdit: field = static_cast<std::int32_t>(HeldToRange(row, ReadInteger(c, f.control))); return;
    case SetupForm::kCheck: field = ReadCheck(c, f.control); return;
    case SetupForm::kChoice:
        // The first button checked gives the value; none checked keeps it.
        for (int n = 0; n < f.places; ++n) {
            if (c.IsChecked(f.control + n)) {
                field = n;
                return;
            }
        }
        return;
    }
}

void StoreDecimal(DialogControls& c, const SettingRow& row, Settings& s)
{
    const SetupField& f = row.setup;
    if (f.form != SetupForm::kEdit) return;
    s.*row.decimal = HeldToRange(row, ReadDecimal(c, f.control));
}

}  // namespace

void ShowSettings(DialogControls& c, const Settings& s, SettingsDialog dialog)
{
    for (const SettingRow& row : kSettingRows) {
        if (row.setup.dialog == dialog) ShowSetting(c, row, s);
    }
}

void StoreSettings(DialogControls& c, Settings& s, SettingsDialog dialog)
{
    for (const SettingRow& row : kSettingRows) {
        if (row.setup.dialog != dialog) continue;
        if (row.isInteger) {
            StoreInteger(c, row, s);
        } else {
            StoreDecimal(c, row, s);
        }
    }
}

void FillSetupDialog(DialogControls& c, const Settings& s, const GeoPosition& lookAt)
{
    ShowSettings(c, s, SettingsDialog::kSetup);
    char angle[400];
    FormatLatitude(lookAt.latitude, angle, sizeof angle);
    c.SetText(IDC_LOOKAT_LATITUDE, angle);
    FormatLongitude(lookAt.longitude, angle, sizeof angle);
    c.SetText(IDC_LOOKAT_LONGITUDE, angle);
    ShowDecimal(c, IDC_LOOKAT_ALTITUDE, 0, lookAt.altitudeFeet);
}

const char* RefusedPadlockPoint(DialogControls& c)
{
    // A rounding error's worth past the pole or the date line is the pole or the line.
    constexpr double kLeeway = 1e-9;
    if (!(std::fabs(ParseAngleDegrees(ReadText(c, IDC_LOOKAT_LATITUDE).text)) <= 90.0 + kLeeway)) {
        return kLatitudeRefused;
    }
    if (!(std::fabs(ParseAngleDegrees(ReadText(c, IDC_LOOKAT_LONGITUDE).text)) <= 180.0 + kLeeway)) {
        return kLongitudeRefused;
    }
    return nullptr;
}

void StoreSetupDialog(DialogControls& c, Settings& s, GeoPosition& lookAt)
{
    StoreSettings(c, s, SettingsDialog::kSetup);
    lookAt.latitude = ParseAngle(ReadText(c, IDC_LOOKAT_LATITUDE).text);
    lookAt.longitude = ParseAngle(ReadText(c, IDC_LOOKAT_LONGITUDE).text);
    lookAt.altitudeFeet = ReadDecimal(c, IDC_LOOKAT_ALTITUDE);
}

void AddSetupPages(DialogControls& c)
{
    for (int n = 0; n < kSetupPageCount; ++n) c.AddTab(IDC_SETUP_PAGES, n, kSetupPageTitles[n]);
    ShowSetupPage(c, 0);
}

void ShowSetupPage(DialogControls& c, int page)
{
    if (page < 0 || page >= kSetupPageCount) page = 0;
    c.SelectTab(IDC_SETUP_PAGES, page);
    // Hidden first, so that no two pages' controls show together even for a moment.
    for (const SetupControlPage& p : kSetupControlPages) {
        if (static_cast<int>(p.page) != page) c.ShowControls(p.control, false);
    }
    for (const SetupControlPage& p : kSetupControlPages) {
        if (static_cast<int>(p.page) == page) c.ShowControls(p.control, true);
    }
}

void StepSetupPage(DialogControls& c, int step)
{
    const int page = c.SelectedTab(IDC_SETUP_PAGES);
    const int from = page < 0 || page >= kSetupPageCount ? 0 : page;
    ShowSetupPage(c, ((from + step) % kSetupPageCount + kSetupPageCount) % kSetupPageCount);
    // The focus may have been on a control now hidden: the tabs take it, and
    // Tab goes on into the page shown.
    c.Focus(IDC_SETUP_PAGES);
}

namespace {

class SetupHandler final : public DialogHandler {
public:
    SetupHandler(Dialogs& dialogs, WindowHandle hostMainWindow, Settings& settings, GeoPosition& lookAt,
                 HeadTrackerState& tracker, ModuleLog& log)
        : dialogs_(dialogs),
          hostMainWindow_(hostMainWindow),
          settings_(settings),
          lookAt_(lookAt),
          tracker_(tracker),
          log_(log)
    {
    }

    void Open(DialogControls& c) override
    {
        NotifyHostOfDialog(dialogs_, hostMainWindow_);
        FillSetupDialog(c, settings_, lookAt_);
        AddSetupPages(c);
        NoticeUnsavedChanges(dialogs_, c.Window(), log_);
    }

    void Command(DialogControls& c, int id) override
    {
        if (id == IDC_OK) {
            // A point off the earth is no place to look at: the user is told
            // which field, and the dialog stays open, nothing stored, to put it right.
            // The field is shown, on its page, before the notice names it,
            // and has the focus to be typed over once the notice is closed.
            if (const char* refused = RefusedPadlockPoint(c)) {
                const int field = refused == kLatitudeRefused ? IDC_LOOKAT_LATITUDE : IDC_LOOKAT_LONGITUDE;
                ShowSetupPage(c, SetupPageOf(field));
                c.Focus(field);
                dialogs_.ShowNotice(c.Window(), refused);
                return;
            }
            StoreSetupDialog(c, settings_, lookAt_);
            c.EndDialog(IDC_OK);
        } else if (id == IDC_CANCEL) {
            c.EndDialog(0);
        } else if (id == IDC_SETUP_HEAD_TRACKER) {
            // The tracker's settings are its dialog's alone: this one's OK or
            // Cancel leaves what that one stored.
            HeadTrackerDialog(dialogs_, c.Window(), hostMainWindow_, settings_, tracker_);
        }
    }

    bool HasPages() const override { return true; }
    void TabSelected(DialogControls& c, int id) override
    {
        if (id == IDC_SETUP_PAGES) ShowSetupPage(c, c.SelectedTab(IDC_SETUP_PAGES));
    }
    void StepPage(DialogControls& c, int step) override { StepSetupPage(c, step); }

private:
    Dialogs& dialogs_;
    WindowHandle hostMainWindow_;
    Settings& settings_;
    GeoPosition& lookAt_;
    HeadTrackerState& tracker_;
    ModuleLog& log_;
};

}  // namespace

int SetupDialog(Dialogs& dialogs, WindowHandle owner, WindowHandle hostMainWindow, Settings& settings,
                PadlockState& padlock, HeadTrackerState& tracker, ModuleLog& log)
{
    SetupHandler handler(dialogs, hostMainWindow, settings, padlock.LookAtPoint, tracker, log);
    return dialogs.Run(IDD_SETUP, owner, handler);
}

}  // namespace orbisight
