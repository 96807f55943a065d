#include "module/AxisInput.h"

#include "host/HostInterface.h"
#include "input/InputNames.h"
#include "pilot/AxisLook.h"

namespace orbisight {

namespace {

// The head keys or mouse look turning that angle of the head this frame.
bool HeadTurnedOtherwise(const PilotController& p, HeadAxis axis)
{
    if (p.mouse.mouseLook != 0) return true;
    if (axis == HeadAxis::Yaw) return p.held.PilotHeadLeft != 0 || p.held.PilotHeadRight != 0;
    return p.held.PilotHeadUp != 0 || p.held.PilotHeadDown != 0;
}

void DriveZoom(const KeyBinding& b, std::int32_t reading, bool moved, AxisFollow& follow, double& given,
               HeadState& head)
{
    if (!moved && (head.zoom != given || head.zoomTarget != given)) {
        follow.engaged = 0;
        return;
    }
    bool changed = false;
    const double position = ShapedReading(follow, b, reading, AxisUse::Lever, changed);
    if (!changed && !moved) return;  // the zoom it gave is still there
    given = ZoomOfLever(position);
    head.zoom = head.zoomTarget = given;
}

void DriveHead(const KeyBinding& b, std::int32_t reading, HeadAxis axis, const Settings& s, double step,
               AxisFollow& follow, PilotController& p)
{
    bool changed = false;
    const double deflection = ShapedReading(follow, b, reading, AxisUse::Stick, changed);
    if ((b.flags & kBindingRate) == 0) {
        LookWithStick(p.axisLook, axis, deflection, axis == HeadAxis::Yaw ? s.AxisYawRange : s.AxisPitchRange);
    } else if (!HeadTurnedOtherwise(p, axis)) {
        TurnHeadWithStick(p.head, axis, deflection, s.AxisTurnRate, step);
    }
}

bool DrivesFreeCamera(AxisCommand c) { return c >= AxisCommand::FreeMove && c <= AxisCommand::FreePitch; }

// A stick's deflection as the free camera's share of a way: the end pushed
// away flies forward and climbs, as on the head's pitch the stick pulled back
// looks up.
void DriveFreeCamera(const KeyBinding& b, std::int32_t reading, AxisCommand command, AxisFollow& follow,
                     FreeCameraAxes& axes)
{
    bool changed = false;
    const double d = ShapedReading(follow, b, reading, AxisUse::Stick, changed);
    switch (command) {
    case AxisCommand::FreeMove: axes.move = -d; break;
    case AxisCommand::FreeSide: axes.side = d; break;
    case AxisCommand::FreeClimb: axes.climb = -d; break;
    case AxisCommand::FreeTurn: axes.turn = d; break;
    case AxisCommand::FreePitch: axes.pitch = -d; break;
    default: break;
    }
}

}  // namespace

void ApplyAxisBindings(const BindingList& bindings, const JoystickState& joysticks, const Settings& settings,
                       double step, AxisBindingState& state, PilotController& pilot)
{
    const bool cockpit = pilot.viewKind == kViewKindVirtualCockpit;
    const bool freeCamera = pilot.freeCamera.active != 0;
    pilot.freeCamera.axes = FreeCameraAxes{};
    const int count = BindingCount(bindings);
    for (int i = 0; i < count; ++i) {
        const KeyBinding& b = bindings.items[i];
        AxisCode axis{};
        // Most bindings are keys: the code says so before any name is compared.
        if (!DecodeAxisCode(b.code, axis)) continue;
        const AxisCommand command = AxisCommandOf(b);
        if (command == AxisCommand::None) continue;
        AxisFollow& follow = state.follow[i];
        if (DrivesFreeCamera(command)) {
            // Found anew at each start of the camera: a stick left off-centre
            // meanwhile flies nothing until it is moved.
            if (!freeCamera) {
                follow = AxisFollow{};
                continue;
            }
        } else if (!cockpit) {
            continue;
        }
        std::int32_t reading = 0;
        if (!JoystickAxisValue(joysticks, b.code, reading)) {
            // A controller that is away drives nothing, and its look ends.
            follow = AxisFollow{};
            if (command == AxisCommand::HeadYaw && (b.flags & kBindingRate) == 0) pilot.axisLook.angles.y = 0.0;
            if (command == AxisCommand::HeadPitch && (b.flags & kBindingRate) == 0) pilot.axisLook.angles.x = 0.0;
            continue;
        }
        const bool moved = AxisMoved(follow, b.code, reading);
        if (follow.engaged == 0) continue;
        switch (command) {
        case AxisCommand::Zoom: DriveZoom(b, reading, moved, follow, state.zoomGiven[i], pilot.head); break;
        case AxisCommand::HeadYaw: DriveHead(b, reading, HeadAxis::Yaw, settings, step, follow, pilot); break;
        case AxisCommand::HeadPitch: DriveHead(b, reading, HeadAxis::Pitch, settings, step, follow, pilot); break;
        case AxisCommand::FreeMove:
        case AxisCommand::FreeSide:
        case AxisCommand::FreeClimb:
        case AxisCommand::FreeTurn:
        case AxisCommand::FreePitch: DriveFreeCamera(b, reading, command, follow, pilot.freeCamera.axes); break;
        case AxisCommand::None: break;
        }
    }
}

}  // namespace orbisight
