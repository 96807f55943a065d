// The view preset file: its exact written form, the reader's tolerance of
// damaged files, and the dialogs that choose it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pilot/ViewPresets.h"
#include "pilot/ViewFile.h"
#include "settings/ModuleLog.h"
#include "simhost/SimHost.h"

using namespace orbisight;
using orbisight::sim::SimHost;

namespace {

constexpr const char* kPath = "C:\\Sim\\views.obv";

// Eight fields follow the slot: the kind as a whole number, then position, angles and zoom with
// four decimals each. Besides an empty table's lines, later tests use slot 9's line to find what
// follows the last slot, and slot 0's as a harmless first line.
std::string ZeroLine(int slot)
{
    return "View." + std::to_string(slot) + "=0,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000\n";
}

// The start table is copied, so a case can begin from known contents and show which slots the text
// left alone. The parser takes a length, so zero bytes inside the text reach it.
PresetTable Parse(const std::string& text, const PresetTable& start = PresetTable{})
{
    PresetTable t = start;
    ParseViewFile(text.data(), text.size(), t);
    return t;
}

// Compares exactly, without a tolerance. A NaN equals nothing, itself included, so one that got
// through the reader would fail here. The free camera's place is not part of the comparison.
bool Same(const ViewPreset& a, const ViewPreset& b)
{
    return a.kind == b.kind && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.position.z == b.position.z && a.angles.x == b.angles.x && a.angles.y == b.angles.y &&
           a.angles.z == b.angles.z && a.zoom == b.zoom;
}

// A text file's lines as the reader sees them: written in text mode, they end
// in CR LF where the module runs.
std::string Text(const SimHost& host, const char* path)
{
    std::string text = host.platform.FileText(path);
    std::string plain;
    // Drops each CR wherever it stands, not only before an LF, so a comparison made through this
    // helper says nothing about the line endings written.
    for (char c : text) {
        if (c != '\r') plain += c;
    }
    return plain;
}

// One host with its own temporary folder. Loops below make a new one for each case, so no file or
// log text carries over to the next.
struct Files {
    SimHost host;
    Files() { host.platform.UseTemporaryFolder(); }
};

}  // namespace

TEST(ViewFile, WritesTenLinesOfTheExactForm)
{
    Files f;
    PresetTable t{};
    // The writer returns 1 for success. The comparison with the ten zero lines is of the whole
    // text, so a table without a kept free camera must not add a line for it.
    EXPECT_EQ(1, WriteViewFile(f.host.platform, kPath, t));
    std::string zeros;
    for (int slot = 0; slot < 10; ++slot) zeros += ZeroLine(slot);
    EXPECT_EQ(zeros, Text(f.host, kPath));

    t.slots[2] = ViewPreset{0, {1.5, -0.25, 2.0}, {10.0, -45.0, 0.0}, 1.0};
    t.slots[9] = ViewPreset{1, {47.5, 8.25, 400.0}, {0.0, 90.0, 0.0}, 0.00004};  // four decimals: 0.0000
    EXPECT_EQ(1, WriteViewFile(f.host.platform, kPath, t));
    const std::string text = Text(f.host, kPath);
    // The leading line break ties the match to the start of a line, and the trailing one shows
    // that nothing follows the eighth field.
    EXPECT_NE(std::string::npos, text.find("\nView.2=0,1.5000,-0.2500,2.0000,10.0000,-45.0000,0.0000,1.0000\n"));
    EXPECT_NE(std::string::npos, text.find("\nView.9=1,47.5000,8.2500,400.0000,0.0000,90.0000,0.0000,0.0000\n"));
    // The writer goes through a temporary beside the target, named with .tmp added, which must be
    // gone once the file is in place.
    EXPECT_FALSE(f.host.platform.HasFile(std::string(kPath) + ".tmp"));
}

TEST(ViewFile, TenMixedSlotsComeBackFromTheFile)
{
    Files f;
    PresetTable written{};
    for (int slot = 0; slot < 10; ++slot) {
        // The numbers are multiples of an eighth or a quarter, which four decimals hold exactly:
        // slot 3 has z = -3/8, written -0.3750. Only so can the exact comparison at the end pass
        // after a trip through text.
        const double s = slot;
        // Slots 1, 4 and 7 are walking ones. Their latitudes, 48.25 to 54.25, and longitudes,
        // -123.5 to -129.5, stay on the earth, since the reader would skip the line otherwise.
        written.slots[slot] = slot % 3 == 1 ? ViewPreset{1, {47.25 + s, -122.5 - s, 130.75}, {0, s * 36, 0}, 1.5}
                                            : ViewPreset{0, {s - 4.5, 3.25, -s / 8}, {-s, 350 - s, s / 4}, 0.25 * (s + 1)};
    }
    written.slots[5] = ViewPreset{};  // an empty one among them
    ASSERT_EQ(1, WriteViewFile(f.host.platform, kPath, written));
    PresetTable read{};
    // The file's line for slot 5 is all zeros. If the reader passed over empty slots, this 9 would
    // survive and the comparison would fail.
    read.slots[5].position.x = 9.0;  // every slot named in the file is replaced whole
    ASSERT_EQ(1, ReadViewFile(f.host.platform, kPath, read));
    for (int slot = 0; slot < 10; ++slot) EXPECT_TRUE(Same(written.slots[slot], read.slots[slot])) << slot;
}

TEST(ViewFile, DamagedFilesReadWhatCanBeReadAndNoMore)
{
    // Nines in every field tell an untouched slot from one that was read as zeros.
    const ViewPreset old{0, {9, 9, 9}, {9, 9, 9}, 9};
    // Three characters over the longest field that the reader takes, 127.
    const std::string field130(130, '1');
    // With its two leading characters this is 1102 long, so it is read as a piece of 1023 and one
    // of 79, neither of which begins a slot line.
    const std::string longLine = "; " + std::string(1100, 'x');
    // Each case looks at one slot after reading the text. Where a text matters for two slots, it
    // stands in two cases.
    struct Case {
        const char* why;
        std::string text;
        int slot;
        ViewPreset expected;
    };
    // Damage has three outcomes. A slot number outside 0 to 9 ends the reading, but keeps what was
    // read before it. A line with an overlong field, a zero byte or an impossible walking place is
    // skipped, and its slot stays as it was. A missing or unreadable field counts as 0 while the
    // rest of the line is used: "a,1,b,3,,5,-,7junk" gives kind 0, position 1, 0, 3, angles 0, 5,
    // 0 and zoom 7, as leading digits are enough.
    const Case cases[] = {
        {"the first line's slot is 10: nothing changes", "View.10=0,1,2,3,4,5,6,7\nView.3=0,1,2,3,4,5,6,7\n", 3, old},
        {"slot 3 read, then slot 11 ends the reading", "View.3=1,47.5,8.25,400,0,90,0,1\nView.11=0,1,1,1\nView.4=0,1,1,1\n",
         3, ViewPreset{1, {47.5, 8.25, 400}, {0, 90, 0}, 1}},
        {"... and nothing after it", "View.3=1,47.5,8.25,400,0,90,0,1\nView.11=0,1,1,1\nView.4=0,1,1,1\n", 4, old},
        {"a negative slot ends the reading too", "View.-1=0,1,1,1\nView.4=0,1,1,1\n", 4, old},
        {"blanks after the separators, three fields", "View.5= 0, 1.0, 2.0\n", 5, ViewPreset{0, {1, 2, 0}, {0, 0, 0}, 0}},
        {"lower case is no slot line", "view.5=0,1,2,3,4,5,6,7\n", 5, old},
        {"a leading blank neither", " View.5=0,1,2,3,4,5,6,7\n", 5, old},
        {"the last line without a line break", "; views\nView.6=0,1,2,3,4,5,6,7", 6, ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 7}},
        {"CR LF lines", "View.6=0,1,2,3,4,5,6,7\r\n", 6, ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 7}},
        {"a slot that is no number fills slot 0", "View.x=0,1,2,3,4,5,6,7\n", 0, ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 7}},
        {"fields that are no numbers read as 0", "View.7=a,1,b,3,,5,-,7junk,9\n", 7, ViewPreset{0, {1, 0, 3}, {0, 5, 0}, 7}},
        {"no = at all: every field 0", "View.7\n", 7, ViewPreset{}},
        {"a slot named twice takes its last line", "View.8=0,1,1,1\nView.8=0,2,2,2\n", 8, ViewPreset{0, {2, 2, 2}, {0, 0, 0}, 0}},
        {"spelled infinities and NaN read as 0", "View.8=0,inf,nan,-infinity,1e999,-1e999,0x10,1\n", 8,
         ViewPreset{0, {0, 0, 0}, {0, 0, 0}, 1}},
        {"a number the file could not write back reads as 0", "View.8=0,1e121,2,3,-1e200,5,6,1e120\n", 8,
         ViewPreset{0, {0, 2, 3}, {0, 5, 6}, 1e120}},
        {"a field over 127 characters: the line is skipped", "View.1=0," + field130 + ",2,3\n", 1, old},
        {"a field of exactly 127 characters is read", "View.1=0,1,2,3,4,5,6," + std::string(127, '0') + "\n", 1,
         ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 0}},
        {"a slot number over 127 characters: skipped", "View." + std::string(128, '0') + "1=0,1,2,3\n", 1, old},
        {"an overlong line is read in pieces of 1023", longLine + "\n", 2, old},
        {"a piece that begins a slot line counts as one", std::string(1023, ';') + "View.2=0,1,2,3\n", 2,
         ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
        {"characters after the eighth field are ignored", "View.2=0,1,2,3,4,5,6,7,8,9\n", 2,
         ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 7}},
        {"a NUL inside: the line is skipped", std::string("View.2=0,1,2\0,3\n", 16), 2, old},
        {"... and the next line is read", std::string("View.2=0,1,2\0,3\nView.4=0,1,2,3\n", 32), 4,
         ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
        {"a lone CR ends a line", "View.3=0,1,1,1\rView.4=0,1,2,3\r", 4, ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
        {"LF CR ends a line", "View.3=0,1,1,1\n\rView.4=0,1,2,3\n\r", 4, ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
        {"CR LF, and a blank line between", "View.3=0,1,1,1\r\n\r\nView.4=0,1,2,3\r\n", 4,
         ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
        {"a walking place beyond a pole is skipped", "View.3=1,95,200,-5000,0,0,0,1\n", 3, old},
        {"... so is one of huge numbers", "View.3=1,1e120,1e120,1e120,1e120,1e120,1e120,1e120\n", 3, old},
        {"... and one above the ground probe's reach", "View.3=1,45,10,100001,0,0,0,1\n", 3, old},
        {"a walking longitude is wrapped into a turn", "View.3=1,-90,190,-100000,0,0,0,1\n", 3,
         ViewPreset{1, {-90, -170, -100000}, {0, 0, 0}, 1}},
        {"... and so are a walking slot's angles of many turns", "View.3=1,10,20,30,-370,1e120,540,1\n", 3,
         ViewPreset{1, {10, 20, 30}, {-10, std::remainder(1e120, 360.0), 180}, 1}},
        {"a cockpit slot keeps its numbers", "View.3=0,95,200,-5000,0,0,0,1\n", 3, ViewPreset{0, {95, 200, -5000}, {0, 0, 0}, 1}},
        {"a Ctrl-Z does not end the file", "\x1A\nView.2=0,1,2,3\n", 2, ViewPreset{0, {1, 2, 3}, {0, 0, 0}, 0}},
    };
    PresetTable start{};
    // All ten slots start as nines, so a slot that a case leaves alone can be recognised whichever
    // one it is.
    for (ViewPreset& p : start.slots) p = old;
    for (const Case& t : cases) {
        const PresetTable read = Parse(t.text, start);
        EXPECT_TRUE(Same(t.expected, read.slots[t.slot]))
            << t.why << ": kind " << read.slots[t.slot].kind << " x " << read.slots[t.slot].position.x << " zoom "
            << read.slots[t.slot].zoom;
        // The file's way gives what memory gives.
        Files f;
        f.host.platform.SetFileText(kPath, t.text);
        PresetTable fromFile = start;
        // The result is 1 even when the very first line ends the reading and no slot changes: it
        // tells that the file could be read, not that anything was taken from it.
        ASSERT_EQ(1, ReadViewFile(f.host.platform, kPath, fromFile)) << t.why;
        // Compares all ten slots, not just the case's own, so a difference between the two ways
        // shows in any slot.
        for (int slot = 0; slot < 10; ++slot) EXPECT_TRUE(Same(read.slots[slot], fromFile.slots[slot])) << t.why;
    }
}

TEST(ViewFile, EachSkippedLineIsLogged)
{
    Files f;
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The four lines take 8, 17, 13 and 16 bytes, 54 together.
    f.host.platform.SetFileText(kPath, std::string("; mine\r\nView.1=1,91,0,0\r\nView.2=0,1\0\r\nView.3=0,1,2,3\r\n", 54));
    ModuleLog log{};
    OpenModuleLog(log, f.host.platform, "C:\\Sim");
    PresetTable t{};
    // The log is optional; the other reads of this file in these tests leave it out.
    ASSERT_EQ(1, ReadViewFile(f.host.platform, kPath, t, &log));
    // Slot 3 stands on the fourth line, so its value shows that the reading went on past both
    // skipped lines.
    EXPECT_EQ(3.0, t.slots[3].position.z);
    const std::string logged = f.host.platform.FileText("C:\\Sim\\Orbisight.log");
    // Line numbers count from 1 and include the comment line, which makes the first bad line
    // number 2. The log names the file without its folder.
    EXPECT_NE(std::string::npos, logged.find("views.obv: line 2 skipped (a walking place")) << logged;
    EXPECT_NE(std::string::npos, logged.find("views.obv: line 3 skipped (a zero byte inside)")) << logged;
    // Comments and good lines must leave no entry, or the log would fill with lines that need no
    // attention.
    EXPECT_EQ(std::string::npos, logged.find("line 1 ")) << logged;
    EXPECT_EQ(std::string::npos, logged.find("line 4")) << logged;
}

TEST(ViewFile, AFileThatCannotBeOpenedOrWrittenChangesNothing)
{
    Files f;
    PresetTable t{};
    t.slots[1].position.x = 5.0;
    // A failed open returns 0 and must not clear the table first: the 5 put into slot 1 has to be
    // there afterwards.
    EXPECT_EQ(0, ReadViewFile(f.host.platform, "C:\\Sim\\missing.obv", t));
    EXPECT_EQ(5.0, t.slots[1].position.x);

    // A full disk keeps the user's old file, and no temporary is left beside it.
    f.host.platform.SetFileText(kPath, "View.1=0,1,1,1\n");
    f.host.platform.diskFull = true;
    EXPECT_EQ(0, WriteViewFile(f.host.platform, kPath, t));
    EXPECT_EQ("View.1=0,1,1,1\n", f.host.platform.FileText(kPath));
    f.host.platform.diskFull = false;
    // Here the disk has room again, so the failure comes at the last step, when the temporary
    // should take the old file's place. The writer must then remove the temporary itself.
    f.host.platform.refuseReplace = true;
    EXPECT_EQ(0, WriteViewFile(f.host.platform, kPath, t));
    EXPECT_EQ("View.1=0,1,1,1\n", f.host.platform.FileText(kPath));
    EXPECT_FALSE(f.host.platform.HasFile(std::string(kPath) + ".tmp"));

    SimHost noDisk;  // no folder at all: every open fails
    EXPECT_EQ(0, WriteViewFile(noDisk.platform, kPath, t));
}

TEST(ViewFileDialog, AsksInTheLastFolderAndRemembersTheChosenOne)
{
    SimHost h;
    char folderText[260] = "C:\\Sim";
    // The folder is the caller's buffer with its size, read for the dialog's starting place and
    // overwritten after a choice. The size must come from the array itself; sizeof on a pointer
    // would give the pointer's size.
    const ViewFolder folder{folderText, sizeof folderText};
    char path[kViewPathSize];
    // One answer for each dialog, in order. An empty answer stands for Cancel.
    h.fileDialogs.answers = {"D:\\Views\\evening.obv", "", "plain.obv"};

    ASSERT_TRUE(ChooseViewFile(h.fileDialogs, 0x1000, false, folder, path));
    EXPECT_STREQ("D:\\Views\\evening.obv", path);
    EXPECT_STREQ("D:\\Views", folderText);
    const auto& open = h.fileDialogs.shown.at(0);
    EXPECT_EQ(0x1000u, open.owner);
    // The filter is a pair: the text shown to the user, then the pattern it selects.
    EXPECT_EQ((std::vector<std::string>{"Orbisight View File (*.obv)", "*.obv"}), open.filter);
    EXPECT_EQ("C:\\Sim", open.initialFolder);
    EXPECT_EQ("Open file", open.title);
    EXPECT_EQ(0x280006u, open.flags);
    EXPECT_EQ("obv", open.defaultExtension);
    EXPECT_FALSE(open.forSaving);

    // Cancelled: no path, the folder as it was.
    EXPECT_FALSE(ChooseViewFile(h.fileDialogs, 0x1000, true, folder, path));
    EXPECT_STREQ("D:\\Views", folderText);
    EXPECT_EQ("Save file", h.fileDialogs.shown.at(1).title);
    EXPECT_EQ("D:\\Views", h.fileDialogs.shown.at(1).initialFolder);
    // Opening and saving are expected to pass the same flags.
    EXPECT_EQ(0x280006u, h.fileDialogs.shown.at(1).flags);
    EXPECT_TRUE(h.fileDialogs.shown.at(1).forSaving);

    // A path without a backslash is its own folder.
    ASSERT_TRUE(ChooseViewFile(h.fileDialogs, 0x1000, true, folder, path));
    EXPECT_STREQ("plain.obv", folderText);
}

TEST(ViewFileDialog, LoadAndSaveGoThroughTheDialogsAndReportNothing)
{
    SimHost h;
    h.platform.UseTemporaryFolder();
    Module& m = h.module;
    std::snprintf(m.lastViewFolder, sizeof m.lastViewFolder, "C:\\Sim");
    m.presets.slots[4] = ViewPreset{0, {1, 2, 3}, {4, 5, 6}, 2};
    // Used up in the order of the calls below: the save, a cancelled load, a load of the saved
    // file, and a load of a name that is not there.
    h.fileDialogs.answers = {"C:\\Sim\\a.obv", "", "C:\\Sim\\a.obv", "C:\\Sim\\missing.obv"};

    const ViewFolder folder{m.lastViewFolder, sizeof m.lastViewFolder};
    // Both lambdas hold the module by reference, so they work on the preset table as it is when
    // they are called, also after it has been emptied below.
    auto save = [&] { return SaveViewFile(h.fileDialogs, h.platform, 0x1000, folder, m.presets); };
    auto load = [&] { return LoadViewFile(h.fileDialogs, h.platform, 0x1000, folder, m.presets); };
    EXPECT_EQ(1, save());
    EXPECT_TRUE(h.fileDialogs.shown.at(0).forSaving);
    EXPECT_NE(std::string::npos,
              Text(h, "C:\\Sim\\a.obv").find("View.4=0,1.0000,2.0000,3.0000,4.0000,5.0000,6.0000,2.0000\n"));

    // Emptied so that a later value can only have come from the file.
    m.presets = PresetTable{};
    // Unlike the plain reader, the dialog call returns 1 for a cancelled choice and for a missing
    // file too, so its result cannot tell whether anything was loaded. The table has to be
    // checked.
    EXPECT_EQ(1, load());  // cancelled
    EXPECT_EQ(0.0, m.presets.slots[4].position.x);
    EXPECT_EQ(1, load());
    EXPECT_FALSE(h.fileDialogs.shown.at(2).forSaving);
    EXPECT_EQ(2.0, m.presets.slots[4].position.y);
    EXPECT_EQ(1, load());  // a name that does not exist reads nothing
    // Still the value from the load before, so the failed one did not clear the table.
    EXPECT_EQ(2.0, m.presets.slots[4].position.y);
    EXPECT_TRUE(h.platform.messages.empty());
}

// The module's own file: the ten views and a line for each point set. A
// point off the earth is skipped and said; a user's file that holds such
// lines loads its views as ever and leaves the points alone.
TEST(LastViewsFile, PointsGoBesideTheViewsAndOnlyTheModulesFileReadsThem)
{
    // The latitude is in degrees, as in the file. It is 0 for a refused point because the points
    // start out as zeros.
    struct Case { const char* line; bool taken; double latitude; };
    // The limits themselves belong to the earth: 90 and 180 are taken, 90.5, -90.0001 and -180.5
    // are not. An altitude out of reach refuses the whole point, even with a good latitude and
    // longitude.
    const Case cases[] = {
        {"LookAt=47.464,-122.308,433", true, 47.464},
        {"LookAt= -33.9461 , 151.1772,21", true, -33.9461},
        {"LookAt=90,180,0", true, 90.0},
        {"LookAt=90.5,10,0", false, 0.0},
        {"LookAt=10,-180.5,0", false, 0.0},
        {"LookAt=10,20,1e9", false, 0.0},
        {"LookAt=-90.0001,20,0", false, 0.0},
        {"LookAt=4727.84,20,0", false, 0.0},  // degrees and minutes run together: no latitude
    };
    for (const Case& t : cases) {
        Files f;
        ModuleLog log{};
        OpenModuleLog(log, f.host.platform, "C:\\Sim");
        PresetTable presets{};
        KeptPoints points{};
        const std::string text = ZeroLine(0) + "View.4=0,1.0000,2.0000,3.0000,0,0,0,1\n" + t.line + "\n";
        ParseLastViews(text.data(), text.size(), presets, points, &log);
        EXPECT_EQ(3.0, presets.slots[4].position.z) << t.line;
        // The file holds degrees, the kept point radians: 47.464 becomes about 0.8284.
        EXPECT_NEAR(t.latitude * kDegreesToRadians, points.lookAt.latitude, 1e-12) << t.line;
        const bool logged = f.host.platform.FileText("C:\\Sim\\Orbisight.log").find("a point off the earth") !=
                            std::string::npos;
        EXPECT_EQ(!t.taken, logged) << t.line;

        // The same text through the user file's reader, which has no points to fill; the line it
        // does not know must not cost it the views.
        const PresetTable user = Parse(text);
        EXPECT_EQ(3.0, user.slots[4].position.z) << t.line;
    }

    // A point at latitude and longitude 0 (or that the file's nine places of a
    // degree write as 0) is no point set, the cameras' own mark for none: its
    // altitude is not kept either, as the writer writes no line for it.
    // (Found by the view file fuzz target.)
    {
        PresetTable presets{};
        KeptPoints points{};
        // In the first line "View.1=0" and "x-1.0000" are no numbers and read as 0, leaving only
        // an altitude of 3. In the second, 4.7e-11 rounds to 0.000000000 at nine places. Both
        // altitudes, 3 and 433, must be dropped.
        const std::string text = "Approach=View.1=0,x-1.0000,3.0000\nLookAt=4.7e-11,0,433\n";
        ParseLastViews(text.data(), text.size(), presets, points);
        EXPECT_EQ(0.0, points.approach.altitudeFeet);
        EXPECT_EQ(0.0, points.lookAt.altitudeFeet) << "nine places of a degree write it as 0, 0";
    }

    // Written: the set points only, each read back as it was.
    Files f;
    PresetTable presets{};
    presets.slots[2] = ViewPreset{kPresetCockpit, {1.0, 3.0, 5.0}, {0, 90, 0}, 1.5};
    // Only the look-at point is set, in radians, at about 47.46 and -122.30 degrees. The approach
    // point stays zero, so no line may be written for it.
    const KeptPoints kept{{0.8283, -2.1346, 433.0}, {}};
    ASSERT_EQ(1, WriteLastViews(f.host.platform, "C:\\Sim", presets, kept, nullptr));
    // The caller gives the base folder only; the folders and the name below it are settled by the
    // writer and the reader, which have to agree on them.
    const std::string text = Text(f.host, "C:\\Sim\\Orbisight\\Views\\Last.obv");
    EXPECT_EQ(std::string::npos, text.find("Approach=")) << text;
    PresetTable back{};
    KeptPoints points{};
    ASSERT_EQ(1, ReadLastViews(f.host.platform, "C:\\Sim", back, points, nullptr));
    EXPECT_TRUE(Same(presets.slots[2], back.slots[2]));
    // Nine places of a degree: within a millimetre.
    EXPECT_NEAR(kept.lookAt.latitude, points.lookAt.latitude, 1e-10);
    // Rounding to nine places is off by at most 5e-10 degrees, about 9e-12 radians, well inside
    // this tolerance.
    EXPECT_NEAR(kept.lookAt.longitude, points.lookAt.longitude, 1e-10);
    EXPECT_EQ(0.0, points.approach.latitude);
}

// The free camera's last place goes with the views, on a line of its own
// after them that a reader of the ten slots passes over; read back, it is
// where the next free camera starts. A place off the earth, or a file
// without the line, leaves the place the module had.
TEST(ViewFile, TheFreeCamerasLastPlaceComesBack)
{
    Files f;
    PresetTable written{};
    // Kept is 1 and pending 0, followed by latitude, longitude, altitude, heading, pitch and zoom.
    written.freeCamera = FreeCameraPlace{1, 0, 47.4638125, -122.3081, 150.25, 270.5, 12.25, 2.0};
    ASSERT_EQ(1, WriteViewFile(f.host.platform, kPath, written));
    const std::string text = Text(f.host, kPath);
    // Searching for slot 9's line together with this one proves that it comes directly after the
    // slots. Latitude and longitude have seven decimals, the other fields four.
    EXPECT_NE(std::string::npos, text.find(ZeroLine(9) + "FreeCamera=47.4638125,-122.3081000,150.2500,270.5000,12.2500,2.0000\n"));
    PresetTable read{};
    ASSERT_EQ(1, ReadViewFile(f.host.platform, kPath, read));
    EXPECT_EQ(1, read.freeCamera.kept);
    // Pending was 0 when written and has no field in the file; the reader sets it when it takes
    // the line.
    EXPECT_EQ(1, read.freeCamera.pending) << "the next free camera starts there";
    EXPECT_NEAR(47.4638125, read.freeCamera.latitudeDeg, 1e-9);
    EXPECT_NEAR(-122.3081, read.freeCamera.longitudeDeg, 1e-9);
    EXPECT_EQ(150.25, read.freeCamera.altitudeM);
    EXPECT_EQ(270.5, read.freeCamera.heading);
    EXPECT_EQ(12.25, read.freeCamera.pitch);
    EXPECT_EQ(2.0, read.freeCamera.zoom);

    struct Case { const char* line; bool taken; };
    const Case cases[] = {
        {"FreeCamera=91.0,0,100,0,0,1\n", false},         // beyond a pole
        {"FreeCamera=47.0,-122.0,1e9,0,0,1\n", false},    // out of the ground probe's reach
        {"FreeCamera=47.0,-122.0,100,0,0,0\n", false},    // no zoom
        {"FreeCamera=47.0,-122.0,100,0,0,100\n", false},  // a zoom beyond the limits
        {"FreeCamera=47.0,238.0,100,0,0,1\n", true},      // a longitude a turn round
        {"", false},                                      // none at all
    };
    for (const Case& c : cases) {
        PresetTable before{};
        // A kept place that is not pending, so that a refused line can be seen to change neither
        // the numbers nor the flag.
        before.freeCamera = FreeCameraPlace{1, 0, 1.0, 2.0, 3.0, 4.0, 5.0, 1.0};
        const PresetTable after = Parse(ZeroLine(0) + c.line, before);
        EXPECT_EQ(c.taken ? 47.0 : 1.0, after.freeCamera.latitudeDeg) << c.line;
        EXPECT_EQ(c.taken ? 1 : 0, after.freeCamera.pending) << c.line;
        if (c.taken) {
            // 238 degrees is wrapped by a whole turn: 238 - 360 = -122.
            EXPECT_EQ(-122.0, after.freeCamera.longitudeDeg) << c.line;
        }
    }
}
