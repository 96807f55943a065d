/*
 * Drives the key assignment list, the command picker and the input capture through scripted
 * dialogs on a simulated host, and checks the bindings they leave. Scripts are queued in the order
 * the dialogs open: Add in the list runs the picker's script and then the capture's before the
 * press returns, while Modify goes straight to the capture. The dialogs change the module's own
 * binding list, so results are read both from the shown rows and from that list. Row texts and the
 * judging of a released input are also tested without a dialog.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/Bindings.h"
#include "module/Commands.h"
#include "input/InputNames.h"
#include "ui/KeyDialogs.h"
#include "settings/Settings.h"
#include "module/FrameTick.h"
#include "host/Messages.h"
#include "simhost/SimHost.h"
#include "ui/Resources.h"

using namespace orbisight;
using orbisight::sim::SimDialog;
using orbisight::sim::SimHost;
using orbisight::sim::SimList;

namespace {

constexpr WindowHandle kMain = 0x1000;
// The Windows virtual key code of F1; the function keys follow one another, so kF1 + 9 further
// down is F10.
constexpr int kF1 = 0x70;

// Starts from a zeroed binding, so nzValue and curve are 0 unless a test sets them. snprintf cuts
// a command name that is too long for the field and still terminates it.
KeyBinding Binding(const char* command, std::int32_t code, std::uint32_t flags = 0, std::int32_t doubleAction = 0)
{
    KeyBinding b{};
    std::snprintf(b.command, sizeof b.command, "%s", command);
    b.code = code;
    b.flags = flags;
    b.doubleAction = doubleAction;
    return b;
}

// Joins the columns of a binding's row with bars, in the form RowText gives for a shown row, so
// the two can be compared as strings. Six columns make five bars, and an empty column leaves two
// bars side by side.
std::string Row(const KeyBinding& b)
{
    const BindingRowTexts t = BindingRow(b);
    std::string out;
    for (int i = 0; i < kKeyListColumns; ++i) out += (i ? "|" : "") + std::string(t.column[i]);
    return out;
}

// A host with two bindings to start from: row 0 is Control+F for a toggle, row 1 the left arrow
// for a head movement with double set. What a test adds therefore begins at index 2.
struct KeysFixture {
    SimHost host;
    KeysFixture()
    {
        host.module.hostMainWindow = kMain;
        // Add in the dialog is refused once the count reaches the capacity, so it is set here,
        // before a dialog can open.
        host.module.keyBindings.capacity = kBindingCapacity;
        Add(Binding("ToggleFlyBy", 'F', kBindingControl));
        Add(Binding("PilotHeadLeft", 0x25, 0, 1));
    }
    // Does not look at the capacity: a caller must keep the count below it, as the loop that fills
    // the list does.
    void Add(const KeyBinding& b)
    {
        BindingList& l = host.module.keyBindings;
        l.items[l.count++] = b;
    }
    void Script(std::function<void(SimDialog&)> s) { host.dialogs.scripts.push_back(std::move(s)); }
    // Returns the list dialog's end code, 1 after Close. The context refers to the module's
    // joysticks and bindings, so changes are visible in the module even while the dialog is open.
    int Open()
    {
        Module& m = host.module;
        const KeyDialogContext context{host.dialogs, host.platform, host.joysticks, m.joysticks, kMain, m.keyBindings};
        return KeyAssignmentDialog(context, kMain);
    }
    const SimList& ShownList(std::size_t opening) { return host.dialogs.openings.at(opening).shown.lists.at(IDC_KEY_LIST); }
};

// The picker row showing a description.
int PickerRow(SimDialog& d, const char* description)
{
    const SimList& list = d.controls.lists[IDC_KEY_LIST];
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        if (list.rows[i].texts.at(0) == description) return static_cast<int>(i);
    }
    // Records the failure without leaving the script, so the dialog still gets its remaining
    // presses and can end.
    ADD_FAILURE() << "no row " << description;
    return -1;
}

}  // namespace

TEST(KeyDialogs, RowTexts)
{
    struct Case {
        KeyBinding binding;
        const char* row;
    };
    // The columns are description, key, Shift, Control, Alt and Double. A command that is not in
    // the table shows its own name in place of a description, and the inverse flag has no column,
    // so the last row is blank after its key.
    const Case cases[] = {
        {Binding("ToggleFlyBy", kF1, kBindingShift), "Toggle Fly-by|F1|X|||"},
        {Binding("PilotHeadLeft", 0x25, kBindingControl | kBindingAlt, 1), "Turn head left|Left||X|X|X"},
        {Binding("ToggleFlyBy", 0), "Toggle Fly-by|None||||"},
        {Binding("MyOwnCommand", kInputMouseRight), "MyOwnCommand|Right mouse button||||"},
        // A name is matched whole, not as a prefix.
        {Binding("ToggleFlyByX", kF1), "ToggleFlyByX|F1||||"},
        {Binding("Setup", JoystickButtonCode(1, 3), kBindingInverse), "Show setup dialog box|Joystick 1 button 3||||"},
    };
    for (const Case& k : cases) {
        const std::string row = Row(k.binding);
        const std::string key = BindingRow(k.binding).column[1];
        // Key names come from the input table; check the other columns exactly.
        const InputName* name = FindInputByCode(k.binding.code);
        // A code without an entry in the input table, such as 0 for no input, is not compared
        // here; "None" has its own check after the loop.
        if (name != nullptr) {
            EXPECT_EQ(name->displayName, key) << row;
        }
        std::string expected = k.row;
        // Swaps the key column of the expected row for the actual one, so that the rest can be
        // compared exactly. In "Toggle Fly-by|F1|X|||" the first bar is at 13 and the second at
        // 16, so the two characters from 14 are replaced.
        const std::size_t a = expected.find('|');
        const std::size_t b = expected.find('|', a + 1);
        expected.replace(a + 1, b - a - 1, key);
        EXPECT_EQ(expected, row);
    }
    EXPECT_EQ("None", std::string(BindingRow(Binding("X", 0)).column[1]));
    // A code without a name shows its low byte as a character.
    EXPECT_EQ("A", std::string(BindingRow(Binding("X", 0x341)).column[1]));
}

TEST(KeyDialogs, OpeningListsEveryBindingInOrder)
{
    KeysFixture f;
    f.Add(Binding("HandEdited", kF1));
    f.Script([](SimDialog& d) { d.Press(IDC_KEY_CLOSE); });
    EXPECT_EQ(1, f.Open());

    const auto& opening = f.host.dialogs.openings.at(0);
    EXPECT_EQ(IDD_KEYS, opening.templateId);
    EXPECT_EQ(kMain, opening.owner);
    EXPECT_EQ(1, opening.shown.centred);
    const SimList& list = f.ShownList(0);
    const std::vector<std::pair<std::string, int>> columns = {
        {"Name", 170}, {"Key", 130}, {"Shift", 40}, {"Control", 50}, {"Alt", 40}, {"Double", 60}};
    EXPECT_EQ(columns, list.columns);
    ASSERT_EQ(3u, list.rows.size());
    for (int i = 0; i < 3; ++i) {
        // A row carries the index of its binding as its data, which ties it to the list whatever
        // its texts say.
        EXPECT_EQ(static_cast<std::uintptr_t>(i), list.rows[i].data);
        EXPECT_EQ(Row(f.host.module.keyBindings.items[i]), list.RowText(i));
    }
    // Opening the list tells the main window once, with exactly these values.
    ASSERT_EQ(1u, f.host.dialogs.sent.size());
    EXPECT_EQ(kMain, f.host.dialogs.sent[0].window);
    EXPECT_EQ(0xA1u, f.host.dialogs.sent[0].message);
    EXPECT_EQ(3u, f.host.dialogs.sent[0].wParam);
    EXPECT_EQ(0x0066FAB4, f.host.dialogs.sent[0].lParam);
}

TEST(KeyDialogs, OnlyCloseEndsTheList)
{
    KeysFixture f;
    bool open = false;
    f.Script([&](SimDialog& d) {
        d.Press(IDC_CANCEL);  // Escape and the close box
        d.Press(IDC_OK);
        // Read before Close is pressed, since after that the dialog has ended in any case.
        open = !d.controls.ended;
        d.Press(IDC_KEY_CLOSE);
    });
    EXPECT_EQ(1, f.Open());
    EXPECT_TRUE(open);
    EXPECT_EQ(2, BindingCount(f.host.module.keyBindings));
}

// Three dialogs deep: the list's script presses Add, which runs the picker's script, whose OK runs
// the capture's. The press of Add returns when both are over, so the line after it already finds
// the new row.
TEST(KeyDialogs, AddPicksACommandAndCapturesShiftF1)
{
    KeysFixture f;
    std::string lastRow;
    f.Script([&](SimDialog& d) {
        d.Press(IDC_KEY_ADD);
        const SimList& list = d.controls.lists[IDC_KEY_LIST];
        lastRow = list.RowText(static_cast<int>(list.rows.size()) - 1);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {PickerRow(d, "Toggle Fly-by")});
        d.Press(IDC_PICKER_OK);
    });
    f.Script([&](SimDialog& d) {
        // While it waits, the capture dialog holds the mouse capture, so that a click outside it
        // reaches it too; the check after Open sees that it has been given back.
        EXPECT_EQ(d.controls.window, f.host.platform.capture);
        // 0x10 is the virtual key code of Shift. The modifiers are taken from the keys that are
        // down when F1 is let go, not from messages of their own.
        f.host.platform.keysDown[0x10] = true;
        d.Release(kMsgKeyDown, kF1);  // presses capture nothing
        d.Release(kMsgKeyUp, kF1);
    });
    EXPECT_EQ(1, f.Open());

    const BindingList& l = f.host.module.keyBindings;
    ASSERT_EQ(3, BindingCount(l));
    EXPECT_STREQ("ToggleFlyBy", l.items[2].command);
    EXPECT_EQ(kF1, l.items[2].code);
    EXPECT_EQ(kBindingShift, l.items[2].flags);
    // A toggle is added without double; the next test has a command that gets it.
    EXPECT_EQ(0, l.items[2].doubleAction);
    EXPECT_EQ(Row(l.items[2]), lastRow);
    char text[64];
    FormatBinding(l.items[2], text, sizeof text);
    EXPECT_STREQ("ToggleFlyBy=F1,SHIFT", text);
    EXPECT_EQ(0, f.host.platform.capture);

    // The picker and the capture dialog belong to the dialog that opened them.
    ASSERT_EQ(3u, f.host.dialogs.openings.size());
    EXPECT_EQ(IDD_PICKER, f.host.dialogs.openings[1].templateId);
    EXPECT_EQ(IDD_CAPTURE, f.host.dialogs.openings[2].templateId);
    EXPECT_TRUE(f.host.dialogs.openings[2].capturesInput);
    // The capture dialog is not centred, unlike the list and the picker.
    EXPECT_EQ(0, f.host.dialogs.openings[2].shown.centred);
}

// For a command that can be held, Add sets double by itself: nothing in the scripts asks for it,
// yet the binding is written with DOUBLE.
TEST(KeyDialogs, ACommandThatCanBeHeldIsAddedHeld)
{
    KeysFixture f;
    f.Script([](SimDialog& d) {
        d.Press(IDC_KEY_ADD);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {PickerRow(d, "Walk forward")});
        d.Press(IDC_PICKER_OK);
    });
    f.Script([](SimDialog& d) { d.Release(kMsgKeyUp, 'W'); });
    f.Open();
    const BindingList& l = f.host.module.keyBindings;
    ASSERT_EQ(3, BindingCount(l));
    char text[64];
    FormatBinding(l.items[2], text, sizeof text);
    EXPECT_STREQ("PilotForward=W,DOUBLE", text);
}

// Checks that the picker offers the whole command table in order, and that leaving it by its own
// Cancel adds nothing. Escape does not close it, just as it does not close the list.
TEST(KeyDialogs, PickerListsEveryCommandSortedWithoutRegardToCase)
{
    KeysFixture f;
    f.Script([](SimDialog& d) { d.Press(IDC_KEY_ADD); d.Press(IDC_KEY_CLOSE); });
    bool stayed = false;
    f.Script([&](SimDialog& d) {
        d.Press(IDC_CANCEL);  // Escape and the close box
        stayed = !d.controls.ended;
        d.Press(IDC_PICKER_CANCEL);
    });
    f.Open();
    EXPECT_TRUE(stayed);
    const auto& picker = f.host.dialogs.openings.at(1);
    EXPECT_EQ(0, picker.endCode);
    EXPECT_EQ(1, picker.shown.centred);
    const SimList& list = picker.shown.lists.at(IDC_KEY_LIST);
    ASSERT_EQ((std::vector<std::pair<std::string, int>>{{"Command name", 320}}), list.columns);
    // Together with the check of each row's data below, this ties the rows to the command table.
    ASSERT_EQ(static_cast<std::size_t>(kCommandCount), list.rows.size());
    // Through unsigned char, because tolower is undefined for a negative char.
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        // The data is the command's index in commandTable, not its place in the list: sorting
        // moves the rows, and the picker still has to know which command was chosen.
        EXPECT_EQ(commandTable[list.rows[i].data].description, list.rows[i].texts.at(0));
        if (i > 0) {
            EXPECT_LE(lower(list.rows[i - 1].texts[0]), lower(list.rows[i].texts[0])) << i;
        }
    }
    // "Toggle approach view" before "Toggle Fly-by": case does not count.
    int approach = -1, flyBy = -1;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        if (list.rows[i].texts[0] == "Toggle approach view") approach = static_cast<int>(i);
        if (list.rows[i].texts[0] == "Toggle Fly-by") flyBy = static_cast<int>(i);
    }
    // Compared by character code the order would be the reverse, since a capital F (0x46) comes
    // before a small a (0x61).
    EXPECT_LT(approach, flyBy);
    EXPECT_EQ(2, BindingCount(f.host.module.keyBindings));
}

TEST(KeyDialogs, ModifyTakesTheNewInputAndKeepsTheRest)
{
    KeysFixture f;
    // The binding gets an inverse mark and an nzValue first, so the test can see which parts a new
    // input replaces: the code and the flags go, while the command, the double mark and nzValue
    // stay.
    f.host.module.keyBindings.items[1].flags = kBindingInverse;
    f.host.module.keyBindings.items[1].nzValue = 1;
    std::string row;
    f.Script([&](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {1});
        d.Press(IDC_KEY_MODIFY);
        row = d.controls.lists[IDC_KEY_LIST].RowText(1);
        d.Press(IDC_KEY_CLOSE);
    });
    // A mouse button is known by its message alone, so wParam is 0 here.
    f.Script([](SimDialog& d) { d.Release(kMsgRButtonUp, 0); });
    f.Open();
    const KeyBinding& b = f.host.module.keyBindings.items[1];
    EXPECT_STREQ("PilotHeadLeft", b.command);
    EXPECT_EQ(kInputMouseRight, b.code);
    EXPECT_EQ(0u, b.flags);  // the inverse mark goes with the old flags
    EXPECT_EQ(1, b.doubleAction);
    EXPECT_EQ(1, b.nzValue);
    EXPECT_EQ(Row(b), row);
    // The last column is Double, so a row ending in X still shows the binding as held.
    EXPECT_EQ("X", row.substr(row.size() - 1));
}

// A hat direction is captured like a button; for HatLook, which follows a
// hat as a whole, the direction binds its hat, added or modified.
TEST(KeyDialogs, AHatDirectionIsCapturedAndHatLookTakesItsHat)
{
    KeysFixture f;
    f.Add(Binding("HatLook", kF1));
    // Three captures and one picker run from this script. Their scripts follow in the order of the
    // presses: capture for row 0, capture for row 2, then the picker and its capture for Add.
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        d.Press(IDC_KEY_MODIFY);
        d.Select(IDC_KEY_LIST, {2});
        d.Press(IDC_KEY_MODIFY);
        d.Press(IDC_KEY_ADD);
        d.Press(IDC_KEY_CLOSE);
    });
    // The arguments are joystick, hat and direction. Row 0 is no HatLook, so its binding keeps
    // direction 3, which reads "Hat right".
    f.Script([](SimDialog& d) { d.Release(kMsgJoystickButtonUp, JoystickHatCode(1, 1, 3)); });
    f.Script([](SimDialog& d) { d.Release(kMsgJoystickButtonUp, JoystickHatCode(2, 3, 7)); });
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {PickerRow(d, "Look round with a joystick hat")});
        d.Press(IDC_PICKER_OK);
    });
    f.Script([](SimDialog& d) { d.Release(kMsgJoystickButtonUp, JoystickHatCode(1, 2, 1)); });
    f.Open();
    const BindingList& l = f.host.module.keyBindings;
    ASSERT_EQ(4, BindingCount(l));
    EXPECT_EQ(JoystickHatCode(1, 1, 3), l.items[0].code);
    EXPECT_STREQ("Joystick 1 Hat right", BindingRow(l.items[0]).column[1]);
    // Direction 7 was let go, but the binding holds kHatWhole in its place; joystick 2 and hat 3
    // are kept.
    EXPECT_EQ(JoystickHatCode(2, 3, kHatWhole), l.items[2].code);
    EXPECT_STREQ("HatLook", l.items[3].command);
    EXPECT_EQ(JoystickHatCode(1, 2, kHatWhole), l.items[3].code);
    char text[64];
    FormatBinding(l.items[3], text, sizeof text);
    EXPECT_STREQ("HatLook=JOYSTICK_1_POV_2", text);
}

TEST(KeyDialogs, ClearAndDeleteTakeTheBindingAway)
{
    // A binding without an input would only be a "None" row and a NONE line in the file.
    for (const int button : {IDC_KEY_CLEAR, IDC_KEY_DELETE}) {
        KeysFixture f;
        f.Add(Binding("ToggleBuffeting", kF1));
        std::vector<std::string> rows;
        f.Script([&](SimDialog& d) {
            d.Select(IDC_KEY_LIST, {1});
            d.Press(button);
            const SimList& list = d.controls.lists[IDC_KEY_LIST];
            for (std::size_t i = 0; i < list.rows.size(); ++i) rows.push_back(list.RowText(static_cast<int>(i)));
            d.Press(IDC_KEY_CLOSE);
        });
        f.Open();
        const BindingList& l = f.host.module.keyBindings;
        ASSERT_EQ(2, BindingCount(l)) << button;
        EXPECT_STREQ("ToggleFlyBy", l.items[0].command);
        EXPECT_STREQ("ToggleBuffeting", l.items[1].command);
        // The slot that became free behind the last binding is cleared, so no second copy of the
        // moved binding remains there.
        EXPECT_EQ(0, l.items[2].code);
        ASSERT_EQ(2u, rows.size()) << button;
        EXPECT_EQ(Row(l.items[0]), rows[0]);
        EXPECT_EQ(Row(l.items[1]), rows[1]);
        for (const std::string& row : rows) EXPECT_EQ(std::string::npos, row.find("None")) << row;
    }
    // One binding with a capacity of kBindingCapacity. Index 1 is just past the end and -1 before
    // the start: both are refused with 0, and the binding is still there for the removal that
    // succeeds.
    BindingList one{kBindingCapacity, 1, {}};
    EXPECT_EQ(0, RemoveBinding(one, 1));
    EXPECT_EQ(0, RemoveBinding(one, -1));
    EXPECT_EQ(1, RemoveBinding(one, 0));
    EXPECT_EQ(0, BindingCount(one));
}

// Three presses switch double on, off and on again. The first two are read from the row, the last
// from the binding and its file text.
TEST(KeyDialogs, DoubleMakesTheSelectedBindingHeldAndBack)
{
    KeysFixture f;
    std::vector<std::string> doubles;
    f.Script([&](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        for (int i = 0; i < 2; ++i) {
            d.Press(IDC_KEY_DOUBLE);
            const std::string row = d.controls.lists[IDC_KEY_LIST].RowText(0);
            // What follows the last bar is the Double column. When it is empty the bar is the last
            // character, and substr from the end of the string gives an empty text.
            doubles.push_back(row.substr(row.rfind('|') + 1));
        }
        d.Press(IDC_KEY_DOUBLE);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Open();
    EXPECT_EQ((std::vector<std::string>{"X", ""}), doubles);
    const KeyBinding& b = f.host.module.keyBindings.items[0];
    EXPECT_EQ(1, b.doubleAction);
    char text[64];
    FormatBinding(b, text, sizeof text);
    EXPECT_STREQ("ToggleFlyBy=F,CONTROL,DOUBLE", text);
    EXPECT_EQ(1, f.host.module.keyBindings.items[1].doubleAction);  // the other row is left alone
}

TEST(KeyDialogs, WithoutExactlyOneSelectedRowNothingChanges)
{
    // Nothing selected, two rows selected, and a row that does not exist, as the list has only
    // rows 0 and 1.
    for (const std::set<int>& selection : {std::set<int>{}, std::set<int>{0, 1}, std::set<int>{7}}) {
        KeysFixture f;
        const BindingList before = f.host.module.keyBindings;
        f.Script([&](SimDialog& d) {
            d.Select(IDC_KEY_LIST, selection);
            d.Press(IDC_KEY_MODIFY);
            d.Press(IDC_KEY_CLEAR);
            d.Press(IDC_KEY_DELETE);
            d.Press(IDC_KEY_DOUBLE);
            d.Press(IDC_KEY_CLOSE);
        });
        f.Open();
        // Modify without a usable selection opens no capture, which is why no second script is
        // queued.
        EXPECT_EQ(1u, f.host.dialogs.openings.size());
        // Byte for byte over the whole list, so a change in the unused slots or in the count would
        // show too.
        EXPECT_EQ(0, std::memcmp(&before, &f.host.module.keyBindings, sizeof before));
    }
}

TEST(KeyDialogs, EscapeInTheCaptureAddsNothingButClosesThePicker)
{
    KeysFixture f;
    f.Script([](SimDialog& d) { d.Press(IDC_KEY_ADD); d.Press(IDC_KEY_CLOSE); });
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        d.Press(IDC_PICKER_OK);
    });
    f.Script([&](SimDialog& d) {
        // The capture must go on waiting after the cancel command: Escape arrives as a key as
        // well, and it is its release on the next line that ends the dialog.
        d.Press(IDC_CANCEL);       // the cancel command captures nothing
        d.Release(kMsgKeyUp, 0x1B);
    });
    f.Open();
    // The capture ends with 0 for a cancelled input, while the picker ends with 1 all the same,
    // because a command had been chosen.
    EXPECT_EQ(0, f.host.dialogs.openings.at(2).endCode);
    EXPECT_EQ(1, f.host.dialogs.openings.at(1).endCode);
    EXPECT_EQ(2, BindingCount(f.host.module.keyBindings));
}

TEST(KeyDialogs, AFullListTakesNoNewBindingAndThePickerStaysOpen)
{
    KeysFixture f;
    while (f.host.module.keyBindings.count < kBindingCapacity) f.Add(Binding("ToggleFlyBy", kF1));
    bool pickerOpen = false;
    f.Script([](SimDialog& d) { d.Press(IDC_KEY_ADD); d.Press(IDC_KEY_CLOSE); });
    f.Script([&](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        d.Press(IDC_PICKER_OK);
        // Taken before Cancel, to show that the picker's OK was refused and left it open.
        pickerOpen = !d.controls.ended;
        d.Press(IDC_PICKER_CANCEL);
    });
    f.Open();
    EXPECT_TRUE(pickerOpen);
    EXPECT_EQ(2u, f.host.dialogs.openings.size());  // no capture dialog
    EXPECT_EQ(kBindingCapacity, BindingCount(f.host.module.keyBindings));
}

// Tests the decision on one message without a dialog. The result is 1 for a captured input, 0 for
// Escape and -1 to go on waiting; with 0 and -1 the binding must stay as it was.
TEST(KeyDialogs, CaptureStep)
{
    struct Case {
        std::uint32_t message;
        std::uintptr_t wParam;
        bool shift, control, alt;
        int result;
        std::int32_t code;
        std::uint32_t flags;
    };
    // Covers presses as well as releases: a press, the wheel and a lone modifier leave the capture
    // waiting. Escape cancels whatever modifier is held, also as a system key with Alt. A joystick
    // release brings the finished code in wParam.
    const Case cases[] = {
        {kMsgKeyUp, kF1, true, false, false, 1, kF1, kBindingShift},
        // A modifier alone is not a key: its release leaves the capture waiting.
        {kMsgKeyUp, 0x10, false, false, false, -1, -5, 9},
        {kMsgKeyUp, 0x11, true, false, false, -1, -5, 9},
        {kMsgKeyUp, 0x12, false, false, false, -1, -5, 9},  // Alt let go after Alt+K
        {kMsgSysKeyUp, 0x12, false, false, false, -1, -5, 9},
        {kMsgKeyUp, 0xA1, false, false, false, -1, -5, 9},  // right Shift by its side's code
        {kMsgKeyUp, 'K', true, true, true, 1, 'K', kBindingShift | kBindingControl | kBindingAlt},
        // Alt+K comes as a system key: the key with ALT.
        {kMsgSysKeyUp, 'K', false, false, true, 1, 'K', kBindingAlt},
        {kMsgSysKeyUp, kF1 + 9, false, false, false, 1, kF1 + 9, 0},  // F10 alone
        {kMsgSysKeyUp, 0x1B, false, false, true, 0, -5, 9},
        {kMsgLButtonUp, 0, false, true, false, 1, kInputMouseLeft, kBindingControl},
        {kMsgRButtonUp, 0, false, false, false, 1, kInputMouseRight, 0},
        {kMsgMButtonUp, 0, false, false, true, 1, kInputMouseMiddle, kBindingAlt},
        {kMsgJoystickButtonUp, 312, false, false, false, 1, 312, 0},
        {kMsgKeyUp, 0x1B, true, false, false, 0, -5, 9},
        {kMsgKeyDown, kF1, false, false, false, -1, -5, 9},
        {kMsgJoystickButtonDown, 312, false, false, false, -1, -5, 9},
        {kMsgMouseWheel, 0, false, false, false, -1, -5, 9},
        {kMsgSysKeyDown, 'K', false, false, true, -1, -5, 9},
    };
    for (const Case& k : cases) {
        // Code -5 and flags 9 serve as marks: a case that expects them back shows that
        // CaptureRelease wrote nothing.
        KeyBinding b = Binding("ToggleFlyBy", -5, 9);
        EXPECT_EQ(k.result, CaptureRelease(k.message, k.wParam, k.shift, k.control, k.alt, b)) << k.message;
        EXPECT_EQ(k.code, b.code) << k.message;
        EXPECT_EQ(k.flags, b.flags) << k.message;
    }
}

// The simulator's frames go on inside the capture dialog and poll the
// controllers too; the button's release must still reach the dialog, also for
// a button that was already held when it opened.
TEST(KeyDialogs, JoystickButtonCapturedWhileFramesTick)
{
    KeysFixture f;
    Module& m = f.host.module;
    SetDefaultSettings(m.settings);
    f.host.joysticks.Attach(1);
    ASSERT_EQ(0, OpenJoysticks(f.host.joysticks, m.joysticks));
    ASSERT_EQ(1, m.joysticks.openCount);
    // One simulator frame, 40 ms after the last. The clock has to move first, as FrameTick works
    // with the time it finds. Sixty of them bring the clock from 100000 to 102400.
    const auto frame = [&] {
        f.host.platform.now += 40;
        FrameTick(m);
    };
    f.host.platform.now = 100000;
    for (int i = 0; i < 60; ++i) frame();  // past the warm-up: the frames poll the controllers
    // Buttons count from 0 here, so 2 is button 3, the one that ends up as code 312.
    f.host.joysticks[0].Press(2);          // button 3, held before the dialog opens
    frame();

    int captured = -1;
    // The press of Modify returns when the capture has ended, so Close is pressed after the button
    // was let go.
    f.Script([&](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        d.Press(IDC_KEY_MODIFY);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Script([&](SimDialog& d) {
        // The timer runs between frames; whatever the dialog's timer finds it posts to itself.
        const auto deliver = [&] {
            d.Tick();
            auto& posted = f.host.platform.posted;
            // Stops as soon as the dialog has ended, as its own loop does. Going by index with the
            // size read anew reaches messages that are posted during the loop.
            for (std::size_t i = 0; i < posted.size() && !d.controls.ended; ++i) {
                if (posted[i].window == d.controls.window) d.Release(posted[i].message, posted[i].wParam);
            }
            posted.clear();
        };
        frame();
        deliver();
        EXPECT_FALSE(d.controls.ended) << "a held button reports no press";
        f.host.joysticks[0].Lift(2);
        // Frames run between the release and the dialog's timer. If they took the release for
        // themselves, the timer would find nothing to post and captured would stay -1.
        frame();
        frame();
        deliver();
        captured = d.controls.ended ? d.controls.endCode : -1;
    });
    EXPECT_EQ(1, f.Open());
    EXPECT_EQ(1, captured);
    EXPECT_EQ(312, m.keyBindings.items[0].code);
    EXPECT_EQ(0u, m.keyBindings.items[0].flags);
    // The mark is set while a capture is open; left behind, it would keep the frames from reading
    // the controllers.
    EXPECT_EQ(0, m.joysticks.capturing) << "the frames read the controllers again";
}

// A command that follows an axis captures the axis moved farthest from where
// it stood when the capture opened, once that is a quarter of the travel:
// a stick resting off-centre, a small bump and a key capture nothing.
// Modified, the binding keeps its axis options.
TEST(KeyDialogs, AnAxisIsCapturedByMovingItTheLargestTravelWins)
{
    KeysFixture f;
    Module& m = f.host.module;
    f.host.joysticks.Attach(2);
    // Measured from the middle, 60000 would already pass for a large movement. The capture counts
    // from where the axis stood when it opened, so this stick has not moved at all.
    for (std::int32_t& a : f.host.joysticks[0].axes) a = 60000;  // resting far off-centre
    ASSERT_EQ(0, OpenJoysticks(f.host.joysticks, m.joysticks));
    // Bound to a button at first, with inverse, rate, nzValue and curve set, so the test can see
    // that an axis takes the button's place and the options survive.
    KeyBinding zoom = Binding("ZoomAxis", JoystickButtonCode(1, 1), kBindingInverse | kBindingRate);
    zoom.nzValue = 5;
    zoom.curve = 150;
    f.Add(zoom);
    std::string text;
    std::vector<int> ended;
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {2});
        d.Press(IDC_KEY_MODIFY);
        d.Press(IDC_KEY_ADD);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Script([&](SimDialog& d) {
        text = d.controls.texts[IDC_CAPTURE_TEXT];
        d.Release(kMsgKeyUp, 'A');                  // a key: nothing for an axis command
        // A quarter of 65535 is about 16384. The bump of 9000 is below it, so the dialog stays
        // open; the 17000 that follows is above it.
        f.host.joysticks[1].Move(1, 32767 + 9000);  // joystick 2's Y bumped
        d.Tick();
        ended.push_back(d.controls.ended ? 1 : 0);
        f.host.joysticks[1].Move(1, 32767 + 17000);  // Y a quarter and more...
        // Both axes are past the quarter at the same tick: the slider with 30000 beats Y with
        // 17000, although Y moved first.
        f.host.joysticks[0].Move(6, 60000 - 30000);  // ...but joystick 1's slider farther
        d.Tick();
        ended.push_back(d.controls.ended ? d.controls.endCode : -1);
    });
    f.Script([&](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {PickerRow(d, "Turn head with a joystick axis")});
        d.Press(IDC_PICKER_OK);
    });
    f.Script([&](SimDialog& d) {
        // X goes from the middle to 0, a travel of 32767. The slider and Y still stand where the
        // first capture left them, at 30000 and 49767, but this capture counts from there, so
        // neither of them competes.
        f.host.joysticks[1].Move(0, 0);  // joystick 2's X end to end
        d.Tick();
        ended.push_back(d.controls.ended ? d.controls.endCode : -1);
    });
    f.Open();
    EXPECT_EQ("Move a joystick axis from end to end... Escape cancels.", text);
    // Still open after the bump, then end code 1 for both captures.
    EXPECT_EQ((std::vector<int>{0, 1, 1}), ended);
    const KeyBinding& modified = m.keyBindings.items[2];
    // An axis code is the joystick's base plus the number of the axis: 6 is the slider on the
    // first joystick, and the 0 further down is X on the second.
    EXPECT_EQ(kJoystickBase[0] + 6, modified.code);
    EXPECT_STREQ("Joystick 1 Slider 1", BindingRow(modified).column[1]);
    EXPECT_EQ(kBindingInverse | kBindingRate, modified.flags) << "the axis keeps its options";
    EXPECT_EQ(5, modified.nzValue);
    EXPECT_EQ(150, modified.curve);
    ASSERT_EQ(4, m.keyBindings.count);
    EXPECT_STREQ("HeadYawAxis", m.keyBindings.items[3].command);
    EXPECT_EQ(kJoystickBase[1] + 0, m.keyBindings.items[3].code);
}

// A key is no input for an axis command, but Escape must still end the capture, with 0 and the old
// axis left in the binding.
TEST(KeyDialogs, EscapeCancelsAnAxisCapture)
{
    KeysFixture f;
    f.Add(Binding("HeadPitchAxis", kJoystickBase[0] + 1));
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {2});
        d.Press(IDC_KEY_MODIFY);
        d.Press(IDC_KEY_CLOSE);
    });
    // Stays -1 if the capture is still open after Escape, so that case cannot pass for the end
    // code 0.
    int code = -1;
    f.Script([&](SimDialog& d) {
        d.Release(kMsgKeyUp, 0x1B);
        code = d.controls.ended ? d.controls.endCode : -1;
    });
    f.Open();
    EXPECT_EQ(0, code);
    EXPECT_EQ(kJoystickBase[0] + 1, f.host.module.keyBindings.items[2].code);
}

// A hat let go gives two releases at once, the direction's and then the whole
// hat's. The dialog's own loop stops after the first, but a frame that serves
// the queue while the dialog is open (the simulator's frames go on inside it)
// hands it the second one before that loop sees the end: the capture is the
// first release, whoever delivers the rest.
TEST(KeyDialogs, ALetGoHatIsCapturedAsItsDirectionWhenBothReleasesArrive)
{
    KeysFixture f;
    Module& m = f.host.module;
    f.host.joysticks.Attach(1);
    f.host.joysticks[0].hats = 1;
    ASSERT_EQ(0, OpenJoysticks(f.host.joysticks, m.joysticks));
    f.Script([](SimDialog& d) {
        d.Select(IDC_KEY_LIST, {0});
        d.Press(IDC_KEY_MODIFY);
        d.Press(IDC_KEY_CLOSE);
    });
    f.Script([&](SimDialog& d) {
        // Unlike the loop in the test of the held button, this one does not stop when the dialog
        // has ended: the second release has to arrive after the first has been taken.
        const auto deliverAll = [&] {
            d.Tick();
            for (const auto& posted : f.host.platform.posted) {
                if (posted.window == d.controls.window) d.Release(posted.message, posted.wParam);
            }
            f.host.platform.posted.clear();
        };
        // A hat's position is given in hundredths of a degree clockwise from forward, so 13500 is
        // 135 degrees, down-right. In steps of 45 degrees counted from 1 that is direction 4, the
        // one expected in the binding below.
        f.host.joysticks[0].Push(0, 13500);
        deliverAll();
        EXPECT_FALSE(d.controls.ended) << "a hat pushed captures nothing";
        f.host.joysticks[0].Centre(0);
        deliverAll();
        // The second release must not change how the dialog ended either.
        EXPECT_EQ(1, d.controls.endCode);
    });
    EXPECT_EQ(1, f.Open());
    // Direction 4 and not kHatWhole: had the later release been taken, the binding would hold the
    // whole hat.
    EXPECT_EQ(JoystickHatCode(1, 1, 4), m.keyBindings.items[0].code);
    EXPECT_STREQ("Joystick 1 Hat down-right", BindingRow(m.keyBindings.items[0]).column[1]);
}
