#include "settings/SettingsTable.h"

#include "math/VectorMath.h"
#include "settings/SetupControls.h"

namespace orbisight {

namespace {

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

}  // namespace

// The field's own name is its row's and its registry value's name.
#define ORBI_INT(field, ...) Integer(#field, &Settings::field, __VA_ARGS__)
#define ORBI_DEC(field, ...) Decimal(#field, &Settings::field, __VA_ARGS__)

constexpr SettingRow kSettingRows[kSettingRowCount] = {
    // The thirty of old, in the order the registry is read and written.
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
    // Metres, shown and typed in feet; the limit is in metres.
    ORBI_DEC(TowerHeight, 100.0, kSaved,
             Edit(IDC_TOWER_HEIGHT).Places(2).Shown(kFeetPerMetre, kMetresPerFoot).Within(0.0, 120.0)),
    ORBI_INT(GroundTurbSoundOn, 0, kSaved, Check(IDC_GROUND_TURB_SOUND)),
    ORBI_INT(ViewTurbSoundOn, 0, kSaved, Check(IDC_VIEW_TURB_SOUND)),

    // The head tracker's, read and written after the thirty.
    ORBI_INT(HeadTrackerOn, 0, kSaved),
    ORBI_INT(HeadTrackerPort, 4242, kSaved),
    ORBI_INT(HeadTrackerFromNetwork, 0, kSaved),
    ORBI_DEC(HeadTrackerScaleX, 1.0, kSaved),
    ORBI_DEC(HeadTrackerScaleY, 1.0, kSaved),
    ORBI_DEC(HeadTrackerScaleZ, 1.0, kSaved),
    ORBI_DEC(HeadTrackerScaleYaw, 1.0, kSaved),
    ORBI_DEC(HeadTrackerScalePitch, 1.0, kSaved),
    ORBI_DEC(HeadTrackerScaleRoll, 1.0, kSaved),
    ORBI_INT(HeadTrackerInvertX, 0, kSaved),
    ORBI_INT(HeadTrackerInvertY, 0, kSaved),
    ORBI_INT(HeadTrackerInvertZ, 0, kSaved),
    ORBI_INT(HeadTrackerInvertYaw, 0, kSaved),
    ORBI_INT(HeadTrackerInvertPitch, 0, kSaved),
    ORBI_INT(HeadTrackerInvertRoll, 0, kSaved),

    // Switches that start off in every run.
    ORBI_INT(ExternalViewActive, 0, kNotSaved),
    ORBI_INT(TrafficViewActive, 0, kNotSaved),
    ORBI_INT(TrafficLockActive, 0, kNotSaved),
    ORBI_INT(LookAtViewActive, 0, kNotSaved),
    ORBI_INT(HeadTrackerListening, 0, kNotSaved),  // on, and its port could be opened
};

#undef ORBI_INT
#undef ORBI_DEC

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
