#pragma once
// Up to four game controllers read for their buttons; every change of a button
// becomes a press or release event carrying its input code.
#include <cstdint>

namespace orbisight {

constexpr int kJoystickSlotCount = 4;
constexpr int kJoystickButtonCount = 128;
// Every button of every slot may change between two reads.
constexpr int kJoystickEdgeCapacity = kJoystickSlotCount * kJoystickButtonCount;

struct JoystickSlot {
    std::uint8_t previous[kJoystickButtonCount];  // at the read before the last one, 0 or 1
    std::uint8_t current[kJoystickButtonCount];   // at the last read
};

struct JoystickState {
    JoystickSlot slots[kJoystickSlotCount];
    std::int32_t openCount;  // 0 to 4
};

// A button change: kMsgJoystickButtonDown or kMsgJoystickButtonUp and the button's code.
struct JoystickEdge {
    std::uint32_t message;
    std::int32_t code;
};

// 0 when the controllers were opened, else the input system's error.
int OpenJoysticks(JoystickState& joysticks);
void CloseJoysticks(JoystickState& joysticks);
// Reads every opened controller once; 0, or the error of a failed read.
int PollJoysticks(JoystickState& joysticks);
// The changes of the last read, slots 0 to 3 and buttons in ascending order;
// returns their number, at most capacity.
int CollectJoystickEdges(const JoystickState& joysticks, JoystickEdge* edges, int capacity);

}  // namespace orbisight
