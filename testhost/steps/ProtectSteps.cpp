// The scenario step that changes the protection of host pages for a stretch of frames:
//   {"t": 2, "do": "protect", "what": "view", "access": "readonly", "frames": 30}
// what: "view" (the main view record's pages), "viewTail" (the page holding
// the record's last byte, which must not be its first), "camera" (GLOBAL.DLL's
// camera location), "moduleEntry" with "name" (that module's list entry and
// name), "panels" (the panels service table); access: "readonly" or "noaccess".
#include "app/Host.h"
#include "app/StepRegistry.h"

namespace testhost {

namespace {

constexpr std::uint32_t kPage = 0x1000;

struct Target {
    std::uint32_t address = 0, size = 0;
    std::string problem;
};

Target Find(StepContext& c, const std::string& what, const std::string& name)
{
    HostLayout& layout = c.Layout();
    Target t;
    if (what == "view" || what == "viewTail") {
        const std::uint32_t record = layout.ViewRecord(c.ScenarioData().mainView);
        t = {record, kViewRecordSize, ""};
        if (what == "viewTail") {
            const std::uint32_t last = record + kViewRecordSize - 1;
            if ((last & ~(kPage - 1)) == (record & ~(kPage - 1))) t.problem = "the view record does not cross a page";
            t = {last & ~(kPage - 1), 1, t.problem};
        }
    } else if (what == "camera") {
        t = {layout.CameraLocationAddress(), 0x18, ""};
    } else if (what == "moduleEntry") {
        for (const HostModule& m : layout.Modules()) {
            if (_stricmp(m.name.c_str(), name.c_str()) == 0) t = {m.entry, 20, ""};
        }
    } else if (what == "panels") {
        t = {c.Panels().TableAddress(), 0x100, ""};
    } else {
        t.problem = "unknown protect target " + what;
    }
    if (t.address == 0 && t.problem.empty()) t.problem = "no " + what + " " + name + " in this host";
    return t;
}

void Protect(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const std::string what = a.value("what", "view");
    const std::string name = a.value("name", "");
    const std::string access = a.value("access", "readonly");
    const int frames = a.value("frames", 30);
    const Target t = Find(c, what, name);
    const DWORD protection = access == "noaccess" ? PAGE_NOACCESS : PAGE_READONLY;
    if (!t.problem.empty() || (access != "readonly" && access != "noaccess") ||
        !c.Protect().Add(what, t.address, t.size, protection, frames)) {
        c.TraceLog().Event("error", {{"message", "protect: " + (t.problem.empty() ? "bad arguments" : t.problem)}});
        return;
    }
    c.TraceLog().Event("protect", {{"what", what}, {"name", name}, {"access", access}, {"address", Hex(t.address)},
                                   {"frames", frames}});
}

const StepTable kSteps{{"protect", Protect}};

}  // namespace

}  // namespace testhost
