#include "input/Joysticks.h"

#include <cstring>

#include "input/InputNames.h"
#include "host/Messages.h"

namespace orbisight {

namespace {

static_assert(kJoystickReadAxes == kControllerAxes, "the codes name every axis the state holds");

constexpr std::uint8_t kButtonDownBit = 0x80;
constexpr JoystickOpenStep kOpeningSteps[] = {JoystickOpenStep::DeviceInfo, JoystickOpenStep::DataFormat,
                                              JoystickOpenStep::Capabilities, JoystickOpenStep::ButtonObjects};

bool Failed(std::int32_t result) { return result < 0; }

// The state read last becomes the one the next read is compared with.
void KeepAsPrevious(JoystickSlot& slot)
{
    std::memcpy(slot.previous, slot.current, sizeof slot.previous);
    std::memcpy(slot.hatPrevious, slot.hatCurrent, sizeof slot.hatPrevious);
}

void ReleaseAll(JoystickSlot& slot)
{
    std::memset(slot.current, 0, sizeof slot.current);
    std::memset(slot.hatCurrent, 0, sizeof slot.hatCurrent);
    slot.axesRead = 0;
}

constexpr std::uint32_t kFullTurn = 36000;      // hundredths of a degree
constexpr std::uint32_t kDirectionStep = 4500;  // between two of the eight directions

// Fills the next free slot with each controller that passes every opening step;
// a controller that fails leaves its slot to the next one.
class SlotFiller final : public ControllerVisitor {
public:
    SlotFiller(Joysticks& port, JoystickState& joysticks) : port_(port), joysticks_(joysticks) {}

    void Visit(const ControllerInstance& controller) override
    {
        if (joysticks_.openCount >= kJoystickSlotCount) return;
        JoystickDevice device = 0;
        if (Failed(port_.Create(controller, &device)) || device == 0) return;
        for (JoystickOpenStep step : kOpeningSteps) {
            if (Failed(port_.Open(device, step))) {
                port_.Release(device);
                return;
            }
        }
        JoystickSlot& slot = joysticks_.slots[joysticks_.openCount];
        slot = JoystickSlot{};
        slot.device = device;
        // Only the hats the controller says it has are read: the others' places
        // in its state may hold anything, 0 (pushed up) among them.
        const std::int32_t hats = port_.HatCount(device);
        slot.hatCount = hats < 0 ? 0 : (hats > kJoystickHatCount ? kJoystickHatCount : hats);
        joysticks_.openCount += 1;
    }

private:
    Joysticks& port_;
    JoystickState& joysticks_;
};

// One controller's read. The previous states always move on, so that a change
// is reported once even when the controller is not read again.
std::int32_t ReadSlot(Joysticks& port, JoystickSlot& slot)
{
    KeepAsPrevious(slot);
    // One acquisition attempt per read: the platform may keep refusing while
    // another program holds the controller, and this runs on the host's frame.
    if (Failed(port.Poll(slot.device))) {
        if (Failed(port.Acquire(slot.device))) ReleaseAll(slot);
        return 0;
    }
    ControllerState state = {};
    const std::int32_t result = port.ReadState(slot.device, state);
    if (Failed(result)) {
        ReleaseAll(slot);
        return result;
    }
    for (int j = 0; j < kJoystickButtonCount; ++j) slot.current[j] = (state.buttons[j] & kButtonDownBit) != 0 ? 1 : 0;
    for (int h = 0; h < kJoystickHatCount; ++h) {
        slot.hatCurrent[h] = static_cast<std::uint8_t>(h < slot.hatCount ? HatDirectionOf(state.hats[h]) : 0);
    }
    std::memcpy(slot.axes, state.axes, sizeof slot.axes);
    slot.axesRead = 1;
    return 0;
}

}  // namespace

std::int32_t JoystickSlotButtonCode(int slot, int button) { return JoystickButtonCode(slot + 1, button + 1); }

bool JoystickAxisValue(const JoystickState& joysticks, std::int32_t code, std::int32_t& value)
{
    AxisCode axis{};
    if (!DecodeAxisCode(code, axis)) return false;
    const JoystickSlot& slot = joysticks.slots[axis.joystick - 1];
    if (slot.device == 0 || slot.axesRead == 0) return false;
    value = slot.axes[axis.axis];
    return true;
}

int HatDirectionOf(std::uint32_t position)
{
    if ((position & 0xFFFFu) == kHatCentredMark || position >= kFullTurn) return 0;
    // Each direction takes the eighth of the turn around it; up wraps round.
    return static_cast<int>((position + kDirectionStep / 2) / kDirectionStep) % kHatDirections + 1;
}

int JoystickHatDirection(const JoystickState& joysticks, int joystick, int hat)
{
    if (joystick < 1 || joystick > kJoystickSlotCount || hat < 1 || hat > kJoystickHatCount) return 0;
    return joysticks.slots[joystick - 1].hatCurrent[hat - 1];
}

int OpenJoysticks(Joysticks& port, JoystickState& joysticks)
{
    joysticks = JoystickState{};
    const std::int32_t started = port.Start();
    if (Failed(started)) return started;
    SlotFiller filler(port, joysticks);
    port.ListControllers(filler);
    return 0;
}

int PollJoysticks(Joysticks& port, JoystickState& joysticks)
{
    std::int32_t result = 0;
    for (JoystickSlot& slot : joysticks.slots) {
        if (slot.device == 0) continue;
        const std::int32_t read = ReadSlot(port, slot);
        if (result == 0) result = read;
    }
    return result;
}

int CollectJoystickEdges(const JoystickState& joysticks, JoystickEdge* edges, int capacity)
{
    int count = 0;
    auto add = [&](bool pressed, std::int32_t code) {
        if (count >= capacity) return;
        edges[count].message = pressed ? kMsgJoystickButtonDown : kMsgJoystickButtonUp;
        edges[count].code = code;
        ++count;
    };
    for (int i = 0; i < kJoystickSlotCount; ++i) {
        const JoystickSlot& slot = joysticks.slots[i];
        // Most ticks change no button: one comparison of the whole state
        // spares the walk through every button.
        if (std::memcmp(slot.current, slot.previous, sizeof slot.current) != 0) {
            for (int j = 0; j < kJoystickButtonCount; ++j) {
                if (slot.current[j] != slot.previous[j]) add(slot.current[j] != 0, JoystickSlotButtonCode(i, j));
            }
        }
        for (int h = 0; h < kJoystickHatCount; ++h) {
            const int before = slot.hatPrevious[h];
            const int now = slot.hatCurrent[h];
            if (before == now) continue;
            if (before != 0) add(false, JoystickHatCode(i + 1, h + 1, before));
            if (now == 0) {
                add(false, JoystickHatCode(i + 1, h + 1, kHatWhole));
                continue;
            }
            if (before == 0) add(true, JoystickHatCode(i + 1, h + 1, kHatWhole));
            add(true, JoystickHatCode(i + 1, h + 1, now));
        }
    }
    return count;
}

void PostJoystickEdges(Joysticks& port, JoystickState& joysticks, Platform& platform, WindowHandle window)
{
    PollJoysticks(port, joysticks);
    JoystickEdge edges[kJoystickEdgeCapacity];
    const int count = CollectJoystickEdges(joysticks, edges, kJoystickEdgeCapacity);
    for (int i = 0; i < count; ++i) {
        platform.PostWindowMessage(window, edges[i].message, static_cast<std::uintptr_t>(edges[i].code), 0);
    }
}

void ReleaseJoystickButtons(JoystickState& joysticks)
{
    for (JoystickSlot& slot : joysticks.slots) {
        KeepAsPrevious(slot);
        ReleaseAll(slot);
    }
}

void CloseJoysticks(Joysticks& port, JoystickState& joysticks)
{
    for (JoystickSlot& slot : joysticks.slots) {
        if (slot.device == 0) continue;
        port.Unacquire(slot.device);
        port.Release(slot.device);
    }
    port.Stop();
    joysticks = JoystickState{};
}

}  // namespace orbisight
