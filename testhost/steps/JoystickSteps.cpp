// The user's game controllers: buttons pressed and released, a controller
// pulled out for a while and plugged back. They act on the stub dinput8.dll's
// controllers, which the module reads at its next frame.
#include "app/StepRegistry.h"

namespace testhost {

namespace {

// "device": the controller's place in the system's list (0 first); "button": 1 to 128.
void Joystick(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const int device = a.value("device", 0);
    const int button = a.value("button", 1);
    std::string action = a.value("action", "press");
    StubController* controller = c.Joysticks().Controller(device);
    const bool ok = controller != nullptr && button >= 1 && button <= 128;
    if (action == "press") {
        // Down now, up after "hold" seconds: long enough for a frame to read it.
        action = "down";
        Step up = step;
        up.t = step.t + a.value("hold", 0.2);
        up.args.erase("hold");
        up.args["action"] = "up";
        up.args["t"] = up.t;
        c.InsertStep(up);
    }
    if (ok) controller->buttons[button - 1] = action == "down" ? 0x80 : 0;
    c.TraceLog().Event("joystick", {{"device", device}, {"button", button}, {"action", action}, {"ok", ok}});
}

// Out for "for" seconds when given, else until a "plug" step.
void Unplug(StepContext& c, const Step& step)
{
    const int device = step.args.value("device", 0);
    c.Joysticks().Unplug(device, c.TraceLog().Frame());
    c.TraceLog().Event("joystickUnplugged", {{"device", device}, {"ok", c.Joysticks().Controller(device) != nullptr}});
    if (step.args.contains("for")) {
        Step back;
        back.t = step.t + step.args.at("for").get<double>();
        back.kind = "plug";
        back.args = {{"t", back.t}, {"do", "plug"}, {"device", device}};
        c.InsertStep(back);
    }
}

void Plug(StepContext& c, const Step& step)
{
    c.Joysticks().PlugBack(step.args.value("device", 0), c.TraceLog().Frame(), c.TraceLog());
}

const StepTable kSteps{{"joystick", Joystick}, {"unplug", Unplug}, {"plug", Plug}};

}  // namespace

}  // namespace testhost
