#pragma once
// Buttons of up to four game controllers, read once per frame and turned into
// press and release messages for the router (or for the key capture dialog).
#include <cstdint>

#include "ports/Joysticks.h"
#include "ports/Platform.h"

namespace orbisight {

struct Module;

constexpr int kJoystickSlots = 4;

// Slots 0 to 3 are joysticks 1 to 4. Button states are 0 or 1.
struct JoystickSlot {
    JoystickDevice device;
    std::uint8_t previous[kControllerButtons];  // as the read before the last one saw them
    std::uint8_t current[kControllerButtons];   // as the last read saw them
};

struct JoystickSlots {
    JoystickSlot slot[kJoystickSlots];
    std::int32_t count;  // slots opened, filled from slot 0 on
};

// Receives each button change, as the message number and the button's input code.
class JoystickEdgeSink {
public:
    virtual void Edge(std::uint32_t message, std::int32_t code) = 0;

protected:
    ~JoystickEdgeSink() = default;
};

// The input code of button (0 to 127) of slot (0 to 3).
std::int32_t JoystickSlotButtonCode(int slot, int button);

// Starts the input system and opens the attached game controllers; 0, or the
// error that kept the input system from starting (then there are no slots).
std::int32_t OpenJoysticks(Joysticks& port, JoystickSlots& slots);

// Reads every opened controller once; 0, or the first failed state read's error.
// A controller that does not answer is skipped and the others are still read;
// when it cannot be acquired again, or its state cannot be read, its buttons
// count as released, so nothing stays held while it is away.
std::int32_t PollJoysticks(Joysticks& port, JoystickSlots& slots);

// Every button whose last read differs from the one before: slots in order,
// buttons ascending.
void WalkJoystickEdges(const JoystickSlots& slots, JoystickEdgeSink& sink);

// The frame tick's walk: each change goes to the router on the host's main window.
void DispatchJoystickEdges(Module& module);

// The key capture dialog's read: polls, then posts each change to window with
// wParam = code and lParam = 0.
void PostJoystickEdges(Joysticks& port, JoystickSlots& slots, Platform& platform, WindowHandle window);

// Reports every button still held as released, then lets the controllers and the
// input system go. Every slot is empty afterwards.
void CloseJoysticks(Joysticks& port, JoystickSlots& slots, JoystickEdgeSink& releases);

// Feeds changes to the router as the frame tick does.
class JoystickEdgeRouter final : public JoystickEdgeSink {
public:
    explicit JoystickEdgeRouter(Module& module) : module_(module) {}
    void Edge(std::uint32_t message, std::int32_t code) override;

private:
    Module& module_;
};

}  // namespace orbisight
