// The scenario's timed steps: input, the simulator's own view changes, menu
// choices, messages, screenshots.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Clock.h"
#include "Host.h"

namespace testhost {

namespace {

constexpr UINT kFrameMessage = 0x466;

// Also true for a folder of that name.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Carries out one step by its kind. Frame calls it with a copy of the step and with nextStep_
// already past it; both are needed because some kinds insert further steps. An unknown kind leaves
// an error event and the run goes on.
void Host::RunStep(const Step& step)
{
    const Json a = step.args;
    const std::string& kind = step.kind;
    auto insertStep = [this](Step s) {
        // Keeps the pending steps sorted by time, which Frame's loop relies on. A new step goes
        // behind those of equal time: 1.5 put into 1.0, 1.5, 2.0 lands just before 2.0.
        auto it = scenario_.steps.begin() + static_cast<std::ptrdiff_t>(nextStep_);
        while (it != scenario_.steps.end() && it->t <= s.t) ++it;
        scenario_.steps.insert(it, std::move(s));
    };

    if (kind == "key") {
        const int vk = Input::KeyCode(a.at("key"));
        std::string action = a.value("action", "press");
        const Json mods = a.value("mods", Json::array());
        // A held key becomes two steps: a press at 2.0 with hold 0.5 goes down now, and a copy
        // with the action "up" follows at 2.5. With an explicit "down" or "up" the hold is
        // ignored.
        if (a.contains("hold") && action == "press") {
            action = "down";
            Step up = step;
            up.t = step.t + a.at("hold").get<double>();
            up.args.erase("hold");
            up.args["action"] = "up";
            up.args["t"] = up.t;
            insertStep(up);
        }
        // Key code 0 is not sent at all; the event then shows ok false.
        const bool ok = vk != 0 && input_->KeyStroke(vk, mods, action);
        trace_.Event("key", {{"key", a.at("key")}, {"vk", vk}, {"mods", mods}, {"action", action}, {"ok", ok}});
    } else if (kind == "mouse") {
        if (a.contains("over") && a.at("over").get<double>() > 0) {
            // Spread the move over frames: one absolute position per frame.
            const POINT from = input_->Cursor();
            // Without a target the cursor stays where it is; when both are given, "by" wins over
            // "to".
            POINT to = from;
            if (a.contains("to")) to = {a.at("to").at(0).get<int>(), a.at("to").at(1).get<int>()};
            if (a.contains("by")) to = {from.x + a.at("by").at(0).get<int>(), from.y + a.at("by").at(1).get<int>()};
            // At least one move: 0.5 s at 30 fps gives 15, while 0.01 s would round to 0.
            const int n = std::max(1, static_cast<int>(std::lround(a.at("over").get<double>() * scenario_.fps)));
            for (int i = 1; i <= n; ++i) {
                Step s;
                // The first move has this step's own time and so still runs in this frame.
                // Positions are worked out from the starting point, so rounding does not add up:
                // from 100 to 200 in three moves gives 133, 167 and exactly 200. The new steps
                // carry no "over" and are not split again.
                s.t = step.t + static_cast<double>(i - 1) / scenario_.fps;
                s.kind = "mouse";
                s.args = {{"t", s.t}, {"do", "mouse"},
                          {"to", {from.x + static_cast<int>(std::lround((to.x - from.x) * static_cast<double>(i) / n)),
                                  from.y + static_cast<int>(std::lround((to.y - from.y) * static_cast<double>(i) / n))}}};
                insertStep(s);
            }
            return;
        }
        bool ok = false;
        if (a.contains("to")) ok = input_->MoveTo(a.at("to").at(0).get<int>(), a.at("to").at(1).get<int>());
        if (a.contains("by")) ok = input_->MoveBy(a.at("by").at(0).get<int>(), a.at("by").at(1).get<int>());
        // A plain move is traced only when it fails, which includes a step with neither "to" nor
        // "by".
        if (!ok) trace_.Event("mouse", {{"ok", false}});
    } else if (kind == "button") {
        const std::string button = a.value("button", "left");
        const std::string action = a.value("action", "press");
        bool ok = true;
        // A press is down and then up. The call stands left of the && so that the release is sent
        // even when the push failed.
        if (action == "press" || action == "down") ok = input_->Button(button, true) && ok;
        if (action == "press" || action == "up") ok = input_->Button(button, false) && ok;
        trace_.Event("button", {{"button", button}, {"action", action}, {"ok", ok}});
    } else if (kind == "wheel") {
        const int delta = a.value("delta", 120);
        const int count = a.value("count", 1);
        bool ok = true;
        // Here too the call comes first, so one failed notch does not hold back the rest.
        for (int i = 0; i < count; ++i) ok = input_->Wheel(delta) && ok;
        trace_.Event("wheel", {{"delta", delta}, {"count", count}, {"ok", ok}});
    } else if (kind == "view") {
        const std::size_t index = a.value("index", scenario_.mainView);
        if (a.contains("kind")) layout_.SetViewKind(index, a.at("kind").get<int>());
        if (a.contains("zoom")) layout_.SetViewZoom(index, a.at("zoom").get<double>());
        if (a.contains("look")) layout_.SetViewLook(index, a.at("look").get<int>());
        if (a.contains("eye")) {
            const double eye[3] = {a.at("eye").at(0).get<double>(), a.at("eye").at(1).get<double>(),
                                   a.at("eye").at(2).get<double>()};
            layout_.SetViewEye(index, eye);
        }
        // An angle left out is set to 0, not kept as it was; the spot camera's values below
        // likewise fall back to their defaults.
        if (a.contains("pan")) {
            layout_.SetViewPan(index, a.at("pan").value("pitch", 0.0), a.at("pan").value("heading", 0.0));
        }
        if (a.contains("spot")) {
            const Json& s = a.at("spot");
            layout_.SetViewSpot(index, s.value("heading", 0.0), s.value("distance", 40.0), s.value("height", 8.0),
                                s.value("zoom", 1.0));
        }
        Json e = a;
        e.erase("t");
        e.erase("do");
        trace_.Event("hostView", e);
    } else if (kind == "menu" || kind == "menuDump") {
        if (window_.Main() == nullptr) {
            trace_.Event(kind, {{"ok", false}, {"reason", "no main window"}});
            return;
        }
        // The user opens the menu bar first: the host main window gets WM_INITMENU.
        SendMessageA(window_.Main(), WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(window_.Main())), 0);
        // WM_INITMENU has been handled by now; this delivers what its handlers posted, so that the
        // dump and the lookup by path see the menu after that.
        Pump();
        if (kind == "menuDump") {
            trace_.Event("menuBar", {{"items", window_.DescribeMenuBar()}});
            return;
        }
        UINT id = a.contains("id") ? a.at("id").get<UINT>() : 0;
        // A path takes precedence over an id. An id of 0 means there is nothing to choose: no
        // command is posted and the event says ok false.
        if (a.contains("path")) id = window_.FindMenuCommand(a.at("path").get<std::vector<std::string>>());
        // Posted, so the event below is written before the Pump after it delivers the command and
        // whatever that sets off.
        if (id != 0) PostMessageA(window_.Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        trace_.Event("menu", {{"path", a.value("path", Json::array())}, {"id", id}, {"ok", id != 0}});
        Pump();
    } else if (kind == "post" || kind == "send") {
        // The message may be a number or a text. Base 0 lets the prefix decide, so "0x466" is read
        // as 1126, and a text that is no number throws.
        const UINT message = static_cast<UINT>(std::stoul(a.at("message").is_string() ? a.at("message").get<std::string>()
                                                                                       : std::to_string(a.at("message").get<long>()),
                                                          nullptr, 0));
        // Goes to the main window unless the step asks for the view or there is no main window.
        HWND target = a.value("to", "main") == "view" || window_.Main() == nullptr ? window_.View() : window_.Main();
        const WPARAM wParam = a.value("wParam", 0u);
        const LPARAM lParam = a.value("lParam", 0);
        if (kind == "post") {
            PostMessageA(target, message, wParam, lParam);
        } else {
            SendMessageA(target, message, wParam, lParam);
        }
        Pump();
    } else if (kind == "peek") {
        PeekTest(step);
    } else if (kind == "screenshot") {
        Screenshot(a.value("name", "shot"));
    } else if (kind == "mark") {
        trace_.Event("mark", {{"label", a.value("label", "")}});
    } else if (kind == "linkModule") {
        const std::string name = a.value("name", "GLOBAL.DLL");
        trace_.Event("moduleLinked", {{"name", name}, {"ok", layout_.LinkModule(name)}});
    } else if (kind == "frameMessage") {
        // Takes effect in this same frame, as the frame message goes out after the steps. Any mode
        // other than "send" means post.
        frameMessage_ = a.value("mode", "post") == "send" ? FrameMessage::Send : FrameMessage::Post;
        trace_.Event("frameMessage", {{"mode", a.value("mode", "post")}});
    } else if (kind == "focus") {
        // The top-level window must come to the front before the view in it can usefully take the
        // keyboard focus.
        SetForegroundWindow(window_.Main() != nullptr ? window_.Main() : window_.View());
        SetFocus(window_.View());
        Pump();
    } else {
        trace_.Event("error", {{"message", "unknown step kind: " + kind}});
    }
}

// Checks what the module does when a message is only looked at and when it is taken. The queue is
// emptied first so that no older message of the same number is found in place of the one posted
// here. The variable reads and passed-on messages are counted as differences around each stage.
void Host::PeekTest(const Step& step)
{
    const UINT message = step.args.contains("message") ? step.args.at("message").get<UINT>() : kFrameMessage;
    HWND target = window_.Main() != nullptr ? window_.Main() : window_.View();
    Pump();
    PostMessageA(target, message, 0, 0);
    const std::uint64_t r0 = panels_.Counters().reads;
    const long seen0 = window_.FrameMessagesSeen();
    MSG m;
    // PM_NOREMOVE leaves the message in the queue, so reads between r0 and r1 belong to the look
    // alone.
    const bool found = PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE) != 0;
    const std::uint64_t r1 = panels_.Counters().reads;
    const bool removed = PeekMessageA(&m, nullptr, message, message, PM_REMOVE) != 0;
    // The dispatch falls between r1 and r2, so readsOnRemove covers both the removal and the
    // window procedure's handling.
    if (removed) DispatchMessageA(&m);
    const std::uint64_t r2 = panels_.Counters().reads;
    trace_.Event("peek", {{"message", Hex(message)},
                          {"found", found},
                          {"removed", removed},
                          {"readsDuringPeek", r1 - r0},
                          {"readsOnRemove", r2 - r1},
                          {"passedOn", window_.FrameMessagesSeen() - seen0}});
}

// Brings the windows up to date, then asks the runner for a picture through a request file and
// waits for its answer. The painting is done even without a signal folder; only the request is
// left out.
void Host::Screenshot(const std::string& name)
{
    UpdateDisplay(trace_.Frame(), static_cast<double>(trace_.Frame()) / scenario_.fps);
    if (window_.View() != nullptr) UpdateWindow(window_.View());
    if (window_.Main() != nullptr) RedrawWindow(window_.Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // GDI collects drawing calls in batches; this pushes them out before the picture is taken.
    GdiFlush();
    if (options_.signals.empty()) {
        trace_.Event("screenshot", {{"name", name}, {"ok", false}, {"reason", "no signal folder"}});
        return;
    }
    // The runner watches the folder, takes the picture and answers with a
    // .done file; the host keeps serving its queue meanwhile.
    const std::string request = options_.signals + "\\shot-" + name + ".request";
    const std::string done = options_.signals + "\\shot-" + name + ".done";
    RECT r = {0, 0, 0, 0};
    GetWindowRect(window_.Main() != nullptr ? window_.Main() : window_.View(), &r);
    // A window from (100, 50) to (900, 650) is written as 800x600+100+50, in screen coordinates
    // and with its frame.
    if (std::FILE* f = std::fopen(request.c_str(), "wb")) {
        // The part of the screen to keep, as ImageMagick's geometry.
        std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        std::fclose(f);
    }
    const DWORD begin = GetTickCount();
    bool ok = false;
    // Waits up to 30 s of real time, while the scenario's time stands still. Pump must stay in the
    // loop: it keeps the windows alive and beats the watchdog, which is given the same 30 s. The
    // unsigned difference stays right when the tick count wraps.
    while (GetTickCount() - begin < 30000) {
        if (FileExists(done)) {
            ok = true;
            break;
        }
        Pump();
        Sleep(20);
    }
    // Written after a timeout too, with ok false; the run then goes on.
    trace_.Event("screenshot", {{"name", name}, {"ok", ok}, {"realMs", GetTickCount() - begin}});
}

}  // namespace testhost
