#include "settings/SettingsTable.h"

// The checks of the settings table, made once when this file compiles.
namespace orbisight {

namespace {

// The number of fields of an aggregate of plain fields: the most initialisers
// its braces take.
struct AnyField {
    template <class T>
    constexpr operator T() const;  // never called: only the braces' form is asked about
};

template <class T, class... Fields>
constexpr int FieldCount()
{
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return FieldCount<T, Fields..., AnyField>();
    } else {
        return static_cast<int>(sizeof...(Fields));
    }
}

constexpr bool EveryFieldOnce()
{
    for (int i = 0; i < kSettingRowCount; ++i) {
        for (int j = i + 1; j < kSettingRowCount; ++j) {
            const SettingRow& a = kSettingRows[i];
            const SettingRow& b = kSettingRows[j];
            if (a.isInteger && b.isInteger && a.integer == b.integer) return false;
            if (!a.isInteger && !b.isInteger && a.decimal == b.decimal) return false;
        }
    }
    return true;
}

constexpr bool SavedRowsFirst()
{
    for (int i = 0; i < kSettingRowCount; ++i) {
        if ((kSettingRows[i].stored == Stored::kYes) != (i < kSavedSettingCount)) return false;
    }
    return true;
}

}  // namespace

// A field added to Settings without its row, or a row named twice, stops the build here.
static_assert(FieldCount<Settings>() == kSettingRowCount, "every field of Settings needs its row");
static_assert(EveryFieldOnce(), "a field of Settings has two rows");
static_assert(SavedRowsFirst(), "the saved rows come first");

}  // namespace orbisight
