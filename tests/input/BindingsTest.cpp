#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "input/AxisMapping.h"
#include "module/Commands.h"
#include "input/InputNames.h"
#include "module/Lifecycle.h"
#include "simhost/SimHost.h"
#include "tests/input/BindingText.h"
#include "ui/KeyDialogs.h"

using namespace orbisight;
using namespace orbisight::test;

namespace {

bool SameBinding(const KeyBinding& a, const KeyBinding& b)
{
    return std::strncmp(a.command, b.command, sizeof a.command) == 0 && a.code == b.code && a.flags == b.flags &&
           a.doubleAction == b.doubleAction && a.nzValue == b.nzValue && a.curve == b.curve;
}

void ExpectSameList(const BindingList& a, const BindingList& b, const std::string& context)
{
    ASSERT_EQ(a.count, b.count) << context;
    for (int i = 0; i < a.count; ++i) {
        EXPECT_TRUE(SameBinding(a.items[i], b.items[i])) << context << " entry " << i;
    }
}

KeyBinding Binding(const char* command, std::int32_t code, std::uint32_t flags = 0, std::int32_t doubleAction = 0,
                   std::int32_t nz = 0)
{
    KeyBinding b{};
    std::snprintf(b.command, sizeof b.command, "%s", command);
    b.code = code;
    b.flags = flags;
    b.doubleAction = doubleAction;
    b.nzValue = nz;
    return b;
}

}  // namespace

TEST(ReadBindings, FileTextsAndWhatTheyBind)
{
    // Each text is read into a fresh list; the expectation is the canonical
    // written form of every entry read, one per line.
    struct Case { std::string text; std::string entries; };
    const Case cases[] = {
        // The value part is upper-cased, the name keeps its case.
        {"[Keyboard]\nToggleFlyBy=f1\n", "ToggleFlyBy=F1"},
        {"[Keyboard]\ntoggleflyby=F1\n", "toggleflyby=F1"},
        {"[Keyboard]\nToggleFlyBy=A,SHIFT,CONTROL\n", "ToggleFlyBy=A,SHIFT,CONTROL"},
        // Items in any order; a later key replaces an earlier one.
        {"[Keyboard]\nToggleFlyBy=SHIFT,F2,F3\n", "ToggleFlyBy=F3,SHIFT"},
        {"[Keyboard]\nA=alt,inverse,double,shift\n", "A=NONE,SHIFT,ALT,INVERSE,DOUBLE"},
        // Blanks around "=" make three tokens, none of them an entry.
        {"[Keyboard]\nToggleFlyBy = F1\n", ""},
        // NZ is clamped to 0 ... 100, and a C-style number conversion saturates.
        {"[Keyboard]\nToggleFlyBy=NZ250\n", "ToggleFlyBy=NONE,NZ100"},
        {"[Keyboard]\nA=nz42,SPACE B=NZ-5 C=NZ D=NZ7X E=NZ+3\n", "A=SPACE,NZ42\nB=NONE\nC=NONE\nD=NONE,NZ7\nE=NONE,NZ3"},
        {"[Keyboard]\nA=NZ" + std::string(1500, '9') + "\n", "A=NONE,NZ100"},
        {"[Keyboard]\nPilotCrouch=JOYSTICK_1_BUTTON_3,DOUBLE\n", "PilotCrouch=JOYSTICK_1_BUTTON_3,DOUBLE"},
        {"[Keyboard]\nPilotHeadRight=joystick_1_pov_right,DOUBLE HatLook=JOYSTICK_2_POV_3\n",
         "PilotHeadRight=JOYSTICK_1_POV_RIGHT,DOUBLE\nHatLook=JOYSTICK_2_POV_3"},
        // Anything else is its first character, as a signed byte.
        {"[Keyboard]\nA=x B=CONTROLX C=\xE9t\xE9\n", "A=X\nB=C\nC=\xE9"},
        // The header in any case; nothing before it counts.
        {"ToggleFlyBy=F1\n[keyboard]\nA=F2", "A=F2"},
        {"[KEYBOARD]\r\nA=F1\r\n\tB=F2\f", "A=F1\nB=F2"},
        {"[Keyboard]", ""},
        {"", ""},
        // A token with "[" ends the section; the same header later starts it again,
        // but not the one that ended it.
        {"[Keyboard] A=F1 [Other] B=F2 [Keyboard] C=F3", "A=F1\nC=F3"},
        {"[Keyboard] A=F1 [Keyboard] B=F2 [Keyboard] C=F3", "A=F1\nC=F3"},
        {"[Keyboard] A=F1 x[y=F2 B=F3", "A=F1"},
        // Comments: only "//" at a token's start.
        {"[Keyboard]\n//ToggleFlyBy=F1\n// ToggleFlyBy=F2\n", "ToggleFlyBy=F2"},
        // No "=", too short, or an empty name.
        {"[Keyboard]\nToggleFlyBy F1 = =F1\n", "=F1"},
        // The name runs to the first separator; the value starts after the first "=".
        {"[Keyboard]\n,,Name,Junk=F1 Na\x01me=F2,\x02SHIFT\n", "Name=F1\nNa=F2,SHIFT"},
        // A second "=" ends the value: what follows it is skipped, the entry kept.
        {"[Keyboard]\nA=F1=F2 B==F2 C=G,=H D=SHIFT=F4,CONTROL E=F5\n",
         "A=F1\nB=NONE\nC=G\nD=NONE,SHIFT\nE=F5"},
        // The forms of codes that have no table row.
        {"[Keyboard]\nA=CODE_186 B=code_-300 C=CODE_ D=CODE_+1 E=CODE_9999999999 F=CODE_01 G=CODE_-7\n",
         "A=CODE_186\nB=CODE_-300\nC=C\nD=C\nE=C\nF=C\nG=\xF9"},
        {"[Keyboard]\nA=JOYSTICK_2_BUTTON_31 B=JOYSTICK_4_BUTTON_128 C=JOYSTICK_1_BUTTON_129 D=JOYSTICK_5_BUTTON_40 "
         "E=JOYSTICK_1_BUTTON_031\n",
         "A=JOYSTICK_2_BUTTON_31\nB=JOYSTICK_4_BUTTON_128\nC=J\nD=J\nE=J"},
        // Two entries for one command both stay, in file order.
        {"[Keyboard]\nToggleFlyBy=F1\nToggleFlyBy=F2\n", "ToggleFlyBy=F1\nToggleFlyBy=F2"},
        // Axis bindings: invert, dead zone, rate and curve in any order; the
        // curve's exponent to two places, held within 0.25 to 4.
        {"[Keyboard]\nZoomAxis=joystick_1_slider_1,inverse HeadYawAxis=RATE,JOYSTICK_2_AXIS_X,NZ8,curve1.5\n",
         "ZoomAxis=JOYSTICK_1_SLIDER_1,INVERSE\nHeadYawAxis=JOYSTICK_2_AXIS_X,NZ8,RATE,CURVE1.5"},
        {"[Keyboard]\nA=JOYSTICK_4_AXIS_RZ,CURVE2 B=CURVE0.1 C=CURVE9 D=CURVE1.257 E=CURVE3.05 F=CURVE2.x\n",
         "A=JOYSTICK_4_AXIS_RZ,CURVE2\nB=NONE,CURVE0.25\nC=NONE,CURVE4\nD=NONE,CURVE1.25\nE=NONE,CURVE3.05\n"
         "F=NONE,CURVE2"},
        // CURVE needs its number: without one it is the letter C, as any other word.
        {"[Keyboard]\nA=F1,CURVE B=F1,CURVEX C=F1,RATES\n", "A=C\nB=C\nC=R"},
    };
    for (const Case& c : cases) {
        auto list = Parse(c.text);
        EXPECT_EQ(c.entries, Entries(*list)) << c.text;
        for (int i = 0; i < list->count; ++i) {
            EXPECT_EQ(0, list->items[i].active);
            EXPECT_EQ(0, list->items[i].rearm);
        }
    }
}

TEST(ReadBindings, FieldsOfAnEntry)
{
    auto list = Parse("[Keyboard]\nToggleFlyBy=a,SHIFT,CONTROL PilotCrouch=JOYSTICK_2_BUTTON_7,DOUBLE,NZ12");
    ASSERT_EQ(2, list->count);
    EXPECT_STREQ("ToggleFlyBy", list->items[0].command);
    EXPECT_EQ(65, list->items[0].code);
    EXPECT_EQ(3u, list->items[0].flags);
    EXPECT_EQ(0, list->items[0].doubleAction);
    EXPECT_EQ(516, list->items[1].code);
    EXPECT_EQ(1, list->items[1].doubleAction);
    EXPECT_EQ(12, list->items[1].nzValue);
    EXPECT_EQ(-23, Parse("[Keyboard] A=\xE9")->items[0].code);
}

TEST(ReadBindings, OverlongInputIsCutAndReadingGoesOn)
{
    // A name longer than the field keeps its first 31 characters.
    const std::string longName = "SetCockpitView1" + std::string(40, 'x');
    auto named = Parse("[Keyboard]\n" + longName + "=F1\n");
    ASSERT_EQ(1, named->count);
    EXPECT_EQ(longName.substr(0, 31), named->items[0].command);
    EXPECT_EQ(112, named->items[0].code);

    // A token beyond 2047 characters is cut; the next token is read as usual.
    auto cut = Parse("[Keyboard]\nA=SHIFT," + std::string(5000, 'B') + ",CONTROL\nC=F4\n");
    EXPECT_EQ("A=B,SHIFT\nC=F4", Entries(*cut));

    // An item beyond 1023 characters is classified by its first 1023.
    auto item = Parse("[Keyboard]\nA=" + std::string(1500, 'Q') + "\n");
    EXPECT_EQ("A=Q", Entries(*item));
}

TEST(ReadBindings, KeepsTheFirstEntriesUpToTheCapacity)
{
    std::string text = "[Keyboard]\n";
    for (int i = 0; i < 300; ++i) text += "C" + std::to_string(i) + "=F1\n";
    auto list = Parse(text);
    ASSERT_EQ(kBindingCapacity, list->count);
    EXPECT_STREQ("C255", list->items[255].command);

    // A smaller list, and one already holding entries, append up to their own capacity.
    auto small = EmptyList();
    small->capacity = 3;
    small->count = 1;
    ParseBindings(text.data(), text.size(), "Keyboard", *small);
    ASSERT_EQ(3, small->count);
    EXPECT_STREQ("C1", small->items[2].command);
}

TEST(WriteBindings, CanonicalForm)
{
    auto list = EmptyList();
    EXPECT_EQ("[Keyboard]\n\n\n", Write(*list));

    list->items[0] = Binding("ToggleFlyBy", 112, kBindingShift);
    list->items[1] = Binding("PilotForward", 'W', 0, 1);
    list->items[2] = Binding("Cleared", 0, kBindingShift | kBindingControl | kBindingAlt | kBindingInverse, 1, 100);
    list->items[2].active = 1;  // run-time state is not written
    list->count = 3;
    EXPECT_EQ("[Keyboard]\n\nToggleFlyBy=F1,SHIFT\nPilotForward=W,DOUBLE\n"
              "Cleared=NONE,SHIFT,CONTROL,ALT,INVERSE,DOUBLE,NZ100\n\n",
              Write(*list));
}

TEST(WriteBindings, EveryCodeHasAFormThatReadsBack)
{
    struct Case { std::int32_t code; const char* form; };
    const Case cases[] = {
        {65, "A"},          {42, "*"},          {126, "~"},          {-23, "\xE9"},        {-128, "\x80"},
        {49, "1"},          {97, "NUMPAD_1"},   {1000, "MOUSE_BUTTON_0"}, {516, "JOYSTICK_2_BUTTON_7"},
        // No table row and no one-character form that reads back:
        {44, "CODE_44"},    {61, "CODE_61"},    {91, "CODE_91"},     {106, "CODE_106"},    {111, "CODE_111"},
        {1, "CODE_1"},      {127, "CODE_127"},  {186, "CODE_186"},   {255, "CODE_255"},    {256, "CODE_256"},
        {340, "JOYSTICK_1_BUTTON_31"},          {1037, "JOYSTICK_4_BUTTON_128"},           {1038, "CODE_1038"},
        {-129, "CODE_-129"},                    {INT_MIN, "CODE_-2147483648"},
    };
    for (const Case& c : cases) {
        char form[48];
        FormatInputCode(c.code, form, sizeof form);
        EXPECT_STREQ(c.form, form) << c.code;
    }

    // Every code a key, button or the reader can produce, with every option,
    // written and read again comes back the same.
    std::int32_t codes[2000];
    int n = 0;
    for (std::int32_t code = -200; code <= 1400; ++code) codes[n++] = code;
    for (const InputName* row = inputNameTable; row->code != kInputNameEndCode; ++row) codes[n++] = row->code;
    codes[n++] = INT_MIN;
    codes[n++] = INT_MAX;
    for (int start = 0; start < n; start += kBindingCapacity) {
        auto list = EmptyList();
        for (int i = start; i < n && i < start + kBindingCapacity; ++i) {
            const int k = i - start;
            list->items[k] = Binding("ToggleFlyBy", codes[i], static_cast<std::uint32_t>(i % 32), i % 2, i % 101);
            // The curves an axis binding can hold, and none.
            list->items[k].curve = i % 5 == 0 ? 0 : kCurveLeast + i % (kCurveGreatest - kCurveLeast + 1);
            list->count = k + 1;
        }
        const std::string text = Write(*list);
        ExpectSameList(*list, *Parse(text), text.substr(0, 200));
    }
}

TEST(WriteBindings, ANameThatLooksLikeACommentIsNotLost)
{
    // The reader skips a leading separator, so this is an entry, and a binding
    // by substring to ToggleFlyBy; rewriting it must not turn it into a comment.
    auto list = Parse("[Keyboard]\n,//ToggleFlyBy=F1\n");
    ASSERT_EQ(1, list->count);
    EXPECT_STREQ("//ToggleFlyBy", list->items[0].command);
    EXPECT_EQ("[Keyboard]\n\n,//ToggleFlyBy=F1\n\n", Write(*list));
    ExpectSameList(*list, *Parse(Write(*list)), "comment-like name");
}

// Inputs that broke the read-write-read fixed point while fuzzing the reader.
TEST(ReadBindings, FuzzRegressions)
{
    const std::string inputs[] = {
        // A name after leading control characters that begins with "//" was
        // written back as a comment and lost at the next start.
        std::string("[Keyboard] ,,A,,A,B=F1=F2,=,INVERSE // x=Y,B=F1=F2,=,INVERSE // x=Y /B=F1=F2,=,%INVERSE // x=Y "
                    "//z=Q /B=F1=F2,=,%INVERSE // x=Y ") +
            std::string(22, '\0') + "//z=Q",
    };
    for (const std::string& input : inputs) {
        auto first = Parse(input);
        ExpectSameList(*first, *Parse(Write(*first)), input);
    }
}

namespace {

// A module whose files live in a temporary folder.
struct FileHost {
    sim::SimHost host;
    std::string path = "C:\\Sim\\Orbisight2004.cfg";
    FileHost() { host.platform.UseTemporaryFolder(); }
};

}  // namespace

TEST(ReadBindings, FromAFile)
{
    FileHost f;
    auto list = EmptyList();
    list->items[0] = Binding("Kept", 1);
    list->count = 1;
    // Missing file: 0 and the list unchanged.
    EXPECT_EQ(0, ReadBindings(f.host.platform, f.path.c_str(), "Keyboard", *list));
    EXPECT_EQ(1, list->count);

    // A file bigger than one read, without a line end at its end.
    std::string text = "[Keyboard]\n";
    for (int i = 0; i < 200; ++i) {
        text += "Command" + std::to_string(i) + std::string(20, 'x') + "=F" + std::to_string(1 + i % 12) +
                std::string(20, ' ') + "\n";
    }
    text += "Last=F12";
    ASSERT_GT(text.size(), 8192u);
    f.host.platform.SetFileText(f.path, text);
    EXPECT_EQ(1, ReadBindings(f.host.platform, f.path.c_str(), "Keyboard", *list));
    ASSERT_EQ(202, list->count);
    EXPECT_EQ("Command199" + std::string(20, 'x'), list->items[200].command);
    EXPECT_STREQ("Last", list->items[201].command);

    // A file without the section opens fine and adds nothing.
    f.host.platform.SetFileText(f.path, "[Other]\nA=F1\n");
    auto none = EmptyList();
    EXPECT_EQ(1, ReadBindings(f.host.platform, f.path.c_str(), "Keyboard", *none));
    EXPECT_EQ(0, none->count);
}

TEST(WriteBindingsFile, ReplacesTheFileOnlyWhenTheNewOneIsComplete)
{
    auto list = EmptyList();
    list->items[0] = Binding("ToggleFlyBy", 112, kBindingShift);
    list->count = 1;
    const std::string old = "[Keyboard]\n\nOld=F1\n\n";
    const std::string fresh = "[Keyboard]\n\nToggleFlyBy=F1,SHIFT\n\n";

    {  // the normal case: the new file in place, nothing left beside it
        FileHost f;
        f.host.platform.SetFileText(f.path, old);
        EXPECT_EQ(1, WriteBindingsFile(f.host.platform, f.path.c_str(), "Keyboard", *list));
        EXPECT_EQ(fresh, f.host.platform.FileText(f.path));
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".new"));
        EXPECT_EQ(std::vector<std::string>{f.path}, f.host.platform.replacedFiles);
    }
    {  // no file yet: created
        FileHost f;
        EXPECT_EQ(1, WriteBindingsFile(f.host.platform, f.path.c_str(), "Keyboard", *list));
        EXPECT_EQ(fresh, f.host.platform.FileText(f.path));
    }
    {  // the disk fills up while writing: the old file stays, the partial one goes
        FileHost f;
        f.host.platform.SetFileText(f.path, old);
        f.host.platform.diskFull = true;
        EXPECT_EQ(0, WriteBindingsFile(f.host.platform, f.path.c_str(), "Keyboard", *list));
        EXPECT_EQ(old, f.host.platform.FileText(f.path));
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".new"));
        EXPECT_TRUE(f.host.platform.replacedFiles.empty());
    }
    {  // the replacement itself fails
        FileHost f;
        f.host.platform.SetFileText(f.path, old);
        f.host.platform.refuseReplace = true;
        EXPECT_EQ(0, WriteBindingsFile(f.host.platform, f.path.c_str(), "Keyboard", *list));
        EXPECT_EQ(old, f.host.platform.FileText(f.path));
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".new"));
    }
    {  // the temporary file cannot be created
        sim::SimHost host;
        EXPECT_EQ(0, WriteBindingsFile(host.platform, "C:\\Sim\\Orbisight2004.cfg", "Keyboard", *list));
    }
}

TEST(BindingsFile, WrittenAtUnloadReadsBackAtTheNextStart)
{
    FileHost f;
    const std::string text = "// mine\n[keyboard]\nToggleFlyBy=f1,shift PilotForward=W,DOUBLE\n"
                             "x=CODE_186,NZ7\n[Other]\nB=F2\n";
    f.host.platform.SetFileText(f.path, text);
    StartModule(f.host.module);
    ASSERT_EQ(3, f.host.module.keyBindings.count);
    StopModule(f.host.module);
    EXPECT_EQ(text, f.host.platform.FileText(f.path)) << "nothing changed, nothing written";
    EXPECT_TRUE(f.host.platform.replacedFiles.empty());

    StartModule(f.host.module);
    f.host.module.keyBindings.items[1].code = 'S';
    auto before = EmptyList();
    *before = f.host.module.keyBindings;
    StopModule(f.host.module);
    EXPECT_EQ("// mine\n[keyboard]\nToggleFlyBy=f1,shift PilotForward=S,DOUBLE\nx=CODE_186,NZ7\n[Other]\nB=F2\n",
              f.host.platform.FileText(f.path));

    f.host.module.keyBindings = BindingList{};
    StartModule(f.host.module);
    ExpectSameList(*before, f.host.module.keyBindings, "after restart");
}

// What the module owns in a bindings file is the entries of its section: a
// changed one is rewritten where it stands (its name as the user wrote it),
// an added one goes after the section's last line, and every other byte stays.
TEST(BindingsFile, ARewriteKeepsEveryLineTheModuleDoesNotOwn)
{
    const std::string longName = "ACommandNameLongerThanThirtyOneCharacters";
    const std::string head = "; my bindings\r\n"
                             "[Joystick]\r\nButton1=X\r\n"
                             "[Keyboard]\r\n"
                             "//ToggleFlyBy=F5\r\n"
                             "ToggleFlyBy=F1   ; the one I use\r\n"
                             "this line has no entry\r\n";
    const std::string tail = "[Other]\r\nX=1\r\n";
    const std::string text = head + longName + "=F3\r\n" + "PilotForward=W,DOUBLE\r\n\r\n" + tail;
    struct Case {
        const char* what;
        int changed;    // entry index, or -1
        bool add;
        std::string expected;
    };
    const Case cases[] = {
        {"one changed", 0, false,
         "; my bindings\r\n[Joystick]\r\nButton1=X\r\n[Keyboard]\r\n//ToggleFlyBy=F5\r\n"
         "ToggleFlyBy=F2,CONTROL   ; the one I use\r\nthis line has no entry\r\n" +
             longName + "=F3\r\nPilotForward=W,DOUBLE\r\n\r\n" + tail},
        {"the long name changed", 1, false,
         head + longName + "=F2,CONTROL\r\nPilotForward=W,DOUBLE\r\n\r\n" + tail},
        {"one added", -1, true,
         head + longName + "=F3\r\nPilotForward=W,DOUBLE\r\nSetup=F9\r\n\r\n" + tail},
    };
    for (const Case& c : cases) {
        FileHost f;
        f.host.platform.SetFileText(f.path, text);
        StartModule(f.host.module);
        BindingList& list = f.host.module.keyBindings;
        ASSERT_EQ(3, list.count) << c.what;
        ASSERT_EQ(longName.substr(0, kBindingNameLimit), list.items[1].command);
        if (c.changed >= 0) {
            list.items[c.changed].code = 113;
            list.items[c.changed].flags = kBindingControl;
        }
        if (c.add) list.items[list.count++] = Binding("Setup", 120);
        StopModule(f.host.module);
        EXPECT_EQ(c.expected, f.host.platform.FileText(f.path)) << c.what;
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".bak")) << c.what;
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".new")) << c.what;
    }

    // Added entries after a last line without a line end, and in a section
    // that has no entries yet.
    struct Added {
        std::string text;
        std::string expected;
    };
    const Added added[] = {
        {"[Keyboard]\nToggleFlyBy=F1", "[Keyboard]\nToggleFlyBy=F1\nSetup=F9\n"},
        {"[Keyboard]\n\n[Other]\nA=1\n", "[Keyboard]\nSetup=F9\n\n[Other]\nA=1\n"},
        {"[Keyboard]\rToggleFlyBy=F1\r\r", "[Keyboard]\rToggleFlyBy=F1\rSetup=F9\r\r"},
        // Found by fuzzing: returns alone, and a blank line ended by a line feed after the added one.
        {"[Keyboard]\rToggleFlyBy=F1\n\n[Other]", "[Keyboard]\rToggleFlyBy=F1\nSetup=F9\r\n\n[Other]"},
    };
    for (const Added& a : added) {
        FileHost f;
        f.host.platform.SetFileText(f.path, a.text);
        StartModule(f.host.module);
        BindingList& list = f.host.module.keyBindings;
        list.items[list.count++] = Binding("Setup", 120);
        StopModule(f.host.module);
        EXPECT_EQ(a.expected, f.host.platform.FileText(f.path));
    }
}

// Taken out in the key dialog, a binding loses its own line when it stood
// alone there (no empty line is left), else only its token; the bindings
// after it keep theirs, changed or not, with the user's lines.
TEST(BindingsFile, ABindingTakenOutLosesItsOwnLineOnly)
{
    FileHost f;
    f.host.platform.SetFileText(f.path, "// mine\r\n[Keyboard]\r\nToggleFlyBy=F1\r\n// the middle one\r\n"
                                        "Setup=F2\r\nToggleBuffeting=F3 // after\r\n");
    StartModule(f.host.module);
    BindingList& list = f.host.module.keyBindings;
    ASSERT_EQ(3, list.count);
    ASSERT_EQ(1, RemoveBinding(list, 1));
    list.items[1].code = 0x73;  // ToggleBuffeting, now second in the list, to F4
    StopModule(f.host.module);
    EXPECT_EQ("// mine\r\n[Keyboard]\r\nToggleFlyBy=F1\r\n// the middle one\r\nToggleBuffeting=F4 // after\r\n",
              f.host.platform.FileText(f.path));

    struct Case {
        const char* what;
        std::string text;
        bool add;  // ToggleHeadLatency on F6, after the second binding is taken out
        std::string expected;
    };
    const Case cases[] = {
        {"the last one, and one added", "[Keyboard]\nToggleFlyBy=F1\nSetup=F2\n", true,
         "[Keyboard]\nToggleFlyBy=F1\nToggleHeadLatency=F6\n"},
        {"blanks around it", "[Keyboard]\nToggleFlyBy=F1\n\t Setup=F2  \n\n", false, "[Keyboard]\nToggleFlyBy=F1\n\n"},
        {"sharing its line", "[Keyboard]\nToggleFlyBy=F1 Setup=F2 // two\n", false,
         "[Keyboard]\nToggleFlyBy=F1  // two\n"},
        {"a last line without an end", "[Keyboard]\nToggleFlyBy=F1\nSetup=F2", false, "[Keyboard]\nToggleFlyBy=F1\n"},
        {"a last line without an end, one added", "[Keyboard]\r\nToggleFlyBy=F1\r\nSetup=F2", true,
         "[Keyboard]\r\nToggleFlyBy=F1\r\nToggleHeadLatency=F6\r\n"},
        {"carriage returns alone", "[Keyboard]\rToggleFlyBy=F1\rSetup=F2\r\r", false, "[Keyboard]\rToggleFlyBy=F1\r\r"},
        // Found by fuzzing: after a return alone, a line feed must not come to meet it as one line end.
        {"after a carriage return alone, before a blank line", "[Keyboard]\nToggleFlyBy=F1\rSetup=F2\n\n// end\n",
         false, "[Keyboard]\nToggleFlyBy=F1\r \n\n// end\n"},
        {"after a carriage return alone, with a blank", "[Keyboard]\nToggleFlyBy=F1\rSetup=F2 \r\n\r\n", false,
         "[Keyboard]\nToggleFlyBy=F1\r \r\n\r\n"},
    };
    for (const Case& c : cases) {
        FileHost g;
        g.host.platform.SetFileText(g.path, c.text);
        StartModule(g.host.module);
        BindingList& other = g.host.module.keyBindings;
        ASSERT_EQ(2, other.count) << c.what;
        ASSERT_EQ(1, RemoveBinding(other, 1));
        if (c.add) other.items[other.count++] = Binding("ToggleHeadLatency", 0x75);
        StopModule(g.host.module);
        EXPECT_EQ(c.expected, g.host.platform.FileText(g.path)) << c.what;
    }
}

// The reader ends the section at any token holding a "[" (in a comment too)
// and at the header met again: a binding added in the dialog must go where
// the next start still reads it, and the user's lines stay whole.
TEST(BindingsFile, AnAddedBindingGoesWhereTheNextStartReadsIt)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // with Setup on F9 added
    };
    const Case cases[] = {
        {"a comment with a bracket after the entries",
         "[Keyboard]\nToggleFlyBy=F1\n// keys [F1 to F4] are mine\nPilotForward=W\n",
         "[Keyboard]\nToggleFlyBy=F1\nSetup=F9\n// keys [F1 to F4] are mine\nPilotForward=W\n"},
        {"a comment with a bracket before any entry",
         "[Keyboard]\r\n// keys [F1 to F4] are mine\r\nToggleFlyBy=F1\r\n",
         "[Keyboard]\r\nSetup=F9\r\n// keys [F1 to F4] are mine\r\nToggleFlyBy=F1\r\n"},
        {"the header again in a comment",
         "[Keyboard]\nToggleFlyBy=F1\n// copied from my old [Keyboard]\nPilotForward=W\n",
         "[Keyboard]\nToggleFlyBy=F1\nSetup=F9\n// copied from my old [Keyboard]\nPilotForward=W\n"},
        {"the header again on a line of its own", "[Keyboard]\nToggleFlyBy=F1\n// more\n[KEYBOARD]\nPilotForward=W\n",
         "[Keyboard]\nToggleFlyBy=F1\n// more\nSetup=F9\n[KEYBOARD]\nPilotForward=W\n"},
        {"the next section on an entry's line", "[Keyboard]\nToggleFlyBy=F1 [Other]\nX=1\n",
         "[Keyboard]\nToggleFlyBy=F1 Setup=F9\n[Other]\nX=1\n"},
        {"the next section on the header's line", "[Keyboard] [Other]\nX=1\n", "[Keyboard] Setup=F9\n[Other]\nX=1\n"},
        {"read again after another section", "[Keyboard]\nToggleFlyBy=F1\n[Other]\nX=1\n[Keyboard] // [two]\n",
         "[Keyboard]\nToggleFlyBy=F1\n[Other]\nX=1\n[Keyboard] Setup=F9\n// [two]\n"},
    };
    for (const Case& c : cases) {
        FileHost f;
        f.host.platform.SetFileText(f.path, c.text);
        StartModule(f.host.module);
        BindingList& list = f.host.module.keyBindings;
        list.items[list.count++] = Binding("Setup", 120);
        auto written = EmptyList();
        *written = list;
        StopModule(f.host.module);
        EXPECT_EQ(c.expected, f.host.platform.FileText(f.path)) << c.what;

        f.host.module.keyBindings = BindingList{};
        StartModule(f.host.module);
        ExpectSameList(*written, f.host.module.keyBindings, c.what);
    }
}

// A change that cannot go over the user's file is saved beside it as
// "<file>.new" and said in the module's log; the user's file stays as it was.
TEST(BindingsFile, AChangeThatCannotBeSavedIsKeptBesideAndLogged)
{
    const std::string text = "[Keyboard]\nToggleFlyBy=F1\n";
    const std::string log = "C:\\Sim\\Orbisight.log";
    struct Case {
        const char* what;
        bool refuseReplace;
        bool folder;
        bool changedMeanwhile;
        const char* expectedNew;
        const char* logged;
    };
    const Case cases[] = {
        {"read-only file", true, false, false, "[Keyboard]\nToggleFlyBy=F2\n", "saved beside it in Orbisight2004.cfg.new"},
        {"a folder of that name", false, true, false, "[Keyboard]\n\nToggleFlyBy=F2\n\n",
         "saved beside it in Orbisight2004.cfg.new"},
        {"edited by someone else meanwhile", false, false, true, "[Keyboard]\n\nToggleFlyBy=F2\n\n",
         "changed by someone else"},
    };
    for (const Case& c : cases) {
        FileHost f;
        if (c.folder) {
            f.host.platform.SetFileText(f.path + "\\inside.txt", "x");
        } else {
            f.host.platform.SetFileText(f.path, text);
        }
        StartModule(f.host.module);
        if (!c.folder) {
            ASSERT_EQ(1, f.host.module.keyBindings.count) << c.what;
        }
        if (c.folder) {
            f.host.module.keyBindings.items[0] = Binding("ToggleFlyBy", 113);
        } else {
            f.host.module.keyBindings.items[0].code = 113;  // the binding read from the file, changed
        }
        f.host.module.keyBindings.count = 1;
        f.host.platform.refuseReplace = c.refuseReplace;
        if (c.changedMeanwhile) f.host.platform.SetFileText(f.path, text + "Setup=F3\n");
        StopModule(f.host.module);
        if (!c.folder) {
            EXPECT_EQ(c.changedMeanwhile ? text + "Setup=F3\n" : text, f.host.platform.FileText(f.path)) << c.what;
        }
        EXPECT_EQ(c.expectedNew, f.host.platform.FileText(f.path + ".new")) << c.what;
        EXPECT_NE(std::string::npos, f.host.platform.FileText(log).find(c.logged))
            << c.what << ": " << f.host.platform.FileText(log);
    }

    // Nowhere to write at all: the log says why, and that the change is lost.
    FileHost g;
    g.host.platform.SetFileText(g.path, text);
    g.host.platform.SetFileText(g.path + ".tmp\\inside", "");  // the temporary's name is a folder
    StartModule(g.host.module);
    g.host.module.keyBindings.items[0].code = 113;
    StopModule(g.host.module);
    EXPECT_EQ(text, g.host.platform.FileText(g.path));
    EXPECT_FALSE(g.host.platform.HasFile(g.path + ".new"));
    EXPECT_NE(std::string::npos,
              g.host.platform.FileText(log).find("Orbisight2004.cfg could not be written (the name of its temporary file "
                                                 "is taken by a folder or a read-only file); the changes made in this "
                                                 "session are lost"))
        << g.host.platform.FileText(log);
}

// A "<file>.new" an earlier session left is the user's unsaved change: no
// later save writes over it or takes it away, and the log says it is there.
TEST(BindingsFile, AnEarlierUnsavedChangeIsNeverWrittenOver)
{
    const std::string text = "[Keyboard]\nToggleFlyBy=F1\n";
    const std::string earlier = "[Keyboard]\n\nToggleFlyBy=F7\n\n";
    const std::string log = "C:\\Sim\\Orbisight.log";
    struct Case {
        const char* what;
        bool refuseReplace;
        bool newIsFolder;  // the earlier ".new" is a folder
        const char* besideName;  // where this session's change is kept, if anywhere
    };
    const Case cases[] = {
        {"saved over the file", false, false, nullptr},
        {"kept beside it", true, false, "Orbisight2004.cfg.new2"},
        {"kept beside it, past a folder of that name", true, true, "Orbisight2004.cfg.new2"},
    };
    for (const Case& c : cases) {
        FileHost f;
        f.host.platform.SetFileText(f.path, text);
        if (c.newIsFolder) {
            f.host.platform.SetFileText(f.path + ".new\\inside", earlier);
        } else {
            f.host.platform.SetFileText(f.path + ".new", earlier);
        }
        StartModule(f.host.module);
        f.host.module.keyBindings.items[0].code = 113;
        f.host.platform.refuseReplace = c.refuseReplace;
        StopModule(f.host.module);
        const std::string earlierName = c.newIsFolder ? f.path + ".new\\inside" : f.path + ".new";
        EXPECT_EQ(earlier, f.host.platform.FileText(earlierName)) << c.what;
        const std::string logged = f.host.platform.FileText(log);
        if (c.besideName == nullptr) {
            EXPECT_EQ("[Keyboard]\nToggleFlyBy=F2\n", f.host.platform.FileText(f.path)) << c.what;
        } else {
            EXPECT_EQ(text, f.host.platform.FileText(f.path)) << c.what;
            EXPECT_EQ("[Keyboard]\nToggleFlyBy=F2\n", f.host.platform.FileText("C:\\Sim\\" + std::string(c.besideName)))
                << c.what;
            EXPECT_NE(std::string::npos, logged.find(std::string("saved beside it in ") + c.besideName))
                << c.what << ": " << logged;
        }
        EXPECT_NE(std::string::npos,
                  logged.find("Orbisight2004.cfg.new, a change an earlier session could not save, is kept as it is"))
            << c.what << ": " << logged;
        EXPECT_FALSE(f.host.platform.HasFile(f.path + ".tmp")) << c.what;
    }
}

// A limited user's simulator folder: nothing can be made there, so the log
// goes to the user's own folder and says what could not be saved.
TEST(BindingsFile, AFolderThatTakesNoNewFileSaysSoInTheUsersOwnLog)
{
    FileHost f;
    const std::string text = "[Keyboard]\nToggleFlyBy=F1\n";
    f.host.platform.SetFileText(f.path, text);
    f.host.platform.readOnlyFolders.insert("C:\\Sim");
    StartModule(f.host.module);
    EXPECT_EQ(1, f.host.module.log.folderRefused);
    f.host.module.keyBindings.items[0].code = 113;
    StopModule(f.host.module);
    EXPECT_EQ(text, f.host.platform.FileText(f.path));
    EXPECT_FALSE(f.host.platform.HasFile("C:\\Sim\\Orbisight.log"));
    const std::string logged = f.host.platform.FileText("C:\\Users\\Pilot\\AppData\\Roaming\\Orbisight\\Orbisight.log");
    EXPECT_NE(std::string::npos, logged.find("the simulator's folder takes no new file")) << logged;
    EXPECT_NE(std::string::npos, logged.find("Orbisight2004.cfg could not be written (its folder takes no new file)"))
        << logged;
}

TEST(BindingsFile, TheShippedSampleLoadsEveryLine)
{
    std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/package/Orbisight2004.cfg", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = text.str();
    auto list = Parse(file);

    // Every entry line reads as one binding that is written back exactly as it
    // stands, to a command the module has, on a distinct input.
    std::istringstream lines(file);
    std::string line;
    int entry = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0 || line[0] == '[') continue;
        ASSERT_LT(entry, list->count) << line;
        char written[160];
        FormatBinding(list->items[entry], written, sizeof written);
        EXPECT_EQ(line, written);
        ++entry;
    }
    EXPECT_EQ(entry, list->count);
    EXPECT_GE(list->count, 40);
    for (int i = 0; i < list->count; ++i) {
        const KeyBinding& b = list->items[i];
        bool known = false;
        for (const CommandInfo* c = commandTable; c->id != 0; ++c) known = known || std::strcmp(c->name, b.command) == 0;
        EXPECT_TRUE(known) << b.command;
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(list->items[j].code == b.code && list->items[j].flags == b.flags)
                << b.command << " and " << list->items[j].command << " share an input";
        }
    }
}

// The axis commands are left for the user to bind to their own controller: the
// sample shows each in a commented example that reads as it stands.
TEST(BindingsFile, TheShippedSampleShowsEveryAxisCommandInAnExample)
{
    std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/package/Orbisight2004.cfg", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string examples = "[Keyboard]\n";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("//", 0) == 0 && line.find('=') != std::string::npos && line.find(' ') == std::string::npos) {
            examples += line.substr(2) + "\n";
        }
    }
    const auto list = Parse(examples);
    for (const CommandInfo* c = commandTable; c->id != 0; ++c) {
        KeyBinding named{};
        std::snprintf(named.command, sizeof named.command, "%s", c->name);
        if (AxisCommandOf(named) == AxisCommand::None) continue;
        bool shown = false;
        for (int i = 0; i < list->count; ++i) {
            AxisCode axis{};
            shown = shown || (std::strcmp(list->items[i].command, c->name) == 0 && DecodeAxisCode(list->items[i].code, axis));
        }
        EXPECT_TRUE(shown) << c->name << ": no commented example on an axis";
    }
}

TEST(BindingsFile, AFirstStartHasTheSampleBindingsAndWritesThemAsTheUsersFile)
{
    std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/package/Orbisight2004.cfg", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string sample = text.str();
    auto shipped = Parse(sample);
    // The sample gives a new user the commands the menu's switches do not.
    for (const char* command : {"ToggleHeadTracker", "CentreHeadTracker", "Setup", "LoadPreset", "ToggleUseMouseInSpot",
                                "ToggleInternalView", "PilotHeadLeft"}) {
        bool bound = false;
        for (int i = 0; i < shipped->count; ++i) bound = bound || std::strcmp(shipped->items[i].command, command) == 0;
        EXPECT_TRUE(bound) << command;
    }

    FileHost f;
    ASSERT_FALSE(f.host.platform.HasFile(f.path));
    StartModule(f.host.module);
    EXPECT_EQ(1, f.host.module.bindingsFileState.fromSample);
    EXPECT_EQ(0, f.host.module.bindingsFileState.doubtful);
    ExpectSameList(*shipped, f.host.module.keyBindings, "built in");
    StopModule(f.host.module);
    ASSERT_TRUE(f.host.platform.HasFile(f.path));
    auto written = Parse(f.host.platform.FileText(f.path));
    ExpectSameList(*shipped, *written, "written at unload");

    // A first start's change is made over the sample's own text: its
    // comments stay, and a binding taken out takes only its own line.
    for (const bool add : {false, true}) {
        FileHost g;
        StartModule(g.host.module);
        BindingList& list = g.host.module.keyBindings;
        char first[160];
        FormatBinding(list.items[0], first, sizeof first);
        ASSERT_EQ(1, RemoveBinding(list, 0));
        if (add) list.items[list.count++] = Binding("Setup", 120);
        auto changed = EmptyList();
        *changed = list;
        StopModule(g.host.module);
        std::string expected = sample;
        const std::size_t at = expected.find("\n" + std::string(first) + "\n");
        ASSERT_NE(std::string::npos, at);
        expected.erase(at + 1, std::strlen(first) + 1);
        if (add) expected += "Setup=F9\n";
        EXPECT_EQ(expected, g.host.platform.FileText(g.path)) << add;
        ExpectSameList(*changed, *Parse(g.host.platform.FileText(g.path)), "read back");
    }

    // From then on it is the user's file, read as any other.
    f.host.platform.SetFileText(f.path, "[Keyboard]\nToggleFlyBy=F1\n");
    StartModule(f.host.module);
    EXPECT_EQ(0, f.host.module.bindingsFileState.fromSample);
    EXPECT_EQ(1, f.host.module.keyBindings.count);
    StopModule(f.host.module);

    // A file that is there says what the user wants, even with nothing in it;
    // one that would not open is no first start either.
    for (const bool locked : {false, true}) {
        FileHost g;
        g.host.platform.SetFileText(g.path, "");
        if (locked) g.host.platform.lockedFiles.insert(g.path);
        StartModule(g.host.module);
        EXPECT_EQ(0, g.host.module.bindingsFileState.fromSample) << locked;
        EXPECT_EQ(0, g.host.module.keyBindings.count) << locked;
        StopModule(g.host.module);
        EXPECT_EQ("", g.host.platform.FileText(g.path)) << locked << ": nothing changed, nothing written";
    }
}

namespace {

std::string Utf16(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string ManyLines(int count)
{
    std::string text = "[Keyboard]\n";
    for (int i = 0; i < count; ++i) text += "Command" + std::to_string(i) + "=F1\n";
    return text;
}

}  // namespace

// What is on disk after a run that read the user's file at start-up and wrote
// at unload, with and without a binding changed in between.
TEST(BindingsFile, AFileTheReadCouldNotTakeWholeIsNeverLost)
{
    struct Case {
        const char* what;
        std::string text;
        bool locked;
        bool doubtful;
    };
    const Case cases[] = {
        {"plain file", "[Keyboard]\nToggleFlyBy=F1\n", false, false},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Keyboard]\r\nToggleFlyBy=F1\r\n", false, false},
        {"end-of-file byte inside", "[Keyboard]\n\x1A\nToggleFlyBy=F1\n", false, false},
        {"empty file", "", false, false},
        {"white space only", " \r\n\t\n", false, false},
        {"UTF-16", Utf16("[Keyboard]\r\nToggleFlyBy=F1\r\n"), false, true},
        {"mistyped header", "[Keybaord]\nToggleFlyBy=F1\n", false, true},
        {"other content", std::string(200000, 'q'), false, true},
        {"random bytes", std::string("\x01\x9C\x00\xFFz=3[", 9), false, true},
        {"more entries than the list holds", ManyLines(10000), false, true},
        {"locked at start-up", "[Keyboard]\nToggleFlyBy=F1\n", true, true},
    };
    for (const Case& c : cases) {
        for (bool change : {false, true}) {
            const std::string context = std::string(c.what) + (change ? ", a binding added" : ", nothing changed");
            FileHost f;
            f.host.platform.SetFileText(f.path, c.text);
            if (c.locked) f.host.platform.lockedFiles.insert(f.path);
            StartModule(f.host.module);
            EXPECT_EQ(c.doubtful ? 1 : 0, f.host.module.bindingsFileState.doubtful) << context;
            if (change) {
                BindingList& list = f.host.module.keyBindings;
                const int at = list.count < kBindingCapacity ? list.count++ : list.count - 1;
                list.items[at] = Binding("Setup", 113);
            }
            StopModule(f.host.module);

            const bool hadEntry = !c.doubtful && c.text.find("ToggleFlyBy") != std::string::npos;
            const std::string lineEnd = c.text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
            if (!change) {
                // Nothing to save: the file stays byte for byte.
                EXPECT_EQ(c.text, f.host.platform.FileText(f.path)) << context;
                EXPECT_FALSE(f.host.platform.HasFile(f.path + ".bak")) << context;
            } else if (!c.doubtful) {
                const std::string expected = hadEntry ? c.text + "Setup=F2" + lineEnd : "[Keyboard]\n\nSetup=F2\n\n";
                EXPECT_EQ(expected, f.host.platform.FileText(f.path)) << context;
                EXPECT_FALSE(f.host.platform.HasFile(f.path + ".bak")) << context;
            } else if (c.locked) {
                // No way to keep the user's file first: it is left alone, the change saved beside it.
                EXPECT_EQ(c.text, f.host.platform.FileText(f.path)) << context;
                EXPECT_FALSE(f.host.platform.HasFile(f.path + ".bak")) << context;
                EXPECT_EQ("[Keyboard]\n\nSetup=F2\n\n", f.host.platform.FileText(f.path + ".new")) << context;
            } else {
                EXPECT_EQ(c.text, f.host.platform.FileText(f.path + ".bak")) << context;
                EXPECT_NE(c.text, f.host.platform.FileText(f.path)) << context;
            }
        }
    }
}

TEST(ReadBindings, ReportsWhatItCouldNotKeep)
{
    BindingsReadReport report{};
    auto list = EmptyList();
    const std::string text = ManyLines(kBindingCapacity + 3);
    ParseBindings(text.data(), text.size(), "Keyboard", *list, &report);
    EXPECT_EQ(kBindingCapacity, list->count);
    EXPECT_EQ(3, report.dropped);
    EXPECT_EQ(1, report.sectionFound);
    EXPECT_EQ(0, report.notSingleByte);

    // A mark cut short is no mark: its bytes stay part of the text.
    auto cut = EmptyList();
    const std::string partial = "\xEF\xBB[Keyboard]\nA=F1\n";
    ParseBindings(partial.data(), partial.size(), "Keyboard", *cut, &report);
    EXPECT_EQ(0, report.sectionFound);
    EXPECT_EQ(0, cut->count);
}
