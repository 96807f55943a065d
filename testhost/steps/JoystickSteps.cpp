// The user's game controllers: buttons pressed and released, a controller
// pulled out for a while and plugged back. They act on the stub dinput8.dll's
// controllers, which the module reads at its next frame.
#include <cmath>

#include "app/StepRegistry.h"

namespace testhost {

namespace {

// The same step again "hold" seconds later (0.2 by default) with the given
// action: the release of a press or push.
void ReleaseLater(StepContext& c, const Step& step, const char* action)
{
    Step later = step;
    later.t = step.t + step.args.value("hold", 0.2);
    later.args.erase("hold");
    later.args["action"] = action;
    later.args["t"] = later.t;
    c.InsertStep(later);
}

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
        ReleaseLater(c, step, "up");
    }
    if (ok) controller->buttons[button - 1] = action == "down" ? 0x80 : 0;
    c.TraceLog().Event("joystick", {{"device", device}, {"button", button}, {"action", action}, {"ok", ok}});
}

// A hat pushed: "device", "hat" (1 to 4), and "angle" in degrees clockwise
// from forward, or "raw", the value the hat's place reads (so a scenario can
// make it read 0xFFFF, or anything a driver might give); "action" "push"
// (centred again after "hold" seconds, 0.2 by default), "down" (stays) or
// "centre".
void Hat(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const int device = a.value("device", 0);
    const int hat = a.value("hat", 1);
    std::string action = a.value("action", "push");
    StubController* controller = c.Joysticks().Controller(device);
    const bool ok = controller != nullptr && hat >= 1 && hat <= kStubHats;
    std::uint32_t value = kStubHatCentred;
    if (a.contains("raw")) {
        value = a.at("raw").get<std::uint32_t>();
    } else if (a.contains("angle")) {
        value = static_cast<std::uint32_t>(std::lround(a.at("angle").get<double>() * 100.0));
    }
    if (action == "push") {
        action = "down";
        ReleaseLater(c, step, "centre");
    }
    if (action == "centre") value = kStubHatCentred;
    if (ok) controller->pov[hat - 1] = value;
    c.TraceLog().Event("hat", {{"device", device}, {"hat", hat}, {"action", action}, {"value", value}, {"ok", ok}});
}

// The axes by their names in the bindings file, in the state's order.
const char* const kAxisNames[kStubAxes] = {"X", "Y", "Z", "RX", "RY", "RZ", "SLIDER_1", "SLIDER_2"};

int AxisIndex(const std::string& name)
{
    for (int a = 0; a < kStubAxes; ++a) {
        if (name == kAxisNames[a]) return a;
    }
    return -1;
}

// An axis moved: "device", "axis" (X, Y, Z, RX, RY, RZ, SLIDER_1, SLIDER_2),
// and where to, either "value" (what it reads, 0 to 65535) or "at" (-1 at its
// least end to 1 at its greatest, 0 centred). With "over" seconds it travels
// there from where it is in "steps" even stages (10 by default), as a hand
// moves a lever; "jitter" adds that much, alternately up and down, at each stage.
void Axis(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const int device = a.value("device", 0);
    const int axis = AxisIndex(a.value("axis", std::string("X")));
    StubController* controller = c.Joysticks().Controller(device);
    const bool ok = controller != nullptr && axis >= 0;
    std::int32_t value = kStubAxisCentred;
    if (a.contains("value")) {
        value = a.at("value").get<std::int32_t>();
    } else if (a.contains("at")) {
        value = static_cast<std::int32_t>(std::lround((a.at("at").get<double>() + 1.0) / 2.0 * kStubAxisGreatest));
    }
    const double over = a.value("over", 0.0);
    if (ok && over > 0.0) {
        const int stages = a.value("steps", 10);
        const std::int32_t from = controller->axes[axis];
        const std::int32_t jitter = a.value("jitter", 0);
        for (int s = 1; s <= stages; ++s) {
            Step stage = step;
            stage.t = step.t + over * s / stages;
            stage.args.erase("over");
            stage.args.erase("at");
            const std::int32_t wobble = s == stages ? 0 : (s % 2 == 0 ? jitter : -jitter);
            stage.args["value"] = from + static_cast<std::int32_t>(std::lround((value - from) * double(s) / stages)) + wobble;
            stage.args["t"] = stage.t;
            stage.args["stage"] = s;
            c.InsertStep(stage);
        }
        c.TraceLog().Event("axis", {{"device", device}, {"axis", a.value("axis", std::string("X"))}, {"to", value},
                                    {"over", over}, {"ok", ok}});
        return;
    }
    if (ok) controller->axes[axis] = value;
    c.TraceLog().Event("axis", {{"device", device}, {"axis", a.value("axis", std::string("X"))}, {"value", value},
                                {"ok", ok}});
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

const StepTable kSteps{{"joystick", Joystick}, {"hat", Hat}, {"axis", Axis}, {"unplug", Unplug}, {"plug", Plug}};

}  // namespace

}  // namespace testhost
