#pragma once
// Game controllers as the module reads them: found in the order the system lists
// them, opened in a few steps, then polled for their buttons. Results are the
// platform's: zero or positive is success, negative an error code.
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
    // The controller's state: the 128 button bytes, a button down when its high bit is set.
    virtual std::int32_t ReadButtons(JoystickDevice device, std::uint8_t (&buttons)[kControllerButtons]) = 0;
    virtual void Unacquire(JoystickDevice device) = 0;
    virtual void Release(JoystickDevice device) = 0;
    // Ends the input system (after every device is released); harmless when it never started.
    virtual void Stop() = 0;
};

}  // namespace orbisight
