/*
 * Checks that a profile of settings and camera presets survives being written as text and parsed
 * again, and that damaged text changes nothing. A fixture fills a settings struct and a preset
 * table, the writer turns them into text in a memory buffer, and the helpers edit single lines of
 * it. Each edited text goes to ParseProfile with fresh targets, so a test can compare what was
 * taken with what was there before. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pilot/ProfileFile.h"
#include "settings/SettingsTable.h"

using namespace orbisight;

namespace {

// The text a profile of these settings and views is written as.
std::string Written(const Settings& s, const PresetTable& p)
{
    // The stream writes into this array, so a profile that outgrows the size limit cannot fit
    // here.
    char buffer[kProfileSizeLimit];
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    EXPECT_EQ(1, WriteProfileLines(f, s, p));
    // The position is read before the close, while the stream exists. The string is built after
    // it, because the close flushes bytes still held by stdio.
    const long n = std::ftell(f);
    std::fclose(f);
    return std::string(buffer, static_cast<std::size_t>(n));
}

struct Profile {
    Settings settings{};
    PresetTable presets{};
    Profile()
    {
        SetDefaultSettings(settings);
        settings.FlyByDuration = 25;
        settings.ViewTurbRate = 1.25;
        settings.GForceOn = 1;
        settings.AxisYawRange = 90.0;
        settings.HeadTrackerPort = 5000;
        // Slot 3 alone is filled; the other slots stay empty, so a test can tell a loaded view
        // from an untouched one.
        presets.slots[3] = ViewPreset{kPresetCockpit, {1.5, -0.25, 2.0}, {10.0, -45.0, 0.0}, 1.5};
    }
    std::string Text() const { return Written(settings, presets); }
};

// A line of text replaced, added or taken away.
std::string WithLine(std::string text, const std::string& starting, const std::string& replacement)
{
    // The leading newline ties the match to the start of a line. The first line has none before it
    // and is never matched.
    const std::size_t at = text.find("\n" + starting);
    if (at == std::string::npos) return text + replacement + "\n";
    const std::size_t end = text.find('\n', at + 1);
    // Keeps the newline before the line. An empty replacement drops the line with its own line
    // end, leaving no blank line behind.
    return text.substr(0, at + 1) + replacement + (replacement.empty() ? "" : "\n") + text.substr(end + 1);
}

// The number of the line that starts so (1 for the first).
int LineOf(const std::string& text, const std::string& starting)
{
    const std::size_t at = text.find("\n" + starting);
    int line = 2;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
}

}  // namespace

TEST(ProfileFile, WrittenAndReadBackWhole)
{
    const Profile made;
    Settings s{};
    SetDefaultSettings(s);
    s.InternalViewActive = 1;  // not a dialog's: a profile leaves it alone
    PresetTable p{};
    // Starts at -1 so that the 0 expected below proves the parser set it.
    int bad = -1;
    ASSERT_TRUE(ParseProfile(made.Text().data(), made.Text().size(), s, p, bad));
    EXPECT_EQ(0, bad);
    for (const SettingRow& row : kSettingRows) {
        if (row.setup.form == SetupForm::kNone) continue;
        if (row.isInteger) {
            // Pointers to members let the table drive the comparison, so a new row with a dialog
            // form is covered without a change here.
            EXPECT_EQ(made.settings.*row.integer, s.*row.integer) << row.name;
        } else {
            // Compared exactly: the decimals must come back from the text as the very same
            // doubles.
            EXPECT_EQ(made.settings.*row.decimal, s.*row.decimal) << row.name;
        }
    }
    EXPECT_EQ(1, s.InternalViewActive);
    EXPECT_EQ(1.5, p.slots[3].zoom);
    EXPECT_EQ(-45.0, p.slots[3].angles.y);
    EXPECT_TRUE(PresetIsEmpty(p.slots[4]));
}

// Any damage refuses the whole profile: nothing of it is taken, and the line
// that did it is named.
TEST(ProfileFile, ADamagedProfileIsRefusedWhole)
{
    const std::string good = Profile().Text();
    struct Case { std::string text; int badLine; const char* why; };
    const Case cases[] = {
        {"[Orbisight views]\n" + good.substr(good.find('\n') + 1), 1, "not a profile"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration=ten"), 2, "a number it cannot read"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration=25.5"), 2, "an integer setting given a fraction"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration= 25"), 2, "a blank before the number"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration=25x"), 2, "something after it"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration=inf"), 2, "not finite"},
        {WithLine(good, "FlyByDuration=", "FlyByLength=25"), 2, "a setting it does not know"},
        {WithLine(good, "FlyByDuration=", "InternalViewActive=1"), 2, "a setting no dialog shows"},
        {WithLine(good, "FlyByDuration=", "FlyByDuration"), 2, "no value"},
        {WithLine(good, "FlyByDuration=", std::string("FlyByDuration=2\0" "5", 16)), 2, "a zero byte"},
        {WithLine(good, "View.3=", "View.3=1,95.0,0,0,0,0,0,1"), LineOf(good, "View.3="), "a view line the view reader skips: a place off the earth"},
        {good + std::string(kProfileSizeLimit, ' '), 0, "too large"},
    };
    for (const Case& c : cases) {
        Settings s{};
        SetDefaultSettings(s);
        const Settings before = s;
        PresetTable p{};
        // A marker in a slot the profile leaves empty: a parser that cleared the table before
        // refusing would lose the 7.
        p.slots[0].zoom = 7.0;
        int bad = -1;
        EXPECT_FALSE(ParseProfile(c.text.data(), c.text.size(), s, p, bad)) << c.why;
        // A case with 0 has no single line to blame, so the reported number is not checked.
        if (c.badLine != 0) {
            EXPECT_EQ(c.badLine, bad) << c.why;
        }
        EXPECT_EQ(0, std::memcmp(&before, &s, sizeof s)) << c.why << ": no setting taken";
        EXPECT_EQ(7.0, p.slots[0].zoom) << c.why << ": no view taken";
        // The good text fills slot 3, so a view stored before the fault was found would show here.
        EXPECT_TRUE(PresetIsEmpty(p.slots[3])) << c.why;
    }
}

TEST(ProfileFile, WhatAnEditorMayDoIsNoDamage)
{
    std::string text = Profile().Text();
    // Line ends of another system, blank lines, the settings in another order, no last line end.
    std::string crlf;
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    // FlyByDuration moves from the second line to the last and ends the text without a newline.
    const std::string reordered = WithLine(WithLine(text, "FlyByDuration=", ""), "View.0=", "") + "\nFlyByDuration=25";
    for (const std::string& t : {crlf, reordered, text + "\n\n"}) {
        Settings s{};
        SetDefaultSettings(s);
        PresetTable p{};
        int bad = -1;
        EXPECT_TRUE(ParseProfile(t.data(), t.size(), s, p, bad)) << bad;
        EXPECT_EQ(25, s.FlyByDuration);
        EXPECT_EQ(1.5, p.slots[3].zoom);
    }
    // A profile made before a setting existed lacks it: the setting keeps its value.
    {
        Settings s{};
        SetDefaultSettings(s);
        // Set before the parse, so 12 afterwards shows that a missing line keeps the caller's
        // value.
        s.AxisTurnRate = 12.0;
        PresetTable p{};
        int bad = -1;
        const std::string older = WithLine(text, "AxisTurnRate=", "");
        ASSERT_TRUE(ParseProfile(older.data(), older.size(), s, p, bad)) << bad;
        EXPECT_EQ(12.0, s.AxisTurnRate);
        EXPECT_EQ(25, s.FlyByDuration);
    }
    // A value out of its range is held to it, as a typed one is.
    Settings s{};
    PresetTable p{};
    int bad = -1;
    const std::string wide = WithLine(text, "ViewTurbRate=", "ViewTurbRate=7");
    ASSERT_TRUE(ParseProfile(wide.data(), wide.size(), s, p, bad));
    // The 7 is accepted and lowered to 2, unlike an unreadable number, which refuses the whole
    // profile.
    EXPECT_EQ(2.0, s.ViewTurbRate);
}
