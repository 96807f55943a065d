// The simulator's own steps: its view changes, menu choices, window messages,
// module list changes, trace marks and screenshots.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/Host.h"
#include "app/StepRegistry.h"
#include "steps/DialogFind.h"

namespace testhost {

namespace {

// What a peek step posts when it names no message. It lies in the range from WM_USER (0x400) to
// 0x7FFF, where a message's meaning is private to the window class.
constexpr UINT kFrameMessage = 0x466;

// True for a folder of that name too. Any failure to read the attributes counts as absent, so
// Screenshot's polling just tries again.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Changes only the parts of a view that the step has keys for; the others are not touched. Without
// "index" the scenario's main view is meant.
void View(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    HostLayout& layout = c.Layout();
    const std::size_t index = a.value("index", c.ScenarioData().mainView);
    if (a.contains("kind")) layout.SetViewKind(index, a.at("kind").get<int>());
    if (a.contains("zoom")) layout.SetViewZoom(index, a.at("zoom").get<double>());
    if (a.contains("look")) layout.SetViewLook(index, a.at("look").get<int>());
    // All three coordinates are read before the layout is called, so an array that is too short
    // throws before the eye is set, though kind, zoom and look have been set by then.
    if (a.contains("eye")) {
        const double eye[3] = {a.at("eye").at(0).get<double>(), a.at("eye").at(1).get<double>(),
                               a.at("eye").at(2).get<double>()};
        layout.SetViewEye(index, eye);
    }
    // A pan that gives one angle sends 0 for the other, not the angle the view has now.
    if (a.contains("pan")) layout.SetViewPan(index, a.at("pan").value("pitch", 0.0), a.at("pan").value("heading", 0.0));
    if (a.contains("spot")) {
        const Json& s = a.at("spot");
        layout.SetViewSpot(index, s.value("heading", 0.0), s.value("distance", 40.0), s.value("height", 8.0),
                           s.value("zoom", 1.0));
    }
    // The event repeats what was asked for, less the step's time and kind. An index left to its
    // default is therefore not in it.
    Json e = a;
    e.erase("t");
    e.erase("do");
    c.TraceLog().Event("hostView", e);
}

// {"do": "plant", "offset": 0x50, "type": "f32", "value": "nan"}: the host puts
// one value into a view record by itself (index: the main view by default), as
// a simulator rebuilding its record does for a moment. type: "u8", "i16",
// "i32" or "f32"; value: a number, or "nan", "inf", "-inf" for a float.
void Plant(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const std::size_t index = a.value("index", c.ScenarioData().mainView);
    const std::uint32_t record = c.Layout().ViewRecord(index);
    const std::uint32_t offset = a.value("offset", 0u);
    const std::string type = a.value("type", "i32");
    double value = 0.0;
    // Text other than the three special words goes through atof: "12.5" gives 12.5, and text that
    // is no number gives 0.
    if (a.contains("value") && a.at("value").is_string()) {
        const std::string text = a.at("value").get<std::string>();
        value = text == "nan" ? std::nan("") : text == "inf" ? HUGE_VAL : text == "-inf" ? -HUGE_VAL : std::atof(text.c_str());
    } else {
        value = a.value("value", 0.0);
    }
    // Four bytes are counted whatever the type, so a "u8" at offset 337 is refused (337 + 4 = 341)
    // although its single byte would end within 340.
    const bool ok = record != 0 && offset + 4 <= 340 && (type == "u8" || type == "i16" || type == "i32" || type == "f32");
    if (ok) {
        if (type == "u8") Poke<std::uint8_t>(record + offset, static_cast<std::uint8_t>(value));
        if (type == "i16") Poke<std::int16_t>(record + offset, static_cast<std::int16_t>(value));
        if (type == "i32") Poke<std::int32_t>(record + offset, static_cast<std::int32_t>(value));
        // The one type that can carry a NaN or an infinity into the record.
        if (type == "f32") Poke<float>(record + offset, static_cast<float>(value));
    }
    Json e = a;
    e.erase("t");
    e.erase("do");
    // A refused plant writes nothing to the record but still leaves its event, with ok false.
    e["ok"] = ok;
    c.TraceLog().Event("plant", e);
}

// The user opens the menu bar first: the host main window gets WM_INITMENU.
bool OpenMenuBar(StepContext& c, const std::string& kind)
{
    HWND main = c.Window().Main();
    // The event goes under the calling step's own kind, and Menu and MenuDump return without
    // adding another.
    if (main == nullptr) {
        c.TraceLog().Event(kind, {{"ok", false}, {"reason", "no main window"}});
        return false;
    }
    // Sent, not posted: the window procedure has finished with WM_INITMENU on return, so menu
    // items changed in answer to it are in place before the caller looks at them.
    SendMessageA(main, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(main)), 0);
    c.Pump();
    return true;
}

// Chooses a command by "path" or by "id"; the path wins when both are given. It is looked up only
// after OpenMenuBar, in the menu as it stands then. An id of 0 means nothing was found, and
// nothing is posted.
void Menu(StepContext& c, const Step& step)
{
    if (!OpenMenuBar(c, step.kind)) return;
    const Json& a = step.args;
    UINT id = a.contains("id") ? a.at("id").get<UINT>() : 0;
    if (a.contains("path")) id = c.Window().FindMenuCommand(a.at("path").get<std::vector<std::string>>());
    // Only queued here and handled in the Pump below, so what the command traces comes after the
    // "menu" event. The high word 0 marks a command from a menu.
    if (id != 0) PostMessageA(c.Window().Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    c.TraceLog().Event("menu", {{"path", a.value("path", Json::array())}, {"id", id}, {"ok", id != 0}});
    c.Pump();
}

// The user's mouse on the menus: a click on an item of the menu bar, or of a
// popup the menu's loop has open, by the texts along its path.
void MenuClick(StepContext& c, const Step& step)
{
    const auto path = step.args.at("path").get<std::vector<std::string>>();
    RECT r = {};
    bool ok = c.Window().MenuItemRect(path, r);
    // The middle of the item: left 10 and right 50 give x = 30.
    const POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Written before the input is made and "menuClicked" after it, so that what is traced during
    // the click stands between the two.
    c.TraceLog().Event("menuClick", {{"path", path}, {"found", ok}, {"at", {at.x, at.y}}});
    if (ok) {
        ok = c.UserInput().MoveToScreen(at.x, at.y);
        // Click stands before the && so that it is made even when the move failed; ok is true only
        // if both worked.
        ok = c.UserInput().Click("left") && ok;
    }
    c.TraceLog().Event("menuClicked", {{"path", path}, {"ok", ok}});
}

void RebuildMenuBar(StepContext& c, const Step&)
{
    c.Window().RebuildMenuBar();
    c.TraceLog().Event("menuBarRebuilt");
}

// Describes the bar after WM_INITMENU, as the user would see it on opening. "name" only labels the
// event. Without a main window the trace has a "menuDump" event with the reason instead of
// "menuBar".
void MenuDump(StepContext& c, const Step& step)
{
    if (!OpenMenuBar(c, step.kind)) return;
    c.TraceLog().Event("menuBar", {{"name", step.args.value("name", "")}, {"items", c.Window().DescribeMenuBar()}});
}

void Deliver(StepContext& c, const Step& step, bool send)
{
    const Json& a = step.args;
    // A number is turned into text so that both forms take one way through stoul. Base 0 reads the
    // prefix: "0x466" and 1126 are the same message.
    const UINT message = static_cast<UINT>(std::stoul(a.at("message").is_string() ? a.at("message").get<std::string>()
                                                                                   : std::to_string(a.at("message").get<long>()),
                                                      nullptr, 0));
    HostWindow& w = c.Window();
    // The main window gets the message unless the step says "view" or there is no main window.
    HWND target = a.value("to", "main") == "view" || w.Main() == nullptr ? w.View() : w.Main();
    const WPARAM wParam = a.value("wParam", 0u);
    const LPARAM lParam = a.value("lParam", 0);
    // A sent message is handled before the call returns and skips the queue; a posted one waits
    // for the Pump below, so only that one can be seen by a message-queue hook.
    if (send) {
        SendMessageA(target, message, wParam, lParam);
    } else {
        PostMessageA(target, message, wParam, lParam);
    }
    c.Pump();
}

void Post(StepContext& c, const Step& step) { Deliver(c, step, false); }
void Send(StepContext& c, const Step& step) { Deliver(c, step, true); }

// Posts a message, peeks at it without removing it, then removes it, and
// tells what the module did meanwhile.
void Peek(StepContext& c, const Step& step)
{
    const UINT message = step.args.contains("message") ? step.args.at("message").get<UINT>() : kFrameMessage;
    HostWindow& w = c.Window();
    const PanelsService& panels = c.Panels();
    HWND target = w.Main() != nullptr ? w.Main() : w.View();
    // Empties the queue first, so that an older message with the same number is not the one the
    // peeks find.
    c.Pump();
    PostMessageA(target, message, 0, 0);
    const std::uint64_t r0 = panels.Counters().reads;
    const long seen0 = w.FrameMessagesSeen();
    MSG m;
    const bool found = PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE) != 0;
    // Splits the reads between looking and taking: with r0 = 100, r1 = 100 and r2 = 112, the peek
    // caused none and the removal with its dispatch 12.
    const std::uint64_t r1 = panels.Counters().reads;
    const bool removed = PeekMessageA(&m, nullptr, message, message, PM_REMOVE) != 0;
    // The message has left the queue, so without this no window procedure would get it and
    // "passedOn" would miss it.
    if (removed) DispatchMessageA(&m);
    const std::uint64_t r2 = panels.Counters().reads;
    c.TraceLog().Event("peek", {{"message", Hex(message)},
                                {"found", found},
                                {"removed", removed},
                                {"readsDuringPeek", r1 - r0},
                                {"readsOnRemove", r2 - r1},
                                {"passedOn", w.FrameMessagesSeen() - seen0}});
}

void Screenshot(StepContext& c, const Step& step)
{
    const std::string name = step.args.value("name", "shot");
    HostWindow& w = c.Window();
    Trace& trace = c.TraceLog();
    // Everything is painted before the picture is asked for: the windows paint at once, the queue
    // is served, and GdiFlush carries out drawing calls still held in this thread's batch.
    c.UpdateDisplay();
    if (w.View() != nullptr) UpdateWindow(w.View());
    if (w.Main() != nullptr) RedrawWindow(w.Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    c.Pump();
    GdiFlush();
    const std::string& signals = c.Options().signals;
    if (signals.empty()) {
        trace.Event("screenshot", {{"name", name}, {"ok", false}, {"reason", "no signal folder"}});
        return;
    }
    // The runner watches the folder, takes the picture and answers with a
    // .done file; the host keeps serving its queue meanwhile.
    const std::string request = signals + "\\shot-" + name + ".request";
    const std::string done = signals + "\\shot-" + name + ".done";
    // The part of the screen to keep: the host's window, a dialog, or all of it (a menu).
    const std::string window = step.args.value("window", "host");
    HWND target = w.Main() != nullptr ? w.Main() : w.View();
    // When no dialog is found the target is null, and the request below asks for the whole screen.
    if (window == "dialog") target = FindDialog(step.args);
    RECT r = {0, 0, 0, 0};
    if (target != nullptr) GetWindowRect(target, &r);
    if (std::FILE* f = std::fopen(request.c_str(), "wb")) {
        // As ImageMagick's geometry; "full" for the whole screen.
        if (window == "screen" || target == nullptr) {
            std::fprintf(f, "full\n");
        } else {
            // Width, height, left, top: a window from (100, 50) to (900, 650) gives
            // 800x600+100+50.
            std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        }
        // Closed before the wait, since the text may sit in the stdio buffer until then.
        std::fclose(f);
    }
    const DWORD begin = GetTickCount();
    bool ok = false;
    // The unsigned difference stays right when the tick count wraps round to 0. After 30 seconds
    // the step gives up with ok false.
    while (GetTickCount() - begin < 30000) {
        if (FileExists(done)) {
            ok = true;
            break;
        }
        c.Pump();
        Sleep(20);
    }
    trace.Event("screenshot", {{"name", name}, {"ok", ok}, {"realMs", GetTickCount() - begin}});
}

void Mark(StepContext& c, const Step& step) { c.TraceLog().Event("mark", {{"label", step.args.value("label", "")}}); }

void LinkModule(StepContext& c, const Step& step)
{
    const std::string name = step.args.value("name", "GLOBAL.DLL");
    c.TraceLog().Event("moduleLinked", {{"name", name}, {"ok", c.Layout().LinkModule(name)}});
}

// Any mode but "send" means post.
void SetFrameMessage(StepContext& c, const Step& step)
{
    const std::string mode = step.args.value("mode", "post");
    c.SetFrameMessage(mode == "send" ? FrameMessage::Send : FrameMessage::Post);
    c.TraceLog().Event("frameMessage", {{"mode", mode}});
}

// The text on the left is what RunStep looks up as the step's kind. A new handler needs a row
// here, as nothing else ties the functions above to a scenario.
const StepTable kSteps{
    {"view", View},
    {"plant", Plant},
    {"menu", Menu},
    {"menuDump", MenuDump},
    {"menuClick", MenuClick},
    {"rebuildMenuBar", RebuildMenuBar},
    {"post", Post},
    {"send", Send},
    {"peek", Peek},
    {"screenshot", Screenshot},
    {"mark", Mark},
    {"linkModule", LinkModule},
    {"frameMessage", SetFrameMessage},
};

}  // namespace

// Looks the handler up by the step's kind and runs it with a context made for this one step, so
// nothing a handler needs later can be kept in the context itself. An unknown kind leaves an error
// event and returns normally.
void Host::RunStep(const Step& step)
{
    StepContext context(*this);
    if (StepHandler run = FindStep(step.kind)) {
        run(context, step);
    } else {
        trace_.Event("error", {{"message", "unknown step kind: " + step.kind}});
    }
}

}  // namespace testhost
