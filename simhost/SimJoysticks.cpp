/*
 * Plays the game controllers from the fields of each SimController, so a test sets those fields
 * and then watches the port's answers and counters. Create marks a listed controller as created
 * and hands out its handle; the calls that take a handle resolve it through Find. Acquire must
 * succeed before ReadState delivers anything, and Release makes the handle resolve to nothing
 * again.
 */
#include "simhost/SimJoysticks.h"

#include <cstring>

namespace orbisight::sim {

// A device handle is the controller's index + 1, so 0 stays "none".
SimController* SimJoysticks::Find(JoystickDevice device)
{
    // Handles run from 1 to the size: with two controllers, 2 is the last valid one and 3 finds
    // nothing.
    if (device == 0 || device > controllers.size()) return nullptr;
    SimController& c = controllers[device - 1];
    return c.created ? &c : nullptr;
}

void SimJoysticks::Attach(int count) { controllers.resize(static_cast<std::size_t>(count)); }

int SimJoysticks::OpenDevices() const
{
    int open = 0;
    for (const SimController& c : controllers) open += c.created ? 1 : 0;
    return open;
}

std::int32_t SimJoysticks::Start()
{
    if (startFails) return kSimNoInterface;
    started = true;
    return 0;
}

std::int32_t SimJoysticks::ListControllers(ControllerVisitor& visitor)
{
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        ControllerInstance instance{};
        // The index travels in one byte, so ids stay distinct for at most 256 controllers.
        instance.id[0] = static_cast<std::uint8_t>(i);
        visitor.Visit(instance);
    }
    return 0;
}

std::int32_t SimJoysticks::Create(const ControllerInstance& controller, JoystickDevice* device)
{
    // An id beyond the list throws std::out_of_range instead of returning an error code.
    SimController& c = controllers.at(controller.id[0]);
    if (c.createFails) return kSimNoInterface;
    c.created = true;
    *device = controller.id[0] + 1u;
    return 0;
}

std::int32_t SimJoysticks::Open(JoystickDevice device, JoystickOpenStep step)
{
    // Recorded before the checks, so refused steps appear in the list too.
    steps.push_back(step);
    SimController* c = Find(device);
    if (c == nullptr || c->failingStep == static_cast<int>(step)) return kSimNoInterface;
    return 0;
}

std::int32_t SimJoysticks::Poll(JoystickDevice device)
{
    SimController* c = Find(device);
    if (c == nullptr) return kSimNoInterface;
    ++c->polls;
    // Silence is tested before acquisition, so an unplugged controller reports lost input, not a
    // missing acquisition.
    if (c->silent) return kSimInputLost;
    return c->acquired ? kSimNoEffect : kSimNotAcquired;
}

std::int32_t SimJoysticks::Acquire(JoystickDevice device)
{
    SimController* c = Find(device);
    if (c == nullptr) return kSimNoInterface;
    ++c->acquires;
    if (c->silent) return kSimUnplugged;
    c->acquired = true;
    return 0;
}

std::int32_t SimJoysticks::HatCount(JoystickDevice device)
{
    SimController* c = Find(device);
    if (c == nullptr) return kSimNoInterface;
    return c->hats;
}

std::int32_t SimJoysticks::ReadState(JoystickDevice device, ControllerState& state)
{
    SimController* c = Find(device);
    if (c == nullptr || !c->acquired || c->silent) return kSimNotAcquired;
    // Acquisition survives this failure, and state is left untouched.
    if (c->readFails) return kSimInputLost;
    std::memcpy(state.buttons, c->buttons, sizeof state.buttons);
    std::memcpy(state.hats, c->hatPositions, sizeof state.hats);
    std::memcpy(state.axes, c->axes, sizeof state.axes);
    return 0;
}

void SimJoysticks::Unacquire(JoystickDevice device)
{
    if (SimController* c = Find(device)) {
        c->acquired = false;
        ++c->unacquires;
    }
}

void SimJoysticks::Release(JoystickDevice device)
{
    if (SimController* c = Find(device)) c->created = false;
}

void SimJoysticks::Stop()
{
    started = false;
    ++stops;
}

}  // namespace orbisight::sim
