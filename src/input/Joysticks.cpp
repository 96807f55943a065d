#include "input/Joysticks.h"

#include <cstring>

#include "input/InputNames.h"
#include "input/InputRouter.h"
#include "shell/Messages.h"
#include "shell/Module.h"

namespace orbisight {

namespace {

constexpr std::uint8_t kButtonDownBit = 0x80;

constexpr JoystickOpenStep kOpeningSteps[] = {JoystickOpenStep::DeviceInfo, JoystickOpenStep::DataFormat,
                                              JoystickOpenStep::Capabilities, JoystickOpenStep::ButtonObjects};

bool Failed(std::int32_t result) { return result < 0; }

void ReleaseAll(JoystickSlot& slot) { std::memset(slot.current, 0, sizeof slot.current); }

// Fills the next free slot with each controller that passes every opening step;
// a controller that fails leaves its slot to the next one.
class SlotFiller final : public ControllerVisitor {
public:
    SlotFiller(Joysticks& port, JoystickSlots& slots) : port_(port), slots_(slots) {}

    void Visit(const ControllerInstance& controller) override
    {
        if (slots_.count >= kJoystickSlots) return;
        JoystickDevice device = 0;
        if (Failed(port_.Create(controller, &device)) || device == 0) return;
        for (JoystickOpenStep step : kOpeningSteps) {
            if (Failed(port_.Open(device, step))) {
                port_.Release(device);
                return;
            }
        }
        JoystickSlot& slot = slots_.slot[slots_.count];
        slot = JoystickSlot{};
        slot.device = device;
        slots_.count += 1;
    }

private:
    Joysticks& port_;
    JoystickSlots& slots_;
};

class JoystickEdgePoster final : public JoystickEdgeSink {
public:
    JoystickEdgePoster(Platform& platform, WindowHandle window) : platform_(platform), window_(window) {}
    void Edge(std::uint32_t message, std::int32_t code) override
    {
        platform_.PostWindowMessage(window_, message, static_cast<std::uintptr_t>(code), 0);
    }

private:
    Platform& platform_;
    WindowHandle window_;
};

// One controller's read. The previous states always move on, so a change is
// reported once even when the controller is not read again.
std::int32_t ReadSlot(Joysticks& port, JoystickSlot& slot)
{
    std::memcpy(slot.previous, slot.current, sizeof slot.previous);
    // One acquisition attempt per read: the platform may keep refusing while
    // another program holds the controller, and this runs on the host's frame.
    if (Failed(port.Poll(slot.device))) {
        if (Failed(port.Acquire(slot.device))) ReleaseAll(slot);
        return 0;
    }
    std::uint8_t buttons[kControllerButtons] = {};
    const std::int32_t result = port.ReadButtons(slot.device, buttons);
    if (Failed(result)) {
        ReleaseAll(slot);
        return result;
    }
    for (int j = 0; j < kControllerButtons; ++j) slot.current[j] = (buttons[j] & kButtonDownBit) != 0 ? 1 : 0;
    return 0;
}

}  // namespace

std::int32_t JoystickSlotButtonCode(int slot, int button) { return JoystickButtonCode(slot + 1, button + 1); }

std::int32_t OpenJoysticks(Joysticks& port, JoystickSlots& slots)
{
    slots = JoystickSlots{};
    const std::int32_t started = port.Start();
    if (Failed(started)) return started;
    SlotFiller filler(port, slots);
    port.ListControllers(filler);
    return 0;
}

std::int32_t PollJoysticks(Joysticks& port, JoystickSlots& slots)
{
    std::int32_t result = 0;
    for (JoystickSlot& slot : slots.slot) {
        if (slot.device == 0) continue;
        const std::int32_t read = ReadSlot(port, slot);
        if (result == 0) result = read;
    }
    return result;
}

void WalkJoystickEdges(const JoystickSlots& slots, JoystickEdgeSink& sink)
{
    for (int i = 0; i < kJoystickSlots; ++i) {
        const JoystickSlot& slot = slots.slot[i];
        for (int j = 0; j < kControllerButtons; ++j) {
            if (slot.current[j] == slot.previous[j]) continue;
            sink.Edge(slot.current[j] != 0 ? kMsgJoystickButtonDown : kMsgJoystickButtonUp,
                      JoystickSlotButtonCode(i, j));
        }
    }
}

void JoystickEdgeRouter::Edge(std::uint32_t message, std::int32_t code)
{
    RouteInput(module_, module_.hostMainWindow, message, static_cast<std::uintptr_t>(code), 0);
}

void DispatchJoystickEdges(Module& m)
{
    JoystickEdgeRouter router(m);
    WalkJoystickEdges(m.joystickSlots, router);
}

void PostJoystickEdges(Joysticks& port, JoystickSlots& slots, Platform& platform, WindowHandle window)
{
    PollJoysticks(port, slots);
    JoystickEdgePoster poster(platform, window);
    WalkJoystickEdges(slots, poster);
}

void CloseJoysticks(Joysticks& port, JoystickSlots& slots, JoystickEdgeSink& releases)
{
    for (JoystickSlot& slot : slots.slot) {
        std::memcpy(slot.previous, slot.current, sizeof slot.previous);
        ReleaseAll(slot);
    }
    WalkJoystickEdges(slots, releases);
    for (JoystickSlot& slot : slots.slot) {
        if (slot.device != 0) {
            port.Unacquire(slot.device);
            port.Release(slot.device);
        }
    }
    port.Stop();
    slots = JoystickSlots{};
}

}  // namespace orbisight
