#pragma once
// Up to four game controllers read for their buttons; every change of a button
// becomes a press or release event carrying its input code.
#include <cstdint>

#include "ports/Joysticks.h"
#include "ports/Platform.h"

namespace orbisight {

constexpr int kJoystickSlotCount = 4;
constexpr int kJoystickButtonCount = kControllerButtons;
// Every button of every slot may change between two reads.
constexpr int kJoystickEdgeCapacity = kJoystickSlotCount * kJoystickButtonCount;

// Slots 0 to 3 are joysticks 1 to 4.
struct JoystickSlot {
    JoystickDevice device;                        // the opened controller, or 0
    std::uint8_t previous[kJoystickButtonCount];  // at the read before the last one, 0 or 1
    std::uint8_t current[kJoystickButtonCount];   // at the last read
};

struct JoystickState {
    JoystickSlot slots[kJoystickSlotCount];
    std::int32_t openCount;  // 0 to 4, filled from slot 0 on
    // Non-zero while the key capture dialog reads the buttons itself: the frame
    // tick, which runs inside the dialog's loop, leaves their changes to it.
    std::int32_t capturing;
};

// A button change: kMsgJoystickButtonDown or kMsgJoystickButtonUp and the button's code.
struct JoystickEdge {
    std::uint32_t message;
    std::int32_t code;
};

// The input code of button (0 to 127) of slot (0 to 3).
std::int32_t JoystickSlotButtonCode(int slot, int button);

// Starts the input system and opens the attached game controllers in the
// system's order; a controller that fails a step leaves its slot to the next.
// 0, or the error that kept the input system from starting (no slots then).
int OpenJoysticks(Joysticks& port, JoystickState& joysticks);

// Reads every opened controller once; 0, or the first failed state read's error.
// A controller that does not answer is skipped and the others are still read;
// when it cannot be acquired again, or its state cannot be read, its buttons
// count as released, so that nothing stays held while it is away.
int PollJoysticks(Joysticks& port, JoystickState& joysticks);

// The changes of the last read, slots 0 to 3 and buttons in ascending order;
// returns their number, at most capacity.
int CollectJoystickEdges(const JoystickState& joysticks, JoystickEdge* edges, int capacity);

// The key capture dialog's read: polls, then posts each change to window with
// wParam = the code and lParam = 0.
void PostJoystickEdges(Joysticks& port, JoystickState& joysticks, Platform& platform, WindowHandle window);

// Every button still held counts as released from now on: the next collection
// reports each such release once. Done before the controllers are closed.
void ReleaseJoystickButtons(JoystickState& joysticks);

// Lets the controllers and the input system go; every slot is empty afterwards.
void CloseJoysticks(Joysticks& port, JoystickState& joysticks);

}  // namespace orbisight
