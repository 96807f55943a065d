/*
 * Checks the settings table against a hand-written list and against a simulated registry. The
 * first test loads, saves and loads again through a registry that notes each value name before
 * passing the call on, then compares names, order and saved texts with the list. The second gives
 * every row's field a value, saves them and loads into a fresh Settings: a stored row must come
 * back equal, any other must come back zero.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "simhost/SimHost.h"

using namespace orbisight;
using orbisight::sim::SimRegistry;

namespace {

const std::string kKey = kSettingsKeyPath;

// A registry that keeps the names of the values asked for and written, in order.
class OrderRegistry final : public Registry {
public:
    // The handle filled in is the inner registry's own, so the later calls can pass it on
    // unchanged.
    bool OpenKey(RegistryKey root, const char* path, RegistryKey* key) override { return inner.OpenKey(root, path, key); }
    bool CreateKey(RegistryKey root, const char* path, RegistryKey* key) override
    {
        return inner.CreateKey(root, path, key);
    }
    bool QueryValue(RegistryKey key, const char* name, void* buffer, std::uint32_t* size,
                    std::uint32_t* type) override
    {
        // Noted before the call is passed on, so a name counts as asked for even when the inner
        // registry holds no such value.
        read.push_back(name);
        return inner.QueryValue(key, name, buffer, size, type);
    }
    bool SetStringValue(RegistryKey key, const char* name, const char* text, std::uint32_t size) override
    {
        // Text and number writes go into the same list, which keeps one order across both kinds.
        written.push_back(name);
        return inner.SetStringValue(key, name, text, size);
    }
    bool SetNumberValue(RegistryKey key, const char* name, std::uint32_t type, std::uint64_t number) override
    {
        written.push_back(name);
        return inner.SetNumberValue(key, name, type, number);
    }
    void CloseKey(RegistryKey key) override { inner.CloseKey(key); }

    SimRegistry inner;
    std::vector<std::string> read;
    std::vector<std::string> written;
};

struct Expected {
    const char* name;
    const char* savedText;  // what a default saves as; nullptr for a setting that is not saved
};

// Every setting, the saved ones in the order users' registries hold them.
const Expected kExpected[] = {
    {"FlyByActive", "1"},           {"FlyByDuration", "10"},          {"FlyByRelAltitude", "0"},
    {"FlyByMinDistance", "50"},     {"FlyByAngle", "15"},             {"FlyByCameraPlacement", "0"},
    {"FlyByTravelling", "0"},       {"ApproachActive", "0"},          {"ApproachViewX", "25.000000"},
    {"ApproachViewZ", "0.000000"},  {"ApproachViewY", "10.000000"},   {"ApproachTransAlt", "200.000000"},
    {"InternalViewActive", "0"},    {"EnableWheelZoom", "1"},         {"UseMouseInSpot", "0"},
    {"SmoothView", "1"},            {"ViewTurbRate", "0.600000"},     {"GroundTurbRate", "0.600000"},
    {"BuffetTurbRate", "0.600000"}, {"SpotTurbRate", "0.250000"},     {"RunningSpeed", "5.000000"},
    {"ViewTurbOn", "1"},            {"GroundTurbOn", "1"},            {"BuffetTurbOn", "1"},
    {"SoundOn", "1"},               {"MaxTracks", "50"},              {"MaxTrackDistance", "15.000000"},
    {"TowerHeight", "100.000000"},  {"GroundTurbSoundOn", "0"},       {"ViewTurbSoundOn", "0"},
    {"HeadTrackerOn", "0"},         {"HeadTrackerPort", "4242"},      {"HeadTrackerFromNetwork", "0"},
    {"HeadTrackerScaleX", "1.000000"},     {"HeadTrackerScaleY", "1.000000"},
    {"HeadTrackerScaleZ", "1.000000"},     {"HeadTrackerScaleYaw", "1.000000"},
    {"HeadTrackerScalePitch", "1.000000"}, {"HeadTrackerScaleRoll", "1.000000"},
    {"HeadTrackerInvertX", "0"},    {"HeadTrackerInvertY", "0"},      {"HeadTrackerInvertZ", "0"},
    {"HeadTrackerInvertYaw", "0"},  {"HeadTrackerInvertPitch", "0"},  {"HeadTrackerInvertRoll", "0"},
    {"EffectsAtAnyFrameRate", "1"}, {"GForceOn", "0"},                {"GForceRate", "1.000000"},
    {"TouchdownOn", "0"},           {"ApproachTransitionTime", "3.000000"},
    {"EnableOutsideZoom", "1"},     {"FreeCameraSpeed", "10.000000"}, {"FreeCameraCarried", "0"},
    {"AxisYawRange", "135.000000"}, {"AxisPitchRange", "80.000000"},  {"AxisTurnRate", "90.000000"},
    {"TransitionTime", "0.500000"},   {"RestoreViews", "1"},
    {"HeadTrackerFilterOn", "0"},   {"HeadTrackerMinCutoff", "0.700000"}, {"HeadTrackerBeta", "0.015000"},
    {"HeadTrackerDeadZoneDeg", "0.000000"}, {"HeadTrackerDeadZoneCm", "0.000000"}, {"HeadTrackerCurve", "1.000000"},
    {"LookIntoTurnOn", "0"},        {"LookIntoTurnRate", "1.000000"}, {"LevelHeadOn", "0"},
    {"LevelHeadShare", "100.000000"},
    {"NeckForward", "0.330000"},    {"NeckDown", "0.330000"},         {"CockpitBoxOn", "1"},
    {"CockpitBoxForward", "1.480000"}, {"CockpitBoxBack", "0.160000"}, {"CockpitBoxUp", "0.330000"},
    {"CockpitBoxDown", "0.980000"}, {"CockpitBoxSide", "0.720000"},
    {"ExternalViewActive", nullptr}, {"TrafficViewActive", nullptr},  {"TrafficLockActive", nullptr},
    {"LookAtViewActive", nullptr},  {"FreeCameraActive", nullptr},  {"HeadTrackerListening", nullptr},
};

// Follows the one member pointer that fits the row's kind. An integer becomes a double without
// loss, so both kinds can be compared exactly.
double Value(const Settings& s, const SettingRow& row) { return row.isInteger ? s.*row.integer : s.*row.decimal; }

}  // namespace

TEST(SettingsTable, EveryRowSavesItsDefaultInItsTextFormInTheUsersOrder)
{
    // Must stop the test on a mismatch: the last loop indexes the list by the table's row count
    // and would run past its end if the list were shorter.
    ASSERT_EQ(std::size(kExpected), static_cast<std::size_t>(kSettingRowCount));
    OrderRegistry registry;
    Settings s{};
    LoadSettings(registry, s);  // no key yet: nothing is read, every default stays
    SaveSettings(registry, s);
    registry.read.clear();      // a save asks for each value's stored type first
    LoadSettings(registry, s);  // and now every saved value is

    std::vector<std::string> saved;
    for (const Expected& e : kExpected) {
        if (e.savedText != nullptr) saved.push_back(e.name);
        // An unsaved setting must have no value at all in the registry, which Text reports as
        // "<missing>".
        EXPECT_EQ(e.savedText != nullptr ? e.savedText : "<missing>", registry.inner.Text(kKey, e.name)) << e.name;
    }
    // Comparing whole lists also catches a name asked for twice, or an unsaved setting that is
    // asked for.
    EXPECT_EQ(saved, registry.read);
    // This list was not cleared, so it covers both loads as well as the save: a load that wrote
    // anything would fail here.
    EXPECT_EQ(saved, registry.written);
    // The lists above hold only saved names; this pins the place of the unsaved rows too.
    for (int i = 0; i < kSettingRowCount; ++i) EXPECT_STREQ(kExpected[i].name, kSettingRows[i].name) << i;
}

TEST(SettingsTable, EverySavedRowRoundTripsAndEveryOtherStartsOff)
{
    // Each field a value of its own within its range, none a default, whole
    // for integers and exactly representable in six decimals for decimals
    // (a ranged one a 64th of its range apart from the row before, round again
    // past 63 rows so that it stays in its range).
    Settings changed{};
    // The loop overwrites every field that a row names, so these defaults last only in fields
    // without a row.
    SetDefaultSettings(changed);
    for (int i = 0; i < kSettingRowCount; ++i) {
        const SettingRow& row = kSettingRows[i];
        const bool limited = row.setup.high < DBL_MAX;
        if (row.isInteger) {
            // A row that drops the sign would load a negative number as positive and fail the
            // comparison, so it gets a positive one: FlyByMinDistance, row 3, gets 10. The others
            // get negative numbers, so that the minus sign makes the trip too: FlyByRelAltitude,
            // row 2, gets -9.
            changed.*row.integer = row.setup.dropSign ? i + 7 : -(i + 7);
        } else {
            // The step runs from 1 to 63 of 64, so the value stays strictly between the bounds.
            // GForceRate, row 47 with a range of 0 to 2, gets 2 * 48 / 64 = 1.5; ApproachViewX,
            // row 8 and without an upper limit, gets 8.125. A 64th is 0.015625, which six decimals
            // hold in full.
            changed.*row.decimal = limited ? row.setup.low + (row.setup.high - row.setup.low) * (i % 63 + 1) / 64.0 : i + 0.125;
        }
    }
    SimRegistry registry;
    SaveSettings(registry, changed);
    Settings back{};
    LoadSettings(registry, back);

    for (const SettingRow& row : kSettingRows) {
        const bool saved = row.stored == Stored::kYes;
        if (saved) {
            // Exact equality is meant, for decimals too: the values were chosen to lose nothing as
            // text.
            EXPECT_EQ(Value(changed, row), Value(back, row)) << row.name;
        } else {
            // This row's field was set before the save as well, so zero shows that its value did
            // not travel through the registry.
            EXPECT_EQ(0, Value(back, row)) << row.name;
        }
    }
}
