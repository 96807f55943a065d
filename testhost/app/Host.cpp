#include "app/Host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <cstdio>
#include <set>

#include <mmsystem.h>

#include "app/StepRegistry.h"
#include "platform/Clock.h"
#include "platform/ModuleThreads.h"

namespace testhost {

namespace {

constexpr UINT kFrameMessage = 0x466;
constexpr UINT kIgnoredMessage = WM_USER + 0x166;  // nothing in the module or the host takes it
constexpr double kHangSeconds = 30.0;
// How long the host waits for the module's threads before a frame: seconds,
// far beyond any try of theirs, however busy the machine.
constexpr DWORD kSettleMilliseconds = 10000;

Trace* g_crashTrace = nullptr;

// The module's questions about the host's memory, counted through its import.
long g_virtualQueries = 0;

SIZE_T WINAPI CountedVirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T size)
{
    ++g_virtualQueries;
    return VirtualQuery(address, info, size);
}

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
                             {"sysMenuClicks", window_.SysMenuClicks()},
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
                             {"realMs", GetTickCount() - started},
                             {"virtualQueries", g_virtualQueries},
                             {"timing", scenario_.timing ? timing_.Summary(scenario_.timingFrom) : Json(nullptr)},
                             {"tickMeter", tickMeter_.Summary()}});
    if (watchdog_) watchdog_->Stop();
    trace_.Close();
    return 0;
}

bool Host::Setup(std::string& error)
{
    if (!DuplicateStepKinds().empty()) {
        error = "step kind registered twice: " + DuplicateStepKinds().front();
        return false;
    }
    if (!LoadScenario(options_.scenario, scenario_, error)) return false;
    frameMessage_ = scenario_.frameMessage;
    pilotView_.SetFolder(options_.pictures);
    TraceStart();

    watchdog_ = std::make_unique<Watchdog>(trace_, scenario_.dialogs, kHangSeconds);
    if (!watchdog_->Start()) {
        error = "the watchdog did not start";
        return false;
    }

    folder_ = std::make_unique<SimFolder>(options_.root);
    folder_->PlaceFiles(scenario_.files, trace_);
    folder_->SeedRegistry(scenario_.registry, trace_);
    folder_->Snapshot();
    folder_->HoldLockedFiles(trace_);

    if (!BuildHostMemory(error)) return false;
    aircraft_.Reset(scenario_.start, scenario_.segments);
    aircraft_.Advance(0, 0);
    const AircraftState& a = aircraft_.State();
    layout_.SetGlobalEye(a.lat, a.lon, a.alt, a.pitch, a.heading, a.bank);
    const std::uint32_t panels = panels_.Build(&aircraft_);

    if (!OpenWindows(error)) return false;
    // The controllers are in place before the module opens them at its load.
    if (!controllers_.Setup(scenario_.dinput8, scenario_.joysticks, trace_, error)) return false;
    {
        StepContext steps(*this);
        PrepareSteps(steps, scenario_.steps);
    }
    if (!LoadDlls(panels, error)) return false;
    if (scenario_.mainWindow == MainWindowMode::Late) {
        if (!window_.CreateLate(error)) return false;
        input_->SetViewWindow(window_.View());
        trace_.Event("mainWindowCreated");
    }
    Pump();
    return true;
}

void Host::TraceStart()
{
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
}

// The simulator's memory: the module list, the view records and the scenery.
bool Host::BuildHostMemory(std::string& error)
{
    if (!layout_.Build(scenario_.modules, scenario_.layout, scenario_.views, scenario_.viewBlockOffset,
                       !scenario_.timing, error)) {
        return false;
    }
    for (const std::string& name : scenario_.unlinkedModules) {
        if (!layout_.UnlinkModule(name)) {
            error = "no module " + name + " on the list to leave out";
            return false;
        }
        trace_.Event("moduleUnlinked", {{"name", name}});
    }
    const std::uint32_t g3d = layout_.Module("G3D.DLL");
    if (!scenery_.Build(g3d == 0 ? 0 : g3d + kG3dGroundData, scenario_.scenery, scenario_.start.lat,
                        scenario_.start.lon, error)) {
        return false;
    }
    if (!scenery_.Objects().empty()) trace_.Event("scenery", {{"objects", scenery_.Describe()}});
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
    return true;
}

bool Host::OpenWindows(std::string& error)
{
    const bool withMain = scenario_.mainWindow == MainWindowMode::Present;
    if (!window_.Create(withMain, error)) return false;
    input_ = std::make_unique<Input>([this] { return Pump(); });
    input_->SetViewWindow(window_.View());
    input_->SetQueueOnly([this] { return window_.InMenuLoop(); });
    Pump();
    RECT client{};
    if (window_.Main() != nullptr) GetClientRect(window_.Main(), &client);
    trace_.Event("mainClient", {{"width", client.right}, {"height", client.bottom}});
    return true;
}

// The simulator's own DLLs, then the module with the panels service.
bool Host::LoadDlls(std::uint32_t panels, std::string& error)
{
    VirtualClock::Set(scenario_.clockStartMs);
    panelsTable_ = panels;
    // The simulator loads its own DLLs, acontain.dll among them, before the modules.
    traffic_ = std::make_unique<TrafficHost>(trace_);
    if (!traffic_->Load(options_.root, scenario_.traffic, scenario_.start)) {
        error = "acontain.dll did not load";
        return false;
    }
    if (scenario_.timing) MeasureTimingFloor();
    loader_ = std::make_unique<ModuleLoader>(trace_);
    watchdog_->Beat();
    if (!loader_->Load(ModulePath(), panelsTable_)) {
        error = "the module did not load: " + ModulePath();
        return false;
    }
    LoadModule();
    return true;
}

namespace {

double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

BOOL CALLBACK CountDialog(HWND w, LPARAM param)
{
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    if (IsWindowVisible(w) && std::strcmp(name, "#32770") == 0) ++*reinterpret_cast<int*>(param);
    return TRUE;
}

struct DialogCheck {
    const Watchdog* watchdog;
    bool answering;
};

BOOL CALLBACK FindAnsweredDialog(HWND w, LPARAM param)
{
    auto* check = reinterpret_cast<DialogCheck*>(param);
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    if (IsWindowVisible(w) && std::strcmp(name, "#32770") == 0 && !check->watchdog->LeftToSteps(w)) {
        check->answering = true;
        return FALSE;
    }
    return TRUE;
}

// A dialog or message box of the thread that the watchdog answers (or has not
// looked at yet): it closes on the wall clock, at no frame in particular.
bool WatchdogAnswering(const Watchdog& watchdog)
{
    DialogCheck check{&watchdog, false};
    EnumThreadWindows(GetCurrentThreadId(), FindAnsweredDialog, reinterpret_cast<LPARAM>(&check));
    return check.answering;
}

// The modal loops holding the thread: its dialogs and message boxes, and the menu.
int ModalDepth(const HostWindow& window)
{
    int dialogs = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&dialogs));
    return dialogs + (window.InMenuLoop() ? 1 : 0);
}

// The dialog a message is for, so that the queue is served as its modal loop would.
HWND DialogOf(HWND w)
{
    if (w == nullptr) return nullptr;
    HWND root = GetAncestor(w, GA_ROOT);
    char name[16] = {};
    GetClassNameA(root, name, sizeof name);
    return std::strcmp(name, "#32770") == 0 ? root : nullptr;
}

}  // namespace

void Host::RunFrames()
{
    frames_ = static_cast<std::int64_t>(std::llround(scenario_.duration * scenario_.fps));
    realStart_ = Seconds();
    running_ = true;
    // While the module's dialog or a menu runs its own loop, the simulator's
    // frames go on inside it: the timer drives them there.
    window_.StartFrameTimer(static_cast<UINT>(std::max(1.0, 1000.0 / scenario_.fps)), [this] { ModalTick(); });
    while (frame_ < frames_) {
        const double t = static_cast<double>(frame_) / scenario_.fps;
        if (scenario_.paceOnWallClock) {
            // Keep the frames on the wall clock; the queue is served meanwhile.
            for (;;) {
                const double elapsed = Seconds() - realStart_;
                if (elapsed >= t) break;
                const DWORD wait = static_cast<DWORD>((t - elapsed) * 1000.0);
                MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
                Pump();
            }
            if (frame_ >= frames_) break;
        }
        NextFrame();
    }
    window_.StopFrameTimer();
    running_ = false;
}

void Host::NextFrame()
{
    const std::int64_t f = frame_++;
    const int outer = frameDepth_;
    frameDepth_ = ModalDepth(window_);
    Frame(f, static_cast<double>(f) / scenario_.fps, f == 0 ? 0.0 : 1.0 / scenario_.fps);
    frameDepth_ = outer;
}

void Host::ModalTick()
{
    if (!running_ || frame_ >= frames_) return;
    // Only a loop opened since the running frame began: the frame's own
    // serving of the queue is no reason for another.
    if (ModalDepth(window_) <= frameDepth_) return;
    if (scenario_.paceOnWallClock && Seconds() - realStart_ < static_cast<double>(frame_) / scenario_.fps) {
        return;
    }
    // On the virtual clock the same scenario gives the same frames: no frame
    // runs inside a dialog the watchdog answers, which closes after however
    // many timer ticks its thread takes. Only the steps' dialogs see frames go on.
    if (scenario_.clock == ClockMode::Virtual && WatchdogAnswering(*watchdog_)) return;
    NextFrame();
}

void Host::Frame(std::int64_t frame, double t, double dt)
{
    watchdog_->Settle();
    trace_.SetNow(frame, t);
    watchdog_->Beat();
    if (scenario_.clock == ClockMode::Virtual) {
        VirtualClock::Set(scenario_.clockStartMs + static_cast<std::uint32_t>(std::llround(t * 1000.0)));
    }
    aircraft_.Advance(t, dt);
    traffic_->Advance(t, aircraft_.State());
    layout_.MarkCameraLocation();
    // A value of the host's own inside each view record, which the module
    // must carry through its write-backs.
    ++hostViewCounter_;
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) Poke<std::uint32_t>(layout_.ViewRecord(i) + 0x28, hostViewCounter_);
    readsAtFrameStart_ = panels_.Counters().reads;
    queriesAtFrameStart_ = g_virtualQueries;

    // The steps meet the module's threads where the last frame left them.
    SettleModuleThreads();
    while (nextStep_ < scenario_.steps.size() && scenario_.steps[nextStep_].t <= t + 1e-9) {
        const Step step = scenario_.steps[nextStep_++];
        RunStep(step);
        watchdog_->Settle();
        // A step opened a modal loop and later frames ran inside it: this one is over.
        if (frame_ != frame + 1) return;
    }
    writes_.Arm(layout_, scenario_.mainView);
    if (scenario_.timing) {
        Pump();  // what is already queued goes first, outside the measurement
        protections_.Apply();
        TimedFrameMessage(t);
        Pump();
    } else {
        // And the frame, where the steps left them; whatever the frame wakes
        // runs after it.
        SettleModuleThreads();
        protections_.Apply();
        module_threads::BeginFrame();
        SendFrameMessage();
        Pump();
        module_threads::EndFrame();
    }
    protections_.Restore(trace_);

    Json row = FrameRow(frame, t);
    row["queries"] = g_virtualQueries - queriesAtFrameStart_;
    if (Json us = tickMeter_.Take(); !us.is_null()) row["tickUs"] = us;
    traffic_->Positions(trafficSeen_);
    pilotView_.AfterFrame(layout_, scenario_, aircraft_.State(), trafficSeen_, frame, t, row, trace_);
    trace_.Frame(row);
    if (scenario_.paintEvery > 0 && frame % scenario_.paintEvery == 0) UpdateDisplay(frame, t);
}

void Host::SettleModuleThreads()
{
    if (scenario_.timing) return;
    Json late;
    if (!module_threads::Settle(kSettleMilliseconds, late)) {
        late["waitingFor"] = "settle";
        trace_.Event("threadWaitTimeout", late);
    }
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

void Host::MeasureTimingFloor()
{
    constexpr int kFloorFrames = 300;
    const std::string path = options_.root + "\\nullmodule.dll";
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        trace_.Event("timingFloor", {{"loaded", false}, {"floorUs", 0}});
        return;
    }
    FrameTiming floor;
    const long sent = frameMessagesSent_;
    const long seen = window_.FrameMessagesSeen();
    // Paced as the run's frames are: a wait between frames changes what a
    // message costs after it.
    const int frames = scenario_.paceOnWallClock ? kFloorFrames / 2 : kFloorFrames;
    const DWORD pause = scenario_.paceOnWallClock ? static_cast<DWORD>(1000.0 / scenario_.fps) : 0;
    for (int i = 0; i < frames; ++i) {
        if (pause != 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, pause, QS_ALLINPUT);
        Pump();
        TimedFrameMessage(0.0, floor);
        watchdog_->Beat();
    }
    Pump();
    FreeLibrary(module);
    // The calibration's frames are not the run's.
    frameMessagesSent_ = sent;
    window_.ForgetFrameMessages(window_.FrameMessagesSeen() - seen);
    const Json summary = floor.Summary(0.0);
    const double floorUs = floor.MedianDifference();
    timing_.SetFloor(floorUs, {{"frames", frames}, {"paced", pause != 0},
                               {"frameMessageUs", summary["frameMessageUs"]},
                               {"ignoredMessageUs", summary["ignoredMessageUs"]}});
    trace_.Event("timingFloor", {{"loaded", true}, {"floorUs", floorUs}, {"frames", frames}, {"paced", pause != 0}});
}

// The frame message and an ignored one right after it, each timed as the
// simulator pays it: a sent message through SendMessage, a posted one from
// its removal from the queue to the end of its dispatch.
void Host::TimedFrameMessage(double t) { TimedFrameMessage(t, timing_); }

void Host::TimedFrameMessage(double t, FrameTiming& timing)
{
    HWND target = window_.Main() != nullptr ? window_.Main() : window_.View();
    ++frameMessagesSent_;
    // One ignored message first, untimed: after a wait between frames the
    // first message through the hook chain finds Wine's own code cold, which
    // would count against whichever message is timed first.
    if (frameMessage_ == FrameMessage::Send) {
        SendMessageA(target, kIgnoredMessage, 0, 0);
    } else {
        PostMessageA(target, kIgnoredMessage, 0, 0);
        MSG warm;
        if (PeekMessageA(&warm, nullptr, kIgnoredMessage, kIgnoredMessage, PM_REMOVE)) DispatchMessageA(&warm);
    }
    LONGLONG ticks[2] = {0, 0};
    const UINT messages[2] = {kFrameMessage, kIgnoredMessage};
    for (int i = 0; i < 2; ++i) {
        if (frameMessage_ == FrameMessage::Send) {
            const LONGLONG start = timing.Now();
            SendMessageA(target, messages[i], 0, 0);
            ticks[i] = timing.Now() - start;
        } else {
            PostMessageA(target, messages[i], 0, 0);
            const LONGLONG start = timing.Now();
            MSG m;
            if (PeekMessageA(&m, nullptr, messages[i], messages[i], PM_REMOVE)) DispatchMessageA(&m);
            ticks[i] = timing.Now() - start;
        }
    }
    timing.Add(t, ticks[0], ticks[1]);
}

int Host::Pump()
{
    int input = 0;
    MSG m;
    // A menu's loop reads the input itself; only the rest is served here then.
    const UINT take = window_.InMenuLoop() ? (PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE | PM_QS_PAINT) : PM_REMOVE;
    while (PeekMessageA(&m, nullptr, 0, 0, take)) {
        if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
            (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
            (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK) || (m.message == WM_NULL && m.hwnd == nullptr)) {
            ++input;
        }
        if (HWND dialog = DialogOf(m.hwnd); dialog != nullptr && IsDialogMessageA(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (watchdog_) watchdog_->Beat();
    return input;
}

std::string Host::ModulePath() const
{
    return options_.module.empty() ? options_.root + "\\Modules\\Orbisight.dll" : options_.module;
}

// The loaded library's clock and its init routine.
void Host::LoadModule()
{
    if (scenario_.clock == ClockMode::Virtual) {
        const bool patched = loader_->PatchClock(&VirtualClock::TimeGetTime);
        trace_.Event("clock", {{"mode", "virtual"}, {"patched", patched}, {"startMs", scenario_.clockStartMs}});
    } else {
        trace_.Event("clock", {{"mode", "real"}, {"patched", false}});
    }
    if (!loader_->PatchImport("kernel32.dll", "VirtualQuery", reinterpret_cast<const void*>(&CountedVirtualQuery))) {
        trace_.Event("virtualQueryNotCounted");
    }
    // A timing run meets the module's threads as they come, at their real cost.
    if (!scenario_.timing) module_threads::Watch(*loader_, trace_);
    loader_->Init();
    tickMeter_.Attach(loader_->Handle());
}

void Host::ReloadModule()
{
    loader_->Unload();
    module_threads::Forget();
    Pump();
    folder_->ReportChanges(trace_);
    if (!loader_->Load(ModulePath(), panelsTable_)) {
        trace_.Event("error", {{"message", "the module did not load again"}});
        return;
    }
    LoadModule();
    Pump();
}

void Host::Finish()
{
    Pump();
    trace_.SetNow(frame_, static_cast<double>(frame_) / scenario_.fps);
    loader_->Unload();
    module_threads::Forget();
    Pump();
    pilotView_.Finish(trace_);
    controllers_.Report(trace_);
    folder_->UnlockAll();
    folder_->ReportChanges(trace_);
}

}  // namespace testhost
