/*
 * Runs one scenario against the module and records it in a trace. Run opens the trace, then hands
 * over to Setup, RunFrames and Finish; Setup prepares the folder, the host's memory, the window
 * and the controllers before it loads the module, because the module may look at them from its
 * first call. Frame sets the time and the aircraft, runs the due steps, gives the module its frame
 * message, empties the queue and then takes the trace row. Pump serves the message queue for all
 * of these and also beats the watchdog, so a wait that keeps calling it does not look like a hang.
 */
#include "Host.h"

#include <cmath>
#include <numbers>
#include <cstdio>
#include <set>

#include <mmsystem.h>

#include "Clock.h"
#include "StepRegistry.h"

namespace testhost {

namespace {

// HostSteps.cpp has its own constant of this name as the default for its peek test; the two values
// must agree.
constexpr UINT kFrameMessage = 0x466;
constexpr double kHangSeconds = 30.0;

// The exception filter gets no argument of ours, so Run leaves the trace here for it.
Trace* g_crashTrace = nullptr;

// Last stop for an unhandled exception: the code and address go into the trace, which is closed
// before the process dies. The texts use fixed buffers on the stack: "0x", eight digits and the
// terminator take 11 of the 16 bytes.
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
    // Ends the process with exit code 4 and without running destructors or unload code, which
    // could fail again in the damaged process. The return below only satisfies the signature.
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

// Returns 0 after a complete run and 2 when the trace cannot be opened or the setup fails. A crash
// does not come back here; RecordCrash ends the process with 4.
int Host::Run()
{
    if (!trace_.Open(options_.trace)) {
        std::fprintf(stderr, "testhost: cannot write the trace %s\n", options_.trace.c_str());
        return 2;
    }
    g_crashTrace = &trace_;
    SetUnhandledExceptionFilter(RecordCrash);
    // No system error box may open, since it would wait for a click in an unattended run.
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
    // Written after Finish, so the counts include what happened during the unload, and before the
    // watchdog stops and the trace closes.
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

// False stops the run, with the reason in error for Run to report. The order matters: the scenario
// comes first because the later parts are built from it, and the module is loaded only when its
// surroundings stand.
bool Host::Setup(std::string& error)
{
    if (!DuplicateStepKinds().empty()) {
        error = "step kind registered twice: " + DuplicateStepKinds().front();
        return false;
    }
    if (!LoadScenario(options_.scenario, scenario_, error)) return false;
    // A working copy: the "frameMessage" step changes it during the run while the scenario keeps
    // its starting value.
    frameMessage_ = scenario_.frameMessage;
    pilotView_.SetFolder(options_.pictures);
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

    // Files and registry values are placed before the snapshot, and all of it is done before the
    // module's load, so that the module starts from the prepared folder.
    folder_ = std::make_unique<SimFolder>(options_.root);
    folder_->PlaceFiles(scenario_.files, trace_);
    folder_->SeedRegistry(scenario_.registry, trace_);
    folder_->Snapshot();
    folder_->HoldLockedFiles(trace_);

    if (!layout_.Build(scenario_.modules, scenario_.layout, scenario_.views, error)) return false;
    for (const std::string& name : scenario_.unlinkedModules) {
        if (!layout_.UnlinkModule(name)) {
            error = "no module " + name + " on the list to leave out";
            return false;
        }
        trace_.Event("moduleUnlinked", {{"name", name}});
    }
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
    // Advancing by nothing at time 0 comes before the state is read below, so the eye and the
    // panels have the starting state when the module loads.
    aircraft_.Advance(0, 0);
    const AircraftState& a = aircraft_.State();
    layout_.SetGlobalEye(a.lat, a.lon, a.alt, a.pitch, a.heading, a.bank);
    const std::uint32_t panels = panels_.Build(&aircraft_);

    const bool withMain = scenario_.mainWindow == MainWindowMode::Present;
    if (!window_.Create(withMain, error)) return false;
    // Input calls back into Pump, whose return value tells it how many input messages really came
    // through the queue.
    input_ = std::make_unique<Input>([this] { return Pump(); });
    input_->SetViewWindow(window_.View());
    Pump();

    // The controllers are in place before the module opens them at its load.
    if (!controllers_.Setup(scenario_.dinput8, scenario_.joysticks, trace_, error)) return false;

    VirtualClock::Set(scenario_.clockStartMs);
    std::string module = options_.module.empty() ? options_.root + "\\Modules\\Orbisight.dll" : options_.module;
    loader_ = std::make_unique<ModuleLoader>(trace_);
    watchdog_->Beat();
    if (!loader_->Load(module, panels)) {
        error = "the module did not load: " + module;
        return false;
    }
    if (scenario_.clock == ClockMode::Virtual) {
        // Patching needs the loaded module and must come before Init, so that Init already reads
        // the virtual time set above.
        const bool patched = loader_->PatchClock(&VirtualClock::TimeGetTime);
        trace_.Event("clock", {{"mode", "virtual"}, {"patched", patched}, {"startMs", scenario_.clockStartMs}});
    } else {
        trace_.Event("clock", {{"mode", "real"}, {"patched", false}});
    }
    loader_->Init();
    // In this mode the module has gone through Init without a main window; the window appears only
    // now, and the input is given the view window again.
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
    // Rounded to whole frames: 2.5 s at 20 fps gives 50 frames, the last at t = 2.45. Times are
    // computed from the frame number, not summed, so they do not drift.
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
                // Cut to whole milliseconds, so with less than one left the wait is 0 and the loop
                // polls until the frame is due. A message ends the wait early. A late frame runs
                // at once; none is skipped.
                const DWORD wait = static_cast<DWORD>((t - elapsed) * 1000.0);
                MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
                Pump();
            }
        }
        Frame(f, t, f == 0 ? 0.0 : 1.0 / scenario_.fps);
        // Counts finished frames, which also gives Finish its closing time.
        frame_ = f + 1;
    }
}

void Host::Frame(std::int64_t frame, double t, double dt)
{
    trace_.SetNow(frame, t);
    watchdog_->Beat();
    if (scenario_.clock == ClockMode::Virtual) {
        // At 30 fps, frames 1 and 2 lie 33 ms and 67 ms after the start value, however long they
        // really take.
        VirtualClock::Set(scenario_.clockStartMs + static_cast<std::uint32_t>(std::llround(t * 1000.0)));
    }
    aircraft_.Advance(t, dt);
    layout_.MarkCameraLocation();
    // A value of the host's own inside each view record, which the module
    // must carry through its write-backs.
    ++hostViewCounter_;
    // The value changes with each frame, so a copy kept from an earlier frame can be told from the
    // current one.
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) Poke<std::uint32_t>(layout_.ViewRecord(i) + 0x28, hostViewCounter_);
    readsAtFrameStart_ = panels_.Counters().reads;

    // The tolerance catches rounding: a step at 0.1 + 0.2 is a hair above frame 3 at 10 fps and
    // would otherwise run one frame late.
    while (nextStep_ < scenario_.steps.size() && scenario_.steps[nextStep_].t <= t + 1e-9) {
        // Copied, and the index moved on, before the step runs: RunStep may insert into this
        // vector, which can move its elements, and it searches from nextStep_. An inserted step
        // that is already due still runs in this loop.
        const Step step = scenario_.steps[nextStep_++];
        RunStep(step);
    }
    // Armed after the steps, so their own changes to the view records come before it, and before
    // the module gets its message.
    writes_.Arm(layout_, scenario_.mainView);
    SendFrameMessage();
    Pump();

    Json row = FrameRow(frame, t);
    pilotView_.AfterFrame(layout_, scenario_, aircraft_.State(), trafficSeen_, frame, t, row, trace_);
    trace_.Frame(row);
    if (scenario_.paintEvery > 0 && frame % scenario_.paintEvery == 0) UpdateDisplay(frame, t);
}

// A sent message is handled before the call returns and never enters the queue; a posted one waits
// for the Pump that follows in Frame.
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

// The first Pump delivers waiting messages while the module is still loaded, the second takes what
// the unload left. Changes to the folder are reported last, so they include what the module writes
// while unloading.
void Host::Finish()
{
    Pump();
    trace_.SetNow(frame_, static_cast<double>(frame_) / scenario_.fps);
    loader_->Unload();
    Pump();
    pilotView_.Finish(trace_);
    controllers_.Report(trace_);
    folder_->UnlockAll();
    folder_->ReportChanges(trace_);
}

}  // namespace testhost
