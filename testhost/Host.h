#pragma once
// One run of the simulator: setup, the module's load, the frames with their
// scripted steps, the unload and the final report.
#include <windows.h>

#include <memory>
#include <set>
#include <string>

#include "Aircraft.h"
#include "Controllers.h"
#include "HostLayout.h"
#include "HostWindow.h"
#include "Input.h"
#include "ModuleLoader.h"
#include "Panels.h"
#include "PilotView.h"
#include "Scenario.h"
#include "SimFolder.h"
#include "Trace.h"
#include "Watchdog.h"
#include "WriteCheck.h"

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
    void RunFrames();
    void Finish();

    // One frame: steps due, the frame message, the trace row.
    void Frame(std::int64_t frame, double t, double dt);
    void SendFrameMessage();
    void RunStep(const Step& step);
    // Takes every message off the queue. Returns the input messages (and
    // messages blanked by a hook) it took.
    int Pump();

    Json FrameRow(std::int64_t frame, double t);
    Json ViewRow(std::uint32_t record);
    void UpdateDisplay(std::int64_t frame, double t);

    HostOptions options_;
    Scenario scenario_;
    Trace trace_;
    HostLayout layout_;
    Aircraft aircraft_;
    WriteCheck writes_;
    PanelsService panels_;
    HostWindow window_;
    Controllers controllers_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<ModuleLoader> loader_;
    std::unique_ptr<SimFolder> folder_;
    std::unique_ptr<Watchdog> watchdog_;
    PilotView pilotView_;
    std::vector<AircraftState> trafficSeen_;  // the traffic aircraft the picture shows
    std::size_t nextStep_ = 0;
    std::int64_t frame_ = 0;
    FrameMessage frameMessage_ = FrameMessage::Post;
    long frameMessagesSent_ = 0;
    std::uint32_t hostViewCounter_ = 0;  // the host's own value at record +0x28
    int record28Overwritten_ = 0;
    int guardWrites_ = 0;
    int cameraWrites_ = 0;
    bool firstReadsReported_ = false;
    std::set<std::uint32_t> unknownTokens_;
    std::uint64_t readsAtFrameStart_ = 0;
    double lastPaint_ = -1;
};

}  // namespace testhost
