#pragma once
// Every field of Settings, one row each: its name, type and default, whether
// the registry keeps it, and how the setup dialog shows and reads it. The
// defaults, the registry store and the setup dialog all walk these rows, so a
// new setting is one field in Settings.h and one row in SettingsTable.cpp (and
// a control in the dialog's template when the user edits it there).
#include <cfloat>
#include <cstdint>

#include "settings/Settings.h"

namespace orbisight {

// How a setting appears in the setup dialog.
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
    // A decimal edit shows the stored value times shownPerStored and stores the
    // typed value times storedPerShown, then keeps it within [low, high].
    double shownPerStored = 1.0;
    double storedPerShown = 1.0;
    double low = -DBL_MAX;
    double high = DBL_MAX;

    constexpr SetupField Places(int n) const { SetupField f = *this; f.places = n; return f; }
    constexpr SetupField Unsigned() const { SetupField f = *this; f.dropSign = true; return f; }
    constexpr SetupField Within(double lowest, double highest) const
    {
        SetupField f = *this;
        f.low = lowest;
        f.high = highest;
        return f;
    }
    constexpr SetupField Shown(double shownPerStoredUnit, double storedPerShownUnit) const
    {
        SetupField f = *this;
        f.shownPerStored = shownPerStoredUnit;
        f.storedPerShown = storedPerShownUnit;
        return f;
    }
};

constexpr SetupField Edit(int control) { return SetupField{SetupForm::kEdit, control}; }
constexpr SetupField Check(int control) { return SetupField{SetupForm::kCheck, control}; }
constexpr SetupField Choice(int firstControl, int buttons)
{
    return SetupField{SetupForm::kChoice, firstControl, buttons};
}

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

// The saved rows come first, in the order the registry is read and written:
// the thirty of old, then the head tracker's fifteen; the switches that
// start off in every run follow.
constexpr int kSettingRowCount = 50;
constexpr int kSavedSettingCount = 45;
extern const SettingRow kSettingRows[kSettingRowCount];

}  // namespace orbisight
