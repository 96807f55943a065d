#pragma once
// One run of the simulator: setup, the module's load, the frames with their
// scripted steps, the unload and the final report.
#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "app/FrameTiming.h"
#include "draw/PilotView.h"
#include "platform/ModuleLoader.h"
#include "platform/Protection.h"
#include "platform/Trace.h"
#include "scenario/Scenario.h"
#include "scenario/SimFolder.h"
#include "windows/Controllers.h"
#include "windows/HostWindow.h"
#include "windows/Input.h"
#include "windows/Watchdog.h"
#include "world/Aircraft.h"
#include "world/HostLayout.h"
#include "world/ModuleTickMeter.h"
#include "world/Panels.h"
#include "world/SceneryLayout.h"
#include "world/Traffic.h"
#include "world/WriteCheck.h"

namespace testhost {

struct HostOptions {
    std::string scenario;
    std::string trace;
    std::string root;     // the simulator folder
    std::string signals;  // folder for screenshot requests to the runner
    std::string module;   // default: <root>\Modules\Orbisight.dll
    std::string pictures; // folder for the drawn views (shots, films); empty: none
};

class Host {
    friend class StepContext;  // the scenario steps' view of the host

public:
    explicit Host(HostOptions options);
    int Run();

private:
    bool Setup(std::string& error);
    void TraceStart();
    bool BuildHostMemory(std::string& error);
    bool OpenWindows(std::string& error);
    bool LoadDlls(std::uint32_t panels, std::string& error);
    void RunFrames();
    void Finish();
    // The simulator's restart in one run: the module unloaded (its files
    // reported as they are then) and loaded again.
    void ReloadModule();
    void LoadModule();
    std::string ModulePath() const;

    // The next frame of the run, from the main loop or, while a modal loop of
    // the module (a dialog, a menu) holds the thread, from the host's timer.
    void NextFrame();
    void ModalTick();
    // One frame: steps due, the frame message, the trace row.
    void Frame(std::int64_t frame, double t, double dt);
    void SendFrameMessage();
    // Until the module's own threads are parked or gone (not in timing runs);
    // a wait that runs out is traced, and fails the scenario.
    void SettleModuleThreads();
    void TimedFrameMessage(double t);
    void TimedFrameMessage(double t, FrameTiming& timing);
    // The floor of the frame timing, through the module that does nothing,
    // before the real module loads.
    void MeasureTimingFloor();
    void RunStep(const Step& step);
    // Takes every message off the queue. Returns the input messages (and
    // messages blanked by a hook) it took.
    int Pump();

    Json FrameRow(std::int64_t frame, double t);
    void CameraRows(const AircraftState& aircraft, Json& row);
    Json EyeRow();
    void TraceFrameEvents();
    Json ViewRow(std::uint32_t record);
    void UpdateDisplay(std::int64_t frame, double t);

    HostOptions options_;
    Scenario scenario_;
    Trace trace_;
    HostLayout layout_;
    SceneryLayout scenery_;
    Aircraft aircraft_;
    WriteCheck writes_;
    Protections protections_;
    FrameTiming timing_;
    ModuleTickMeter tickMeter_;  // the measurement build's own tick times
    PanelsService panels_;
    HostWindow window_;
    Controllers controllers_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<ModuleLoader> loader_;
    std::unique_ptr<SimFolder> folder_;
    std::unique_ptr<Watchdog> watchdog_;
    std::unique_ptr<TrafficHost> traffic_;
    PilotView pilotView_;
    std::vector<AircraftState> trafficSeen_;  // the traffic aircraft the picture shows
    std::size_t nextStep_ = 0;
    std::int64_t frame_ = 0;  // frames begun
    std::int64_t frames_ = 0;  // frames of the run
    bool running_ = false;
    // How many modal loops held the thread when the innermost running frame began.
    int frameDepth_ = 0;
    double realStart_ = 0;
    std::uint32_t panelsTable_ = 0;
    FrameMessage frameMessage_ = FrameMessage::Post;
    long frameMessagesSent_ = 0;
    std::uint32_t hostViewCounter_ = 0;  // the host's own value at record +0x28
    int record28Overwritten_ = 0;
    int guardWrites_ = 0;
    int cameraWrites_ = 0;
    // The camera stays where the module last put it: the frame rows show it
    // from the aircraft of each frame ("camera"), written this frame or not.
    bool cameraPlaced_ = false;
    CameraLocation lastCamera_{};
    bool firstReadsReported_ = false;
    std::set<std::uint32_t> unknownTokens_;
    std::uint64_t readsAtFrameStart_ = 0;
    long queriesAtFrameStart_ = 0;
    double lastPaint_ = -1;
};

}  // namespace testhost
