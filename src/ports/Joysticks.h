#pragma once
// Game controllers as the module reads them: found in the order the system lists
// them, opened in a few steps, then polled for their buttons, hats and axes. Results
// are the platform's: zero or positive is success, negative an error code.
#include <cstdint>

namespace orbisight {

// An opened controller, or 0 for none.
using JoystickDevice = std::uintptr_t;

// Which controller the system means; handed back unchanged to open it.
struct ControllerInstance {
    std::uint8_t id[16];
};

// The steps that make an opened controller readable, in the order they run.
enum class JoystickOpenStep { DeviceInfo, DataFormat, Capabilities, ButtonObjects };

constexpr int kControllerButtons = 128;
constexpr int kControllerHats = 4;
// X, Y, Z, the rotations about them (Rx, Ry, Rz), then two sliders: the order
// of the platform's extended state.
constexpr int kControllerAxes = 8;
// An axis reads from least to greatest along its travel, the platform's
// default range; a controller that lacks an axis reads 0 there.
constexpr std::int32_t kAxisLeast = 0;
constexpr std::int32_t kAxisGreatest = 65535;

// A hat's position: hundredths of a degree clockwise from forward (0 to
// 35999), or centred, which the platform marks with 0xFFFF in the low word.
constexpr std::uint32_t kHatCentredMark = 0xFFFFu;

// One read of a controller.
struct ControllerState {
    std::uint8_t buttons[kControllerButtons];  // a button down when its high bit is set
    std::uint32_t hats[kControllerHats];       // only the first HatCount(device) mean anything
    std::int32_t axes[kControllerAxes];        // kAxisLeast to kAxisGreatest
};

// Receives each attached game controller while they are listed.
class ControllerVisitor {
public:
    virtual void Visit(const ControllerInstance& controller) = 0;

protected:
    ~ControllerVisitor() = default;
};

class Joysticks {
public:
    virtual ~Joysticks() = default;

    // Starts the input system; fails when it is missing.
    virtual std::int32_t Start() = 0;
    // Lists the attached game controllers to visitor, in the system's order.
    virtual std::int32_t ListControllers(ControllerVisitor& visitor) = 0;
    virtual std::int32_t Create(const ControllerInstance& controller, JoystickDevice* device) = 0;
    virtual std::int32_t Open(JoystickDevice device, JoystickOpenStep step) = 0;
    virtual std::int32_t Poll(JoystickDevice device) = 0;
    virtual std::int32_t Acquire(JoystickDevice device) = 0;
    // How many hats an opened controller has, 0 to 4; negative when it cannot say.
    virtual std::int32_t HatCount(JoystickDevice device) = 0;
    // The controller's state: its buttons, hats and axes.
    virtual std::int32_t ReadState(JoystickDevice device, ControllerState& state) = 0;
    virtual void Unacquire(JoystickDevice device) = 0;
    virtual void Release(JoystickDevice device) = 0;
    // Ends the input system (after every device is released); harmless when it never started.
    virtual void Stop() = 0;
};

}  // namespace orbisight
