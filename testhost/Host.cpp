#include "Host.h"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <set>

#include <mmsystem.h>

#include "Clock.h"

namespace testhost {

namespace {

constexpr UINT kFrameMessage = 0x466;
constexpr double kHangSeconds = 30.0;

Trace* g_crashTrace = nullptr;

LONG WINAPI RecordCrash(EXCEPTION_POINTERS* info)
{
    if (g_crashTrace != nullptr) {
        char address[16];
        std::snprintf(address, sizeof address, "0x%08lX",
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(info->ExceptionRecord->ExceptionAddress)));
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", info->ExceptionRecord->ExceptionCode);
        g_crashTrace->Event("crash", {{"code", code}, {"address", address}});
        g_crashTrace->Close();
    }
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string Hex(std::uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

double Round6(double v) { return std::round(v * 1e6) / 1e6; }

double SignedAngle(std::uint32_t word)
{
    double a = word / 4294967295.0 * 360.0;
    if (a > 180.0) a -= 360.0;
    return a;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

int Host::Run()
{
    if (!trace_.Open(options_.trace)) {
        std::fprintf(stderr, "testhost: cannot write the trace %s\n", options_.trace.c_str());
        return 2;
    }
    g_crashTrace = &trace_;
    SetUnhandledExceptionFilter(RecordCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    const DWORD started = GetTickCount();

    std::string error;
    if (!Setup(error)) {
        trace_.Event("error", {{"message", error}});
        std::fprintf(stderr, "testhost: %s\n", error.c_str());
        trace_.Close();
        return 2;
    }
    RunFrames();
    Finish();
    trace_.Event("summary", {{"frames", frame_},
                             {"frameMessagesSent", frameMessagesSent_},
                             {"frameMessagesSeen", window_.FrameMessagesSeen()},
                             {"variableReads", panels_.Counters().reads},
                             {"unknownVariableReads", panels_.Counters().unknownReads},
                             {"otherPanelsCalls", panels_.Counters().otherCalls},
                             {"cameraWrites", cameraWrites_},
                             {"cameraGuardWrites", guardWrites_},
                             {"record28Overwritten", record28Overwritten_},
                             {"inputFailures", input_ ? input_->Failures() : 0},
                             {"dialogsSeen", watchdog_ ? watchdog_->DialogsSeen() : 0},
                             {"realMs", GetTickCount() - started}});
    if (watchdog_) watchdog_->Stop();
    trace_.Close();
    return 0;
}

bool Host::Setup(std::string& error)
{
    if (!LoadScenario(options_.scenario, scenario_, error)) return false;
    frameMessage_ = scenario_.frameMessage;
    trace_.Event("start", {{"scenario", scenario_.name},
                           {"fps", scenario_.fps},
                           {"duration", scenario_.duration},
                           {"clock", scenario_.clock == ClockMode::Virtual ? "virtual" : "real"},
                           {"mainWindow", scenario_.mainWindow == MainWindowMode::Present ? "present"
                                          : scenario_.mainWindow == MainWindowMode::Late ? "late"
                                                                                          : "none"},
                           {"layout", scenario_.layout},
                           {"root", options_.root},
                           {"traffic", scenario_.traffic.size()},
                           {"scenery", scenario_.scenery.size()}});

    watchdog_ = std::make_unique<Watchdog>(trace_, scenario_.dialogs, kHangSeconds);
    if (!watchdog_->Start()) {
        error = "the watchdog did not start";
        return false;
    }

    folder_ = std::make_unique<SimFolder>(options_.root);
    folder_->PlaceFiles(scenario_.files, trace_);
    folder_->SeedRegistry(scenario_.registry, trace_);
    folder_->Snapshot();

    if (!layout_.Build(scenario_.modules, scenario_.layout, scenario_.views, error)) return false;
    Json modules = Json::array();
    for (const HostModule& m : layout_.Modules()) {
        modules.push_back({{"name", m.name}, {"base", Hex(m.base)}, {"entry", Hex(m.entry)}});
    }
    Json views = Json::array();
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) views.push_back(Hex(layout_.ViewRecord(i)));
    trace_.Event("hostMemory", {{"moduleListHead", Hex(kModuleListHeadAddress)},
                                {"viewManager", Hex(layout_.ViewManager())},
                                {"layout", layout_.Layout()},
                                {"modules", modules},
                                {"viewRecords", views},
                                {"mainView", scenario_.mainView},
                                {"cameraLocation", Hex(layout_.CameraLocationAddress())}});

    aircraft_.Reset(scenario_.start, scenario_.segments);
    aircraft_.Advance(0, 0);
    const AircraftState& a = aircraft_.State();
    layout_.SetGlobalEye(a.lat, a.lon, a.alt, a.pitch, a.heading, a.bank);
    const std::uint32_t panels = panels_.Build(&aircraft_);

    const bool withMain = scenario_.mainWindow == MainWindowMode::Present;
    if (!window_.Create(withMain, error)) return false;
    input_ = std::make_unique<Input>([this] { return Pump(); });
    input_->SetViewWindow(window_.View());
    Pump();

    VirtualClock::Set(scenario_.clockStartMs);
    std::string module = options_.module.empty() ? options_.root + "\\Modules\\Orbisight.dll" : options_.module;
    loader_ = std::make_unique<ModuleLoader>(trace_);
    watchdog_->Beat();
    if (!loader_->Load(module, panels)) {
        error = "the module did not load: " + module;
        return false;
    }
    if (scenario_.clock == ClockMode::Virtual) {
        const bool patched = loader_->PatchClock(&VirtualClock::TimeGetTime);
        trace_.Event("clock", {{"mode", "virtual"}, {"patched", patched}, {"startMs", scenario_.clockStartMs}});
    } else {
        trace_.Event("clock", {{"mode", "real"}, {"patched", false}});
    }
    loader_->Init();
    if (scenario_.mainWindow == MainWindowMode::Late) {
        if (!window_.CreateLate(error)) return false;
        input_->SetViewWindow(window_.View());
        trace_.Event("mainWindowCreated");
    }
    Pump();
    return true;
}

void Host::RunFrames()
{
    const auto frames = static_cast<std::int64_t>(std::llround(scenario_.duration * scenario_.fps));
    LARGE_INTEGER frequency, start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (std::int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / scenario_.fps;
        if (scenario_.clock == ClockMode::Real) {
            // Keep the frames on the wall clock; the queue is served meanwhile.
            for (;;) {
                LARGE_INTEGER now;
                QueryPerformanceCounter(&now);
                const double elapsed = static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
                if (elapsed >= t) break;
                const DWORD wait = static_cast<DWORD>((t - elapsed) * 1000.0);
                MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
                Pump();
            }
        }
        Frame(f, t, f == 0 ? 0.0 : 1.0 / scenario_.fps);
        frame_ = f + 1;
    }
}

void Host::Frame(std::int64_t frame, double t, double dt)
{
    trace_.SetNow(frame, t);
    watchdog_->Beat();
    if (scenario_.clock == ClockMode::Virtual) {
        VirtualClock::Set(scenario_.clockStartMs + static_cast<std::uint32_t>(std::llround(t * 1000.0)));
    }
    aircraft_.Advance(t, dt);
    layout_.MarkCameraLocation();
    // A value of the host's own inside each view record, which the module
    // must carry through its write-backs.
    ++hostViewCounter_;
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) Poke<std::uint32_t>(layout_.ViewRecord(i) + 0x28, hostViewCounter_);
    readsAtFrameStart_ = panels_.Counters().reads;

    while (nextStep_ < scenario_.steps.size() && scenario_.steps[nextStep_].t <= t + 1e-9) {
        const Step step = scenario_.steps[nextStep_++];
        RunStep(step);
    }
    SendFrameMessage();
    Pump();

    trace_.Frame(FrameRow(frame, t));
    if (scenario_.paintEvery > 0 && frame % scenario_.paintEvery == 0) UpdateDisplay(frame, t);
}

void Host::SendFrameMessage()
{
    HWND target = window_.Main() != nullptr ? window_.Main() : window_.View();
    ++frameMessagesSent_;
    if (frameMessage_ == FrameMessage::Send) {
        SendMessageA(target, kFrameMessage, 0, 0);
    } else {
        PostMessageA(target, kFrameMessage, 0, 0);
    }
}

int Host::Pump()
{
    int input = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
            (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message == WM_NULL && m.hwnd == nullptr)) {
            ++input;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (watchdog_) watchdog_->Beat();
    return input;
}

void Host::RunStep(const Step& step)
{
    const Json a = step.args;
    const std::string& kind = step.kind;
    auto insertStep = [this](Step s) {
        auto it = scenario_.steps.begin() + static_cast<std::ptrdiff_t>(nextStep_);
        while (it != scenario_.steps.end() && it->t <= s.t) ++it;
        scenario_.steps.insert(it, std::move(s));
    };

    if (kind == "key") {
        const int vk = Input::KeyCode(a.at("key"));
        std::string action = a.value("action", "press");
        const Json mods = a.value("mods", Json::array());
        if (a.contains("hold") && action == "press") {
            action = "down";
            Step up = step;
            up.t = step.t + a.at("hold").get<double>();
            up.args.erase("hold");
            up.args["action"] = "up";
            up.args["t"] = up.t;
            insertStep(up);
        }
        const bool ok = vk != 0 && input_->KeyStroke(vk, mods, action);
        trace_.Event("key", {{"key", a.at("key")}, {"vk", vk}, {"mods", mods}, {"action", action}, {"ok", ok}});
    } else if (kind == "mouse") {
        if (a.contains("over") && a.at("over").get<double>() > 0) {
            // Spread the move over frames: one absolute position per frame.
            const POINT from = input_->Cursor();
            POINT to = from;
            if (a.contains("to")) to = {a.at("to").at(0).get<int>(), a.at("to").at(1).get<int>()};
            if (a.contains("by")) to = {from.x + a.at("by").at(0).get<int>(), from.y + a.at("by").at(1).get<int>()};
            const int n = std::max(1, static_cast<int>(std::lround(a.at("over").get<double>() * scenario_.fps)));
            for (int i = 1; i <= n; ++i) {
                Step s;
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
        if (!ok) trace_.Event("mouse", {{"ok", false}});
    } else if (kind == "button") {
        const std::string button = a.value("button", "left");
        const std::string action = a.value("action", "press");
        bool ok = true;
        if (action == "press" || action == "down") ok = input_->Button(button, true) && ok;
        if (action == "press" || action == "up") ok = input_->Button(button, false) && ok;
        trace_.Event("button", {{"button", button}, {"action", action}, {"ok", ok}});
    } else if (kind == "wheel") {
        const int delta = a.value("delta", 120);
        const int count = a.value("count", 1);
        bool ok = true;
        for (int i = 0; i < count; ++i) ok = input_->Wheel(delta) && ok;
        trace_.Event("wheel", {{"delta", delta}, {"count", count}, {"ok", ok}});
    } else if (kind == "view") {
        const std::size_t index = a.value("index", scenario_.mainView);
        if (a.contains("kind")) layout_.SetViewKind(index, a.at("kind").get<int>());
        if (a.contains("zoom")) layout_.SetViewZoom(index, a.at("zoom").get<double>());
        if (a.contains("look")) layout_.SetViewLook(index, a.at("look").get<int>());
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
        Pump();
        if (kind == "menuDump") {
            trace_.Event("menuBar", {{"items", window_.DescribeMenuBar()}});
            return;
        }
        UINT id = a.contains("id") ? a.at("id").get<UINT>() : 0;
        if (a.contains("path")) id = window_.FindMenuCommand(a.at("path").get<std::vector<std::string>>());
        if (id != 0) PostMessageA(window_.Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        trace_.Event("menu", {{"path", a.value("path", Json::array())}, {"id", id}, {"ok", id != 0}});
        Pump();
    } else if (kind == "post" || kind == "send") {
        const UINT message = static_cast<UINT>(std::stoul(a.at("message").is_string() ? a.at("message").get<std::string>()
                                                                                       : std::to_string(a.at("message").get<long>()),
                                                          nullptr, 0));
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
    } else if (kind == "frameMessage") {
        frameMessage_ = a.value("mode", "post") == "send" ? FrameMessage::Send : FrameMessage::Post;
        trace_.Event("frameMessage", {{"mode", a.value("mode", "post")}});
    } else if (kind == "focus") {
        SetForegroundWindow(window_.Main() != nullptr ? window_.Main() : window_.View());
        SetFocus(window_.View());
        Pump();
    } else {
        trace_.Event("error", {{"message", "unknown step kind: " + kind}});
    }
}

void Host::PeekTest(const Step& step)
{
    const UINT message = step.args.contains("message") ? step.args.at("message").get<UINT>() : kFrameMessage;
    HWND target = window_.Main() != nullptr ? window_.Main() : window_.View();
    Pump();
    PostMessageA(target, message, 0, 0);
    const std::uint64_t r0 = panels_.Counters().reads;
    const long seen0 = window_.FrameMessagesSeen();
    MSG m;
    const bool found = PeekMessageA(&m, nullptr, message, message, PM_NOREMOVE) != 0;
    const std::uint64_t r1 = panels_.Counters().reads;
    const bool removed = PeekMessageA(&m, nullptr, message, message, PM_REMOVE) != 0;
    if (removed) DispatchMessageA(&m);
    const std::uint64_t r2 = panels_.Counters().reads;
    trace_.Event("peek", {{"message", Hex(message)},
                          {"found", found},
                          {"removed", removed},
                          {"readsDuringPeek", r1 - r0},
                          {"readsOnRemove", r2 - r1},
                          {"passedOn", window_.FrameMessagesSeen() - seen0}});
}

void Host::Screenshot(const std::string& name)
{
    UpdateDisplay(trace_.Frame(), static_cast<double>(trace_.Frame()) / scenario_.fps);
    if (window_.View() != nullptr) UpdateWindow(window_.View());
    if (window_.Main() != nullptr) RedrawWindow(window_.Main(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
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
    if (std::FILE* f = std::fopen(request.c_str(), "wb")) {
        // The part of the screen to keep, as ImageMagick's geometry.
        std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        std::fclose(f);
    }
    const DWORD begin = GetTickCount();
    bool ok = false;
    while (GetTickCount() - begin < 30000) {
        if (FileExists(done)) {
            ok = true;
            break;
        }
        Pump();
        Sleep(20);
    }
    trace_.Event("screenshot", {{"name", name}, {"ok", ok}, {"realMs", GetTickCount() - begin}});
}

Json Host::ViewRow(std::uint32_t record)
{
    Json v;
    if (record == 0) return v;
    const std::int32_t kind = Peek<std::int32_t>(record + 0x20);
    v["kind"] = kind;
    v["look"] = Peek<std::int32_t>(record + 0x24);
    v["zoom"] = Peek<std::int16_t>(record + 0x2E) / 64.0;
    Json ref = Json::array(), eye = Json::array(), pos = Json::array();
    for (int i = 0; i < 3; ++i) {
        const int r = Peek<std::int16_t>(record + 0x11C + 2 * i);
        const int o = Peek<std::int16_t>(record + 0x12E + 2 * i);
        ref.push_back(r / 256.0);
        eye.push_back(o / 256.0);
        pos.push_back((r + o) / 256.0);
    }
    v["eye"] = eye;
    v["ref"] = ref;
    v["pos"] = pos;
    float rows[3][3];
    Json raw = Json::array();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rows[r][c] = Peek<float>(record + 0x50 + 0x10 * r + 4 * c);
            raw.push_back(Round6(rows[r][c]));
        }
    }
    // Angles of the rotation as "bank, then pitch, then heading" for row
    // vectors: the forward row gives heading and pitch (positive down).
    const double fx = rows[2][0], fy = rows[2][1], fz = rows[2][2];
    const double heading = std::atan2(fx, fz) * 180.0 / std::numbers::pi;
    const double pitch = std::asin(std::max(-1.0, std::min(1.0, -fy))) * 180.0 / std::numbers::pi;
    const double bank = std::atan2(rows[0][1], rows[1][1]) * 180.0 / std::numbers::pi;
    v["rot"] = {{"pitch", Round6(pitch)}, {"heading", Round6(heading)}, {"bank", Round6(bank)}};
    v["rows"] = raw;
    v["head"] = Round6(Peek<std::int16_t>(record + 0x90) / 65536.0 * 360.0);
    v["spot"] = {{"heading", Round6(Peek<std::uint16_t>(record + 0x3C) / 65536.0 * 360.0)},
                 {"zoom", Peek<std::int16_t>(record + 0x34) / 64.0},
                 {"dist", Peek<std::int32_t>(record + 0x40) / 256.0},
                 {"height", Peek<std::int32_t>(record + 0x48) / 256.0}};
    if (kind == 1250) {
        std::uint32_t w[6];
        for (int i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(record + 0xBC + 4 * i);
        v["walk"] = {{"lat", HostLayout::DecodeGeoWords(w[0], w[1]) / 111130.52399516014},
                     {"lon", HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111},
                     {"alt", HostLayout::DecodeGeoWords(w[4], w[5])},
                     {"angles", {Peek<std::int32_t>(record + 0xD4) / 65535.0 * 360.0,
                                 Peek<std::int32_t>(record + 0xD8) / 65535.0 * 360.0,
                                 Peek<std::int32_t>(record + 0xDC) / 65535.0 * 360.0}}};
    }
    return v;
}

Json Host::FrameRow(std::int64_t frame, double t)
{
    const AircraftState& a = aircraft_.State();
    Json row;
    row["frame"] = frame;
    row["t"] = Round6(t);
    row["ms"] = scenario_.clock == ClockMode::Virtual ? VirtualClock::Now() : timeGetTime();
    row["ac"] = {{"lat", a.lat},       {"lon", a.lon},       {"alt", Round6(a.alt)},       {"pitch", Round6(a.pitch)},
                 {"heading", Round6(a.heading)}, {"bank", Round6(a.bank)}, {"vx", a.vx}, {"vy", a.vy}, {"vz", a.vz},
                 {"ground", a.ground}, {"speed", a.speed}, {"onGround", a.onGround}, {"wind", a.wind},
                 {"overspeed", a.overspeed}, {"screech", a.screech}, {"buffet", a.buffet}};
    row["reads"] = panels_.Counters().reads - readsAtFrameStart_;
    row["view"] = ViewRow(layout_.ViewRecord(scenario_.mainView));

    bool guard = false;
    const unsigned written = layout_.CameraFieldsWritten(guard);
    if (written != 0) {
        ++cameraWrites_;
        const CameraLocation c = layout_.ReadCameraLocation();
        row["cam"] = {{"lat", c.latitude}, {"lon", c.longitude}, {"alt", c.altitudeMetres}, {"fields", written},
                      {"raw", {c.latFraction, c.latInteger, c.lonFraction, c.lonInteger, c.altitude}}};
    } else {
        row["cam"] = nullptr;
    }
    if (guard) {
        ++guardWrites_;
        if (guardWrites_ <= 5) trace_.Event("cameraGuardWritten");
    }

    if (const std::uint32_t pos = layout_.GlobalEyePosition()) {
        std::uint32_t w[6], o[3];
        for (int i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(pos + 4 * i);
        for (int i = 0; i < 3; ++i) o[i] = Peek<std::uint32_t>(layout_.GlobalEyeOrientation() + 4 * i);
        row["eye"] = {{"pos", {w[0], w[1], w[2], w[3], w[4], w[5]}},
                      {"ori", {o[0], o[1], o[2]}},
                      {"lat", HostLayout::DecodeGeoWords(w[0], w[1]) / 111130.52399516014},
                      {"lon", HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111},
                      {"alt", Round6(HostLayout::DecodeGeoWords(w[4], w[5]))},
                      {"pitch", Round6(SignedAngle(o[0]))},
                      {"bank", Round6(SignedAngle(o[1]))},
                      {"heading", Round6(SignedAngle(o[2]))}};
    }

    Json keys = Json::array();
    for (const KeyEvent& k : panels_.TakeKeyEvents()) keys.push_back({Hex(k.event), k.parameter});
    row["keys"] = keys;
    Json seen = Json::array();
    for (const SeenMessage& s : window_.TakeSeen()) seen.push_back({Hex(s.message), s.wParam, s.view ? "view" : "main", s.modifiers});
    row["seen"] = seen;
    row["host"] = {{"frameMessages", window_.FrameMessagesSeen()}, {"mouseMoves", window_.MouseMovesSeen()}};

    // Things worth an event once.
    const std::vector<std::uint32_t> tokens = panels_.TakeTokens();
    if (!firstReadsReported_ && !tokens.empty()) {
        firstReadsReported_ = true;
        Json list = Json::array();
        for (std::uint32_t tk : tokens) list.push_back(Hex(tk));
        trace_.Event("firstVariableReads", {{"tokens", list}});
    }
    for (std::uint32_t tk : panels_.TakeUnknownTokens()) {
        if (unknownTokens_.insert(tk).second) trace_.Event("unknownVariable", {{"token", Hex(tk)}});
    }
    for (std::uint32_t off : panels_.TakeOtherCalls()) trace_.Event("panelsCall", {{"offset", Hex(off)}});
    for (const Json& c : window_.TakeHostCommands()) trace_.Event("hostCommand", c);
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) {
        if (Peek<std::uint32_t>(layout_.ViewRecord(i) + 0x28) != hostViewCounter_) {
            ++record28Overwritten_;
            if (record28Overwritten_ <= 5) trace_.Event("record28Overwritten", {{"view", i}});
            Poke<std::uint32_t>(layout_.ViewRecord(i) + 0x28, hostViewCounter_);
        }
    }
    return row;
}

void Host::UpdateDisplay(std::int64_t frame, double t)
{
    const AircraftState& a = aircraft_.State();
    const std::uint32_t record = layout_.ViewRecord(scenario_.mainView);
    const Json v = ViewRow(record);
    DisplayInfo d;
    const double headPitch = v.contains("rot") ? v["rot"]["pitch"].get<double>() : 0.0;
    d.horizonPitch = a.pitch + headPitch;
    d.horizonBank = a.bank;
    char line[256];
    std::snprintf(line, sizeof line, "Orbisight test host  %s  frame %lld  t %.2f s", scenario_.name.c_str(),
                  static_cast<long long>(frame), t);
    d.lines.push_back(line);
    std::snprintf(line, sizeof line, "Aircraft  lat %.5f  lon %.5f  alt %.1f m  hdg %.1f  pitch %.1f  bank %.1f", a.lat,
                  a.lon, a.alt, a.heading, a.pitch, a.bank);
    d.lines.push_back(line);
    if (record != 0) {
        std::snprintf(line, sizeof line, "View  kind %d  look %d  zoom %.2f  head %.1f  rot pitch %.1f heading %.1f",
                      v["kind"].get<int>(), v["look"].get<int>(), v["zoom"].get<double>(), v["head"].get<double>(),
                      v["rot"]["pitch"].get<double>(), v["rot"]["heading"].get<double>());
        d.lines.push_back(line);
        std::snprintf(line, sizeof line, "Eye  offset %.2f %.2f %.2f ft  (reference %.2f %.2f %.2f)",
                      v["eye"][0].get<double>(), v["eye"][1].get<double>(), v["eye"][2].get<double>(),
                      v["ref"][0].get<double>(), v["ref"][1].get<double>(), v["ref"][2].get<double>());
        d.lines.push_back(line);
    }
    std::snprintf(line, sizeof line, "Camera writes %d   variable reads %llu   frame messages %ld", cameraWrites_,
                  static_cast<unsigned long long>(panels_.Counters().reads), window_.FrameMessagesSeen());
    d.lines.push_back(line);
    window_.SetDisplay(d);
    window_.Repaint();
}

void Host::Finish()
{
    Pump();
    trace_.SetNow(frame_, static_cast<double>(frame_) / scenario_.fps);
    loader_->Unload();
    Pump();
    folder_->ReportChanges(trace_);
}

}  // namespace testhost
