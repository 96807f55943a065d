#pragma once
// Up to four game controllers read for their buttons, hats and axes; every
// change of a button, and of a hat's direction, becomes a press or release
// event carrying its input code. Axes are read with them and looked at by
// the bindings that follow them.
#include <cstdint>

#include "ports/Joysticks.h"
#include "ports/Platform.h"

namespace orbisight {

constexpr int kJoystickSlotCount = 4;
constexpr int kJoystickButtonCount = kControllerButtons;
constexpr int kJoystickHatCount = kControllerHats;
// A hat that turns from one direction to another gives two events (a release
// and a press), as does one that is pushed or let go (the direction and the
// hat as a whole).
constexpr int kJoystickHatEdges = 2;
// Every button and hat of every slot may change between two reads.
constexpr int kJoystickEdgeCapacity =
    kJoystickSlotCount * (kJoystickButtonCount + kJoystickHatEdges * kJoystickHatCount);

// Slots 0 to 3 are joysticks 1 to 4.
struct JoystickSlot {
    JoystickDevice device;                        // the opened controller, or 0
    std::uint8_t previous[kJoystickButtonCount];  // at the read before the last one, 0 or 1
    std::uint8_t current[kJoystickButtonCount];   // at the last read
    std::int32_t hatCount;                        // the hats it has, 0 to 4
    // Where each hat is pushed: 0 centred, 1 (up) to 8 (up-left) clockwise.
    std::uint8_t hatPrevious[kJoystickHatCount];
    std::uint8_t hatCurrent[kJoystickHatCount];
    // The axes at the last read that answered, in their codes' order (X, Y,
    // Z, Rx, Ry, Rz, slider 1, slider 2), and whether that last read answered:
    // an axis of a controller that is away says nothing.
    std::int32_t axes[kControllerAxes];
    std::int32_t axesRead;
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

// The position of the axis an input code names (an axis or slider 1 or 2 of
// joystick 1 to 4), kAxisLeast to kAxisGreatest; false for any other code,
// and for a controller that is not there or did not answer its last read.
bool JoystickAxisValue(const JoystickState& joysticks, std::int32_t code, std::int32_t& value);

// The direction of a hat's position as the platform reads it: 0 when centred
// (or out of range), else the nearest of the eight, 1 (up) to 8 (up-left).
int HatDirectionOf(std::uint32_t position);
// Where hat (1 to 4) of joystick (1 to 4) is pushed at the last read: 0 to 8,
// 0 also for a controller or hat that is not there.
int JoystickHatDirection(const JoystickState& joysticks, int joystick, int hat);

// Starts the input system and opens the attached game controllers in the
// system's order; a controller that fails a step leaves its slot to the next.
// 0, or the error that kept the input system from starting (no slots then).
int OpenJoysticks(Joysticks& port, JoystickState& joysticks);

// Reads every opened controller once; 0, or the first failed state read's error.
// A controller that does not answer is skipped and the others are still read;
// when it cannot be acquired again, or its state cannot be read, its buttons
// count as released, so that nothing stays held while it is away.
int PollJoysticks(Joysticks& port, JoystickState& joysticks);

// The changes of the last read, slots 0 to 3, each with its buttons in
// ascending order, then its hats: for each hat that moved, the release of the
// direction it left (and of the hat as a whole when it is now centred), then
// the press of the hat as a whole (when it was centred) and of its new
// direction. Returns their number, at most capacity.
int CollectJoystickEdges(const JoystickState& joysticks, JoystickEdge* edges, int capacity);

// The key capture dialog's read: polls, then posts each change to window with
// wParam = the code and lParam = 0.
void PostJoystickEdges(Joysticks& port, JoystickState& joysticks, Platform& platform, WindowHandle window);

// Every button still held, and every hat still pushed, counts as released from
// now on: the next collection reports each such release once. Done before the
// controllers are closed.
void ReleaseJoystickButtons(JoystickState& joysticks);

// Lets the controllers and the input system go; every slot is empty afterwards.
void CloseJoysticks(Joysticks& port, JoystickState& joysticks);

}  // namespace orbisight
