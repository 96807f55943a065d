#pragma once
// The key assignment dialogs: the list of bindings, the command picker and the
// capture of a key, mouse button or joystick button.
#include <cstdint>

#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "ports/Dialogs.h"
#include "ports/Joysticks.h"
#include "ports/Platform.h"

namespace orbisight {

constexpr int kKeyListColumns = 6;
constexpr std::uint32_t kRowTextSize = 64;

// The texts of one row of the bindings list: name, key, Shift, Control, Alt, Double.
struct BindingRowTexts {
    char column[kKeyListColumns][kRowTextSize];
};
BindingRowTexts BindingRow(const KeyBinding& binding);

// The capture step: what one released key, mouse button or joystick button makes
// of the binding. Returns 1 when it was captured, 0 for Escape, -1 for a message
// that captures nothing (a press, or the release of a modifier key alone). The
// modifiers are the ones down at this moment.
int CaptureRelease(std::uint32_t message, std::uintptr_t wParam, bool shift, bool control, bool alt,
                   KeyBinding& binding);

// What the three dialogs work with: the bindings they change, the windows and
// the controllers whose buttons can be captured.
struct KeyDialogContext {
    Dialogs& dialogs;
    Platform& platform;
    Joysticks& controllers;
    JoystickState& joysticks;
    WindowHandle hostMainWindow;
    BindingList& bindings;
};

// Modal; 1 once closed with Close. The menu opens it owned by the host main window.
int KeyAssignmentDialog(const KeyDialogContext& context, WindowHandle owner);
// 1 when a binding may have been added, 0 on Cancel.
int CommandPickerDialog(const KeyDialogContext& context, WindowHandle owner);
// 1 when a key or button was captured into the binding's code and flags, 0 after Escape.
int KeyCaptureDialog(const KeyDialogContext& context, WindowHandle owner, KeyBinding& binding);

// Takes the binding at index out of the list, the later ones moving up; 1 when there was one.
int RemoveBinding(BindingList& list, int index);

// The rows of the command table in the order the picker shows them: by description,
// ASCII letters compared without regard to case. Returns the number of rows written.
int PickerOrder(int* rows, int capacity);

}  // namespace orbisight
