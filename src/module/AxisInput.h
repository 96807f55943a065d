#pragma once
// The bindings that follow joystick axes, run once a frame: a lever on
// ZoomAxis gives the cockpit zoom, sticks on HeadYawAxis and HeadPitchAxis
// turn the head (where it looks, or how fast it turns with RATE), and the
// FreeCamera...Axis sticks fly the free camera at a share of its speed.
#include <cstdint>

#include "input/AxisMapping.h"
#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "pilot/PilotController.h"
#include "settings/Settings.h"

namespace orbisight {

struct AxisBindingState {
    // One follow a binding, by its place in the list.
    AxisFollow follow[kBindingCapacity];
    // The zoom each ZoomAxis binding gave last: a zoom found otherwise was set
    // by something else (the wheel, a view), which then has it until the
    // lever moves again.
    double zoomGiven[kBindingCapacity];
};

// One frame of step seconds with the internal view on: every axis binding
// whose axis has been moved drives its command, the zoom and head ones in the
// virtual cockpit, the free camera's while it is out (their deflections go to
// the camera, which flies them on the ways no key holds). Head keys or mouse
// look at work keep a rate stick from turning the head meanwhile; an absolute
// stick only adds its look to theirs.
void ApplyAxisBindings(const BindingList& bindings, const JoystickState& joysticks, const Settings& settings,
                       double step, AxisBindingState& state, PilotController& pilot);

}  // namespace orbisight
