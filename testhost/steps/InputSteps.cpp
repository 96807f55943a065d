// The user's steps: keys, mouse moves, buttons, the wheel and the focus, all
// through the real input path (SendInput) so the module's hooks see them.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "app/StepRegistry.h"

namespace testhost {

namespace {

// Sends one key stroke. A press with "hold" is split in two: the key goes down now, and a copy of
// the step lets it up later. At t = 2 with hold 0.5 the release comes at 2.5. "hold" has no effect
// on other actions.
void Key(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const int vk = Input::KeyCode(a.at("key"));
    std::string action = a.value("action", "press");
    const Json mods = a.value("mods", Json::array());
    if (a.contains("hold") && action == "press") {
        action = "down";
        // A copy, so the release has the same key and mods as the press.
        Step up = step;
        up.t = step.t + a.at("hold").get<double>();
        up.args.erase("hold");
        up.args["action"] = "up";
        up.args["t"] = up.t;
        c.InsertStep(up);
    }
    // A key code of 0 sends nothing, but the event is still written, with ok false.
    const bool ok = vk != 0 && c.UserInput().KeyStroke(vk, mods, action);
    c.TraceLog().Event("key", {{"key", a.at("key")}, {"vk", vk}, {"mods", mods}, {"action", action}, {"ok", ok}});
}

// Spread over frames ("over" seconds): one absolute position per frame.
void MouseGlide(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const double fps = c.ScenarioData().fps;
    const POINT from = c.UserInput().Cursor();
    POINT to = from;
    if (a.contains("to")) to = {a.at("to").at(0).get<int>(), a.at("to").at(1).get<int>()};
    // "by" wins over "to" here. It counts from the cursor as it is now, read once, so the rounding
    // of one position does not add to the next.
    if (a.contains("by")) to = {from.x + a.at("by").at(0).get<int>(), from.y + a.at("by").at(1).get<int>()};
    // Half a second at 30 frames a second gives 15 moves. At least one is made, so a very short
    // glide still reaches its end.
    const int n = std::max(1, static_cast<int>(std::lround(a.at("over").get<double>() * fps)));
    for (int i = 1; i <= n; ++i) {
        Step s;
        s.t = step.t + static_cast<double>(i - 1) / fps;
        s.kind = "mouse";
        // These steps have no "over", so Mouse makes each move at once instead of gliding again.
        // From x = 100 to 200 in 4 moves they go to 125, 150, 175 and 200, the last exactly on the
        // target.
        s.args = {{"t", s.t}, {"do", "mouse"},
                  {"to", {from.x + static_cast<int>(std::lround((to.x - from.x) * static_cast<double>(i) / n)),
                          from.y + static_cast<int>(std::lround((to.y - from.y) * static_cast<double>(i) / n))}}};
        c.InsertStep(s);
    }
}

void Mouse(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    if (a.contains("over") && a.at("over").get<double>() > 0) {
        MouseGlide(c, step);
        return;
    }
    bool ok = false;
    if (a.contains("to")) ok = c.UserInput().MoveTo(a.at("to").at(0).get<int>(), a.at("to").at(1).get<int>());
    if (a.contains("by")) ok = c.UserInput().MoveBy(a.at("by").at(0).get<int>(), a.at("by").at(1).get<int>());
    // Only a failure is traced, and a step with neither "to" nor "by" counts as one.
    if (!ok) c.TraceLog().Event("mouse", {{"ok", false}});
}

void Button(StepContext& c, const Step& step)
{
    const std::string button = step.args.value("button", "left");
    const std::string action = step.args.value("action", "press");
    bool ok = true;
    if (action == "press" || action == "down") ok = c.UserInput().Button(button, true) && ok;
    // The call stands before the && so that a press lets the button up even when sending the down
    // failed.
    if (action == "press" || action == "up") ok = c.UserInput().Button(button, false) && ok;
    c.TraceLog().Event("button", {{"button", button}, {"action", action}, {"ok", ok}});
}

void Wheel(StepContext& c, const Step& step)
{
    const int delta = step.args.value("delta", 120);
    const int count = step.args.value("count", 1);
    bool ok = true;
    // Separate turns, not one large one: delta 120 (one notch) with count 3 gives three inputs of
    // 120. A count of 0 sends nothing and leaves ok true.
    for (int i = 0; i < count; ++i) ok = c.UserInput().Wheel(delta) && ok;
    c.TraceLog().Event("wheel", {{"delta", delta}, {"count", count}, {"ok", ok}});
}

void Focus(StepContext& c, const Step&)
{
    HostWindow& w = c.Window();
    SetForegroundWindow(w.Main() != nullptr ? w.Main() : w.View());
    // After the foreground change, because activating a window can move the focus itself and would
    // take it from the view again.
    SetFocus(w.View());
    c.Pump();
}

// The kinds here are also the ones the handlers above give to steps they insert: MouseGlide's
// moves come back through "mouse", and Key's release through "key".
const StepTable kSteps{
    {"key", Key}, {"mouse", Mouse}, {"button", Button}, {"wheel", Wheel}, {"focus", Focus},
};

}  // namespace

}  // namespace testhost
