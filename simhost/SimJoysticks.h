#pragma once
// Scripted game controllers behind the Joysticks port: which are attached, which
// opening step fails, which buttons are down, which stopped answering.
#include <cstdint>
#include <vector>

#include "ports/Joysticks.h"

namespace orbisight::sim {

constexpr std::int32_t kSimInputLost = static_cast<std::int32_t>(0x8007001Eu);   // lost to the system
constexpr std::int32_t kSimNotAcquired = static_cast<std::int32_t>(0x8007000Cu);
constexpr std::int32_t kSimUnplugged = static_cast<std::int32_t>(0x80040209u);
constexpr std::int32_t kSimNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t kSimNoEffect = 1;  // the success a controller that needs no polling answers

struct SimController {
    bool createFails = false;
    int failingStep = -1;       // a JoystickOpenStep that fails, or -1
    bool silent = false;        // unplugged: neither polled nor acquired
    bool readFails = false;     // polled, but the state cannot be read
    std::uint8_t buttons[kControllerButtons] = {};
    int hats = 0;  // the hats it says it has
    // Hundredths of a degree clockwise from forward, or centred; a hat the
    // controller does not have reads whatever is here.
    std::uint32_t hatPositions[kControllerHats] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // X, Y, Z, Rx, Ry, Rz, slider 1, slider 2: centred, as a resting stick reads.
    std::int32_t axes[kControllerAxes] = {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767};

    // Runtime, as the double sees it.
    bool created = false;
    bool acquired = false;
    int polls = 0;
    int acquires = 0;
    int unacquires = 0;

    void Press(int button) { buttons[button] = 0x80; }
    void Lift(int button) { buttons[button] = 0; }
    void Push(int hat, std::uint32_t hundredths) { hatPositions[hat] = hundredths; }
    void Centre(int hat) { hatPositions[hat] = 0xFFFFFFFFu; }
    void Move(int axis, std::int32_t value) { axes[axis] = value; }
    // Pulled out: it loses its acquisition and answers nothing until plugged back.
    void Unplug() { silent = true; acquired = false; }
    void PlugBack() { silent = false; }
};

class SimJoysticks final : public Joysticks {
public:
    std::int32_t Start() override;
    std::int32_t ListControllers(ControllerVisitor& visitor) override;
    std::int32_t Create(const ControllerInstance& controller, JoystickDevice* device) override;
    std::int32_t Open(JoystickDevice device, JoystickOpenStep step) override;
    std::int32_t Poll(JoystickDevice device) override;
    std::int32_t Acquire(JoystickDevice device) override;
    std::int32_t HatCount(JoystickDevice device) override;
    std::int32_t ReadState(JoystickDevice device, ControllerState& state) override;
    void Unacquire(JoystickDevice device) override;
    void Release(JoystickDevice device) override;
    void Stop() override;

    // Attached controllers in listing order; keep the count fixed once the module opened them.
    void Attach(int count);
    SimController& operator[](int index) { return controllers[static_cast<std::size_t>(index)]; }
    // Controllers created and not yet released.
    int OpenDevices() const;

    std::vector<SimController> controllers;
    bool startFails = false;
    bool started = false;
    int stops = 0;
    std::vector<JoystickOpenStep> steps;  // every opening step asked for, in order

private:
    SimController* Find(JoystickDevice device);
};

}  // namespace orbisight::sim
