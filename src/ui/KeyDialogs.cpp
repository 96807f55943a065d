#include "ui/KeyDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "input/AxisMapping.h"
#include "input/Bindings.h"
#include "input/CommandTable.h"
#include "input/InputNames.h"
#include "input/Joysticks.h"
#include "host/Messages.h"
#include "ui/DialogNotice.h"
#include "ui/Resources.h"

namespace orbisight {

namespace {

constexpr std::uintptr_t kVirtualKeyEscape = 0x1B;

struct Column {
    const char* title;
    int widthPixels;
};
constexpr Column kKeyColumns[kKeyListColumns] = {
    {"Name", 170}, {"Key", 130}, {"Shift", 40}, {"Control", 50}, {"Alt", 40}, {"Double", 60},
};

void Copy(char (&out)[kRowTextSize], const char* text) { std::snprintf(out, sizeof out, "%s", text); }

// HatLook follows a hat as a whole: a direction captured for it binds its hat,
// so that every direction looks from the first push on.
void BindWholeHat(KeyBinding& binding)
{
    constexpr int kHatLookRow = CommandRow("HatLook");
    HatCode hat{};
    if (std::strncmp(binding.command, commandTable[kHatLookRow].name, sizeof binding.command) != 0) return;
    if (DecodeHatCode(binding.code, hat)) binding.code = JoystickHatCode(hat.joystick, hat.hat, kHatWhole);
}

int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool DescriptionBefore(int a, int b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(commandTable[a].description);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(commandTable[b].description);
    for (std::size_t i = 0; i < sizeof commandTable[a].description; ++i) {
        const int x = LowerAscii(p[i]);
        const int y = LowerAscii(q[i]);
        if (x != y) return x < y;
        if (x == 0) break;
    }
    return false;
}

// The selected row when exactly one is, else -1.
int SingleSelection(DialogControls& c)
{
    int first = -1;
    return c.SelectedListRows(IDC_KEY_LIST, &first) == 1 ? first : -1;
}

void ShowRowTexts(DialogControls& c, int row, const KeyBinding& binding)
{
    const BindingRowTexts texts = BindingRow(binding);
    for (int column = 0; column < kKeyListColumns; ++column) {
        c.SetListText(IDC_KEY_LIST, row, column, texts.column[column]);
    }
}

class KeyAssignmentHandler final : public DialogHandler {
public:
    explicit KeyAssignmentHandler(const KeyDialogContext& context) : m_(context) {}

    void Open(DialogControls& c) override
    {
        NotifyHostOfDialog(m_.dialogs, m_.hostMainWindow);
        for (int column = 0; column < kKeyListColumns; ++column) {
            c.AddListColumn(IDC_KEY_LIST, column, kKeyColumns[column].title, kKeyColumns[column].widthPixels);
        }
        Fill(c);
        c.CentreDialog();
    }

    void Command(DialogControls& c, int id) override
    {
        switch (id) {
        case IDC_KEY_ADD:
            if (CommandPickerDialog(m_, c.Window()) != 0) Fill(c);
            break;
        case IDC_KEY_MODIFY: Modify(c); break;
        // A binding without an input does nothing: clearing one takes it away.
        case IDC_KEY_CLEAR:
        case IDC_KEY_DELETE: Remove(c); break;
        case IDC_KEY_DOUBLE: ToggleDouble(c); break;
        case IDC_KEY_CLOSE: c.EndDialog(1); break;
        default: break;  // Escape and the close box do nothing
        }
    }

private:
    // The row index is the binding's index: the list is never sorted.
    void Fill(DialogControls& c)
    {
        c.ClearList(IDC_KEY_LIST);
        const int count = BindingCount(m_.bindings);
        for (int row = 0; row < count; ++row) {
            c.InsertListRow(IDC_KEY_LIST, row, static_cast<std::uintptr_t>(row));
            ShowRowTexts(c, row, m_.bindings.items[row]);
        }
    }

    void Refresh(DialogControls& c)
    {
        const int count = BindingCount(m_.bindings);
        for (int row = 0; row < count; ++row) ShowRowTexts(c, row, m_.bindings.items[row]);
    }

    KeyBinding* Selected(DialogControls& c)
    {
        const int row = SingleSelection(c);
        if (row < 0 || row >= BindingCount(m_.bindings)) return nullptr;
        return &m_.bindings.items[row];
    }

    void Modify(DialogControls& c)
    {
        KeyBinding* binding = Selected(c);
        if (binding == nullptr) return;
        KeyBinding scratch{};
        // The capture takes an axis for a command that follows one.
        std::memcpy(scratch.command, binding->command, sizeof scratch.command);
        if (KeyCaptureDialog(m_, c.Window(), scratch) == 0) return;
        // The command, the double action and the value stay; the flags are the
        // captured ones, but for an axis, which keeps its own (INVERSE, RATE).
        binding->code = scratch.code;
        if (AxisCommandOf(*binding) == AxisCommand::None) binding->flags = scratch.flags;
        BindWholeHat(*binding);
        Refresh(c);
    }

    void Remove(DialogControls& c)
    {
        const int row = SingleSelection(c);
        if (RemoveBinding(m_.bindings, row) == 0) return;
        Fill(c);
    }

    // DOUBLE runs the command at the press and again at the release: held to use.
    void ToggleDouble(DialogControls& c)
    {
        KeyBinding* binding = Selected(c);
        if (binding == nullptr) return;
        binding->doubleAction = binding->doubleAction != 0 ? 0 : 1;
        Refresh(c);
    }

    const KeyDialogContext& m_;
};

class CommandPickerHandler final : public DialogHandler {
public:
    explicit CommandPickerHandler(const KeyDialogContext& context) : m_(context) {}

    void Open(DialogControls& c) override
    {
        NotifyHostOfDialog(m_.dialogs, m_.hostMainWindow);
        c.AddListColumn(IDC_KEY_LIST, 0, "Command name", 320);
        int rows[kCommandCount];
        const int count = PickerOrder(rows, kCommandCount);
        c.ClearList(IDC_KEY_LIST);
        for (int row = 0; row < count; ++row) {
            c.InsertListRow(IDC_KEY_LIST, row, static_cast<std::uintptr_t>(rows[row]));
            c.SetListText(IDC_KEY_LIST, row, 0, commandTable[rows[row]].description);
        }
        c.CentreDialog();
    }

    void Command(DialogControls& c, int id) override
    {
        if (id == IDC_PICKER_CANCEL) {
            c.EndDialog(0);
        } else if (id == IDC_PICKER_OK) {
            Pick(c);
        }
    }

private:
    void Pick(DialogControls& c)
    {
        const int row = SingleSelection(c);
        if (row < 0) return;
        const std::uintptr_t command = c.ListRowData(IDC_KEY_LIST, row);
        if (command >= static_cast<std::uintptr_t>(kCommandCount)) return;
        BindingList& list = m_.bindings;
        const int capacity = std::min<int>(list.capacity, kBindingCapacity);
        if (BindingCount(list) >= capacity) return;  // full: the picker stays open
        KeyBinding binding{};
        std::snprintf(binding.command, sizeof binding.command, "%s", commandTable[command].name);
        // A command that can be held (walk, turn the head) starts as one held
        // to use; the Double button makes it a tap-on, tap-off one.
        binding.doubleAction = commandTable[command].held != nullptr ? 1 : 0;
        if (KeyCaptureDialog(m_, c.Window(), binding) != 0) {
            BindWholeHat(binding);
            // The capture dialog runs frames and input of its own: count again.
            const int count = BindingCount(list);
            if (count < capacity) {
                list.items[count] = binding;
                list.count = count + 1;
            }
        }
        c.EndDialog(1);
    }

    const KeyDialogContext& m_;
};

// A command that follows an axis captures the axis moved farthest, at least a
// quarter of its travel from where it stood when the dialog opened (keys and
// buttons would bind nothing it can use); any other command, the key, mouse
// button, joystick button or hat released.
class KeyCaptureHandler final : public DialogHandler {
public:
    KeyCaptureHandler(const KeyDialogContext& context, KeyBinding& binding)
        : m_(context), binding_(binding), axis_(AxisCommandOf(binding) != AxisCommand::None)
    {
    }

    bool CapturesInput() const override { return true; }
    // The controllers are read every 100 ms while the capture waits.
    std::uint32_t TickMilliseconds() const override { return 100; }

    void Open(DialogControls& c) override
    {
        // Read twice, so that a button already held reports no press now (its release still counts).
        PollJoysticks(m_.controllers, m_.joysticks);
        PollJoysticks(m_.controllers, m_.joysticks);
        if (axis_) {
            c.SetText(IDC_CAPTURE_TEXT, "Move a joystick axis from end to end... Escape cancels.");
            NoteAxisPositions(m_.joysticks, start_);
        }
        m_.platform.CaptureMouse(c.Window());
    }

    void Command(DialogControls&, int) override {}

    void Tick(DialogControls& c) override
    {
        PostJoystickEdges(m_.controllers, m_.joysticks, m_.platform, c.Window());
        if (!axis_) return;
        // A controller that answers only now is noted from here on.
        NoteAxisPositions(m_.joysticks, start_);
        const std::int32_t code = AxisMovedFarthest(m_.joysticks, start_);
        if (code == 0) return;
        binding_.code = code;
        m_.platform.ReleaseMouse();
        c.EndDialog(1);
    }

    void InputReleased(DialogControls& c, std::uint32_t message, std::uintptr_t wParam) override
    {
        // The dialog lives on until its loop sees the end, and whatever else
        // serves the queue meanwhile (the simulator's frames) may hand it the
        // releases posted with the first one: a hat let go gives its
        // direction's and then the whole hat's. The first one is the capture.
        if (captured_) return;
        Platform& p = m_.platform;
        if (axis_) {
            if ((message == kMsgKeyUp || message == kMsgSysKeyUp) && wParam == kVirtualKeyEscape) {
                p.ReleaseMouse();
                c.EndDialog(0);
            }
            return;
        }
        const int result = CaptureRelease(message, wParam, p.IsKeyDown(kVirtualKeyShift),
                                          p.IsKeyDown(kVirtualKeyControl), p.IsKeyDown(kVirtualKeyAlt), binding_);
        if (result < 0) return;
        captured_ = true;
        p.ReleaseMouse();
        c.EndDialog(result);
    }

private:
    const KeyDialogContext& m_;
    KeyBinding& binding_;
    const bool axis_;
    AxisCaptureStart start_{};
    bool captured_ = false;
};

}  // namespace

BindingRowTexts BindingRow(const KeyBinding& binding)
{
    BindingRowTexts row{};
    char command[sizeof binding.command + 1] = {};
    std::memcpy(command, binding.command, sizeof binding.command);
    Copy(row.column[0], command);
    for (int i = 0; i < kCommandCount; ++i) {
        if (std::strcmp(commandTable[i].name, command) == 0) {
            Copy(row.column[0], commandTable[i].description);
            break;
        }
    }
    if (const InputName* name = FindInputByCode(binding.code)) {
        Copy(row.column[1], name->displayName);
    } else {
        row.column[1][0] = static_cast<char>(binding.code & 0xFF);
        row.column[1][1] = '\0';
    }
    Copy(row.column[2], (binding.flags & kBindingShift) != 0 ? "X" : "");
    Copy(row.column[3], (binding.flags & kBindingControl) != 0 ? "X" : "");
    Copy(row.column[4], (binding.flags & kBindingAlt) != 0 ? "X" : "");
    Copy(row.column[5], binding.doubleAction != 0 ? "X" : "");
    return row;
}

int CaptureRelease(std::uint32_t message, std::uintptr_t wParam, bool shift, bool control, bool alt,
                   KeyBinding& binding)
{
    std::int32_t code = 0;
    switch (message) {
    case kMsgKeyUp:
    case kMsgSysKeyUp:  // a key released while Alt is held, or F10
        if (wParam == kVirtualKeyEscape) return 0;
        // Shift, Control and Alt are what is held with the key, never the
        // key: Alt+K would otherwise be taken as Alt itself, let go last.
        if (IsModifierKey(wParam)) return -1;
        code = static_cast<std::int32_t>(wParam);
        break;
    case kMsgJoystickButtonUp: code = static_cast<std::int32_t>(wParam); break;
    case kMsgLButtonUp: code = kInputMouseLeft; break;
    case kMsgRButtonUp: code = kInputMouseRight; break;
    case kMsgMButtonUp: code = kInputMouseMiddle; break;
    default: return -1;
    }
    binding.code = code;
    binding.flags = (shift ? kBindingShift : 0u) | (control ? kBindingControl : 0u) | (alt ? kBindingAlt : 0u);
    return 1;
}

int RemoveBinding(BindingList& list, int index)
{
    const int count = BindingCount(list);
    if (index < 0 || index >= count) return 0;
    for (int i = index; i + 1 < count; ++i) list.items[i] = list.items[i + 1];
    list.items[count - 1] = KeyBinding{};
    list.count = count - 1;
    return 1;
}

int PickerOrder(int* rows, int capacity)
{
    int count = 0;
    while (count < kCommandCount && count < capacity && commandTable[count].id != 0) {
        rows[count] = count;
        ++count;
    }
    std::stable_sort(rows, rows + count, DescriptionBefore);
    return count;
}

int KeyAssignmentDialog(const KeyDialogContext& context, WindowHandle owner)
{
    KeyAssignmentHandler handler(context);
    return context.dialogs.Run(IDD_KEYS, owner, handler);
}

int CommandPickerDialog(const KeyDialogContext& context, WindowHandle owner)
{
    CommandPickerHandler handler(context);
    return context.dialogs.Run(IDD_PICKER, owner, handler);
}

int KeyCaptureDialog(const KeyDialogContext& context, WindowHandle owner, KeyBinding& binding)
{
    KeyCaptureHandler handler(context, binding);
    // The frames go on inside the dialog; were they to poll the controllers,
    // the dialog would never see a button's release.
    const std::int32_t capturing = context.joysticks.capturing;
    context.joysticks.capturing = 1;
    const int result = context.dialogs.Run(IDD_CAPTURE, owner, handler);
    context.joysticks.capturing = capturing;
    return result > 0 ? 1 : 0;
}

}  // namespace orbisight
