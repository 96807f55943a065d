#pragma once
// The scenario's step kinds ("do": NAME), one handler each. A file of steps
// registers its own table at start-up, so a new kind of step is one function
// and one line in its file's table; nothing central grows.
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Host.h"

namespace testhost {

// What a step may use of the running host: its parts, and the few things
// only the host can do (serve the queue, schedule a later step...).
class StepContext {
public:
    explicit StepContext(Host& host) : host_(host) {}

    const HostOptions& Options() const;
    Scenario& ScenarioData();
    Trace& TraceLog();
    HostLayout& Layout();
    HostWindow& Window();
    Input& UserInput();
    PanelsService& Panels();
    Aircraft& Plane();
    PilotView& Picture();
    SimFolder& Folder();
    Protections& Protect();
    Controllers& Joysticks();

    // Takes every message off the queue; returns the input messages it took.
    int Pump();
    // Schedules a step: after the steps already due at its time.
    void InsertStep(Step step);
    void SetFrameMessage(FrameMessage mode);
    // Refreshes the host window's text and horizon for the current frame.
    void UpdateDisplay();
    // Unloads the module, reports the files as they are then, loads it again.
    void ReloadModule();

private:
    Host& host_;
};

using StepHandler = void (*)(StepContext& context, const Step& step);

struct StepKind {
    const char* name;
    StepHandler run;
    // What the kind's steps need ready before the module loads (a device of
    // the host's own, say), so that their time in the run is not spent on it:
    // called once at the host's start with the scenario's first step of the kind.
    StepHandler prepare = nullptr;
};

// A file's step kinds, registered when the program starts:
//   const StepTable kSteps{{"key", Key}, {"mouse", Mouse}};
class StepTable {
public:
    StepTable(std::initializer_list<StepKind> kinds);
};

// nullptr for a kind no file registered.
StepHandler FindStep(const std::string& kind);
// Runs the preparation of every kind the steps use, once each.
void PrepareSteps(StepContext& context, const std::vector<Step>& steps);
// Names registered twice (a fault of the build; the host refuses to run).
const std::vector<std::string>& DuplicateStepKinds();

}  // namespace testhost
