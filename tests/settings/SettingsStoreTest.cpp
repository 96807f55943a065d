#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsTable.h"
#include "simhost/SimHost.h"

using namespace orbisight;
using orbisight::sim::SimRegistry;

namespace {
const std::string kKey = kSettingsKeyPath;
}

TEST(SettingsStore, EmptyRegistryGivesDefaultsAndShutdownWritesEveryText)
{
    SimRegistry registry;
    Settings s{};
    LoadSettings(registry, s);
    EXPECT_EQ(1, s.FlyByActive);
    EXPECT_EQ(10, s.FlyByDuration);
    EXPECT_EQ(50, s.FlyByMinDistance);
    EXPECT_EQ(15, s.FlyByAngle);
    EXPECT_EQ(0.6, s.ViewTurbRate);
    EXPECT_EQ(0.25, s.SpotTurbRate);
    EXPECT_EQ(100.0, s.TowerHeight);
    EXPECT_EQ(50, s.MaxTracks);
    EXPECT_EQ(1, s.EnableWheelZoom);
    EXPECT_EQ(0, s.InternalViewActive);

    SaveSettings(registry, s);
    ASSERT_EQ(1u, registry.keys.size());
    // The thirty of old, the head tracker's fifteen, the four of the head's
    // motion, the outside cameras' four, the three of the head on joystick axes,
    // the transition time, the restored views, the tracker's six of its filter,
    // the four of the look into the turn and the level horizon, and the eight
    // of the neck and the cockpit's box.
    EXPECT_EQ(76u, registry.keys.begin()->second.size());
    EXPECT_EQ("1", registry.Text(kKey, "EffectsAtAnyFrameRate"));
    EXPECT_EQ("0", registry.Text(kKey, "GForceOn"));
    EXPECT_EQ("1.000000", registry.Text(kKey, "GForceRate"));
    EXPECT_EQ("0", registry.Text(kKey, "TouchdownOn"));
    EXPECT_EQ("0", registry.Text(kKey, "HeadTrackerOn"));
    EXPECT_EQ("4242", registry.Text(kKey, "HeadTrackerPort"));
    EXPECT_EQ("0", registry.Text(kKey, "HeadTrackerFromNetwork"));
    EXPECT_EQ("1.000000", registry.Text(kKey, "HeadTrackerScaleRoll"));
    EXPECT_EQ("0", registry.Text(kKey, "HeadTrackerInvertPitch"));
    EXPECT_EQ("10", registry.Text(kKey, "FlyByDuration"));
    EXPECT_EQ("0.600000", registry.Text(kKey, "ViewTurbRate"));
    EXPECT_EQ("100.000000", registry.Text(kKey, "TowerHeight"));
    EXPECT_EQ("25.000000", registry.Text(kKey, "ApproachViewX"));
    EXPECT_EQ("<missing>", registry.Text(kKey, "ExternalViewActive"));
    EXPECT_EQ("<missing>", registry.Text(kKey, "LookAtViewActive"));
    EXPECT_EQ(0, registry.openKeys);
}

// The same feel at any frame rate is on for a new user, and for one whose
// registry never held it; one who switched it off keeps it off.
TEST(SettingsStore, AnyFrameRateIsOnUnlessSwitchedOff)
{
    struct Case { const char* stored; std::int32_t expected; };
    for (const Case& c : {Case{nullptr, 1}, Case{"0", 0}, Case{"1", 1}}) {
        SimRegistry registry;
        registry.SetText(kKey, "GForceOn", "1");  // a key that holds other values
        if (c.stored != nullptr) registry.SetText(kKey, "EffectsAtAnyFrameRate", c.stored);
        Settings s{};
        LoadSettings(registry, s);
        EXPECT_EQ(c.expected, s.EffectsAtAnyFrameRate) << (c.stored != nullptr ? c.stored : "none stored");
    }
}

TEST(SettingsStore, StoredTextsAreConvertedLikeTheCRuntime)
{
    struct Case { const char* name; const char* text; double expected; };
    const Case cases[] = {
        {"FlyByActive", "2", 2},
        {"FlyByDuration", "  -7xyz", -7},
        {"MaxTracks", "abc", 0},  // not a number: 0, not the default
        {"FlyByAngle", "", 0},
        {"FlyByMinDistance", "+12", 12},
        {"FlyByRelAltitude", "99999999999", 2147483647},
        {"ViewTurbRate", "3.5", 2.0},  // held to the rate's range
        {"ApproachViewY", " 1.25e1junk", 12.5},
        {"BuffetTurbRate", "1e", 1},
        {"SpotTurbRate", ".5", 0.5},
        {"RunningSpeed", "-.", 0},
        {"TowerHeight", "0x10", 0},
        {"MaxTrackDistance", "inf", 0},
    };
    SimRegistry registry;
    for (const Case& c : cases) registry.SetText(kKey, c.name, c.text);
    Settings s{};
    LoadSettings(registry, s);
    for (const Case& c : cases) {
        for (const SettingRow& f : kSettingRows) {
            if (std::string(f.name) != c.name) continue;
            const double got = f.isInteger ? s.*f.integer : s.*f.decimal;
            EXPECT_EQ(c.expected, got) << c.name << " from '" << c.text << "'";
        }
    }
}

TEST(SettingsStore, ValueDataRules)
{
    SimRegistry registry;
    // Exactly fills the read buffer: readable.
    registry.SetBytes(kKey, "FlyByDuration", std::vector<std::uint8_t>(256, '7'));
    // One byte more than the buffer: counts as missing.
    registry.SetBytes(kKey, "FlyByAngle", std::vector<std::uint8_t>(257, '7'));
    // Not a string value: its bytes are read as text, up to the first zero.
    registry.SetBytes(kKey, "MaxTracks", {'4', '2', 0, '9'});
    // No terminating zero: the text ends with the data.
    registry.SetBytes(kKey, "FlyByMinDistance", {'8', '1'});
    // No data at all: an empty text, so 0 rather than the default.
    registry.SetBytes(kKey, "SoundOn", {});
    // A number stored as a number is that number, for integer and decimal settings alike.
    registry.SetDword(kKey, "ViewTurbOn", 0);
    registry.SetDword(kKey, "ApproachTransAlt", 1234567);
    registry.SetDword(kKey, "MaxTrackDistance", 0xFFFFFFFFu);
    // Binary data of four bytes still read as text.
    registry.SetBytes(kKey, "FlyByRelAltitude", {'1', '2', 0, 0}, 3);
    Settings s{};
    LoadSettings(registry, s);
    EXPECT_EQ(2147483647, s.FlyByDuration);
    EXPECT_EQ(15, s.FlyByAngle);
    EXPECT_EQ(42, s.MaxTracks);
    EXPECT_EQ(81, s.FlyByMinDistance);
    EXPECT_EQ(0, s.SoundOn);
    EXPECT_EQ(0, s.ViewTurbOn);
    EXPECT_EQ(1234567.0, s.ApproachTransAlt);
    EXPECT_EQ(4294967295.0, s.MaxTrackDistance);
    EXPECT_EQ(12, s.FlyByRelAltitude);
}

// A tweak tool or a .reg file may store a setting as a number of either
// size: it reads as that number and is written back as a number of its own
// size, as long as the setting is one that size holds; otherwise as text.
TEST(SettingsStore, NumbersStoredAsNumbersAreReadAndWrittenAsNumbers)
{
    SimRegistry registry;
    registry.SetQword(kKey, "HeadTrackerPort", 47610);
    registry.SetQword(kKey, "ApproachTransAlt", 1ull << 40);
    registry.SetQword(kKey, "MaxTracks", 1ull << 40);  // beyond an integer setting: saturates
    registry.SetDword(kKey, "FlyByDuration", 12);
    registry.SetDword(kKey, "FlyByRelAltitude", 20);
    registry.SetDword(kKey, "RunningSpeed", 7);
    registry.SetBytes(kKey, "ApproachViewX", {1, 0, 0, 0}, kRegistryQword);  // too short for its type: text
    Settings s{};
    LoadSettings(registry, s);
    EXPECT_EQ(47610, s.HeadTrackerPort);
    EXPECT_EQ(1099511627776.0, s.ApproachTransAlt);
    EXPECT_EQ(2147483647, s.MaxTracks);
    EXPECT_EQ(12, s.FlyByDuration);
    EXPECT_EQ(7.0, s.RunningSpeed);
    EXPECT_EQ(0.0, s.ApproachViewX);

    s.FlyByRelAltitude = -5;  // no DWORD holds it
    s.RunningSpeed = 7.5;     // nor this
    SaveSettings(registry, s);
    struct Expected {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> bytes;
    };
    const Expected expected[] = {
        {"HeadTrackerPort", kRegistryQword, {0xFA, 0xB9, 0, 0, 0, 0, 0, 0}},
        {"ApproachTransAlt", kRegistryQword, {0, 0, 0, 0, 0, 1, 0, 0}},
        {"MaxTracks", kRegistryQword, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"FlyByDuration", kRegistryDword, {12, 0, 0, 0}},
        {"FlyByRelAltitude", kRegistryString, {'-', '5', 0}},
        {"RunningSpeed", kRegistryString, {'7', '.', '5', '0', '0', '0', '0', '0', 0}},
        {"SoundOn", kRegistryString, {'1', 0}},
    };
    const std::string key = "80000002\\" + std::string(kKey);
    for (const Expected& e : expected) {
        EXPECT_EQ(e.type, registry.Type(kKey, e.name)) << e.name;
        EXPECT_EQ(e.bytes, registry.keys[key][e.name]) << e.name;
    }
    Settings again{};
    LoadSettings(registry, again);
    EXPECT_EQ(47610, again.HeadTrackerPort);
    EXPECT_EQ(-5, again.FlyByRelAltitude);
    EXPECT_EQ(7.5, again.RunningSpeed);
}

TEST(SettingsStore, RefusedRegistryKeepsDefaultsAndSkipsWritesSilently)
{
    SimRegistry registry;
    registry.SetText(kKey, "FlyByDuration", "33");
    registry.refuseOpen = true;
    registry.refuseCreate = true;
    Settings s{};
    LoadSettings(registry, s);
    EXPECT_EQ(10, s.FlyByDuration);
    s.FlyByDuration = 44;
    SaveSettings(registry, s);
    EXPECT_EQ("33", registry.Text(kKey, "FlyByDuration"));
}

TEST(SettingsStore, MissingKeyIsCreatedAtShutdownAndRoundTrips)
{
    SimRegistry registry;
    Settings s{};
    LoadSettings(registry, s);
    s.FlyByActive = -1;
    s.ViewTurbRate = 1.234567;
    s.ApproachViewZ = -3.5;
    SaveSettings(registry, s);
    Settings back{};
    LoadSettings(registry, back);
    EXPECT_EQ(-1, back.FlyByActive);
    EXPECT_EQ(1.234567, back.ViewTurbRate);
    EXPECT_EQ(-3.5, back.ApproachViewZ);
}

// A value is saved as "%f" text, every integer digit included; past about 1e248
// that text would not fit the buffer it is read back into and the setting
// would be lost at the next start. A number beyond the double range would
// become an infinity, saved as "inf" and read back as 0.
TEST(SettingsStore, HugeDecimalsSurviveARestart)
{
    struct Case { const char* name; std::string text; double loaded; bool sixDecimals; };
    const std::string ones(255, '1');  // fills the read buffer; found by fuzzing
    const Case cases[] = {
        {"ApproachTransAlt", "1e300", 1e300, false},
        {"ApproachViewY", "-1e250", -1e250, false},
        {"HeadTrackerScaleX", ones, std::strtod(ones.c_str(), nullptr), false},
        {"MaxTrackDistance", "1e247", 1e247, true},  // its text just fits: still six decimals
        {"ApproachViewX", "1e400", DBL_MAX, false},
        {"ApproachViewZ", "-1e999", -DBL_MAX, false},
    };
    SimRegistry registry;
    for (const Case& c : cases) registry.SetText(kKey, c.name, c.text);
    Settings first{};
    LoadSettings(registry, first);
    SaveSettings(registry, first);
    Settings second{};
    LoadSettings(registry, second);
    for (const Case& c : cases) {
        for (const SettingRow& f : kSettingRows) {
            if (std::string(f.name) != c.name) continue;
            EXPECT_EQ(c.loaded, first.*f.decimal) << c.name;
            EXPECT_EQ(c.loaded, second.*f.decimal) << c.name;
            const std::string saved = registry.Text(kKey, c.name);
            EXPECT_LT(saved.size(), kRegistryReadBufferSize) << c.name;
            EXPECT_EQ(c.sixDecimals, saved.ends_with(".000000")) << c.name << ": " << saved;
        }
    }
}

// A number from the registry, whatever type holds it, takes its setting's
// range as the dialogs do: a rate of 2^64 - 1 would turn rounding noise into
// an eye moving sideways, and one of -1e308 would turn the effect round. Over
// every saved row, numbers beyond its range each way, as text and as the
// largest DWORD and QWORD, load within it, at the bound they passed; a sign
// the dialog drops is dropped.
TEST(SettingsStore, EveryRegistryNumberIsHeldToItsSettingsRange)
{
    struct Way {
        const char* name;
        std::function<void(SimRegistry&, const char*)> put;
        bool above;  // beyond the top (else below the bottom)
    };
    const auto text = [](const char* t) { return [t](SimRegistry& r, const char* n) { r.SetText(kKey, n, t); }; };
    const Way ways[] = {
        {"text 1e308", text("1e308"), true},
        {"text 99999999999", text("99999999999"), true},
        {"text -1e308", text("-1e308"), false},
        {"text -99999999999", text("-99999999999"), false},
        {"DWORD 2^32 - 1", [](SimRegistry& r, const char* n) { r.SetDword(kKey, n, 0xFFFFFFFFu); }, true},
        {"QWORD 2^64 - 1", [](SimRegistry& r, const char* n) { r.SetQword(kKey, n, ~0ull); }, true},
    };
    int held = 0;
    for (const SettingRow& row : kSettingRows) {
        if (row.stored != Stored::kYes) continue;
        const bool limited = row.setup.low > -DBL_MAX || row.setup.high < DBL_MAX;
        held += limited ? 1 : 0;
        const double low = row.setup.dropSign ? std::fmax(0.0, row.setup.low) : row.setup.low;
        for (const Way& way : ways) {
            SimRegistry registry;
            way.put(registry, row.name);
            Settings s{};
            LoadSettings(registry, s);
            const double got = row.isInteger ? s.*row.integer : s.*row.decimal;
            const std::string what = std::string(row.name) + " from " + way.name;
            EXPECT_GE(got, low) << what;
            EXPECT_LE(got, row.setup.high) << what;
            if (limited && (way.above || !row.setup.dropSign)) {
                EXPECT_EQ(way.above ? row.setup.high : low, got) << what;
            }
            if (row.setup.dropSign && !way.above) {
                EXPECT_GT(got, 0.0) << what << ": the sign dropped, as the dialog drops it";
            }
        }
    }
    EXPECT_GT(held, 0) << "the table's rows carry limits";

    // The numbers of the report, and what is within the range left alone.
    struct Case { const char* name; std::function<void(SimRegistry&, const char*)> put; double loaded; };
    const Case cases[] = {
        {"GForceRate", [](SimRegistry& r, const char* n) { r.SetQword(kKey, n, ~0ull); }, 2.0},
        {"GForceRate", text("-1e308"), 0.0},
        {"GForceRate", text("1.25"), 1.25},
        {"TowerHeight", [](SimRegistry& r, const char* n) { r.SetDword(kKey, n, 1234567); }, 120.0},
        {"SpotTurbRate", text("1.5"), 1.0},
        {"RunningSpeed", text("-3.5"), 3.5},
        {"FlyByMinDistance", text("-2147483648"), 2147483647.0},
        {"FlyByRelAltitude", text("-300"), -300.0},
    };
    for (const Case& c : cases) {
        SimRegistry registry;
        c.put(registry, c.name);
        Settings s{};
        LoadSettings(registry, s);
        for (const SettingRow& row : kSettingRows) {
            if (std::string(row.name) != c.name) continue;
            EXPECT_EQ(c.loaded, row.isInteger ? s.*row.integer : s.*row.decimal) << c.name;
        }
    }
}
