/*
 * Gathers the step kinds that StepTable objects register at start-up into one map, and finds their
 * handlers by name. PrepareSteps walks a scenario's steps to run their early preparation, and
 * StepContext passes a handler's requests on to the host's own members. Tables must be registered
 * before the first lookup, since an unregistered kind simply yields nullptr.
 */
#include "app/StepRegistry.h"

#include <map>
#include <set>

#include "app/Host.h"

namespace testhost {

namespace {

// Function-local, so that tables in other files may register during static
// initialisation whatever the order of the files.
std::map<std::string, StepKind>& Handlers()
{
    static std::map<std::string, StepKind> handlers;
    return handlers;
}

std::vector<std::string>& Duplicates()
{
    static std::vector<std::string> duplicates;
    return duplicates;
}

}  // namespace

StepTable::StepTable(std::initializer_list<StepKind> kinds)
{
    for (const StepKind& k : kinds) {
        // emplace keeps the entry already there, so the first registration stays in force and the
        // second is only noted by name.
        if (!Handlers().emplace(k.name, k).second) Duplicates().push_back(k.name);
    }
}

StepHandler FindStep(const std::string& kind)
{
    const auto it = Handlers().find(kind);
    return it == Handlers().end() ? nullptr : it->second.run;
}

void PrepareSteps(StepContext& context, const std::vector<Step>& steps)
{
    std::set<std::string> prepared;
    for (const Step& step : steps) {
        const auto it = Handlers().find(step.kind);
        // The insert comes last, so only kinds with a preparation are remembered. For the steps
        // key, mouse, key, a preparation for "key" runs once, with the first of them.
        if (it == Handlers().end() || it->second.prepare == nullptr || !prepared.insert(step.kind).second) continue;
        it->second.prepare(context, step);
    }
}

const std::vector<std::string>& DuplicateStepKinds() { return Duplicates(); }

const HostOptions& StepContext::Options() const { return host_.options_; }
Scenario& StepContext::ScenarioData() { return host_.scenario_; }
Trace& StepContext::TraceLog() { return host_.trace_; }
HostLayout& StepContext::Layout() { return host_.layout_; }
HostWindow& StepContext::Window() { return host_.window_; }
Input& StepContext::UserInput() { return *host_.input_; }
PanelsService& StepContext::Panels() { return host_.panels_; }
Aircraft& StepContext::Plane() { return host_.aircraft_; }
PilotView& StepContext::Picture() { return host_.pilotView_; }
SimFolder& StepContext::Folder() { return *host_.folder_; }
Protections& StepContext::Protect() { return host_.protections_; }
Controllers& StepContext::Joysticks() { return host_.controllers_; }

int StepContext::Pump() { return host_.Pump(); }

void StepContext::InsertStep(Step step)
{
    auto& steps = host_.scenario_.steps;
    // The search starts at the next step to run, so nothing lands among those already passed. It
    // relies on ascending times: with 1, 2, 2, 3 still ahead, a new step at 2 goes before the 3.
    auto it = steps.begin() + static_cast<std::ptrdiff_t>(host_.nextStep_);
    while (it != steps.end() && it->t <= step.t) ++it;
    steps.insert(it, std::move(step));
}

void StepContext::ReloadModule() { host_.ReloadModule(); }

void StepContext::SetFrameMessage(FrameMessage mode) { host_.frameMessage_ = mode; }

void StepContext::UpdateDisplay()
{
    const std::int64_t frame = host_.trace_.Frame();
    // The cast avoids an integer division: frame 45 at 30 fps is 1.5 s.
    host_.UpdateDisplay(frame, static_cast<double>(frame) / host_.scenario_.fps);
}

}  // namespace testhost
