// The steps of the host's own picture: shots, films, phase captions and the
// world points whose screen positions the trace carries.
#include "app/StepRegistry.h"
#include "draw/PilotView.h"

namespace testhost {

namespace {

void Shot(StepContext& c, const Step& step) { c.Picture().RequestShot(step.args.value("name", "view")); }

void Film(StepContext& c, const Step& step)
{
    const bool stop = step.args.value("stop", false);
    c.Picture().Film(stop ? 0 : step.args.value("every", 2), c.TraceLog());
}

void Phase(StepContext& c, const Step& step)
{
    const std::string name = step.args.value("name", "");
    c.Picture().Phase(name, step.t);
    c.TraceLog().Event("phase", {{"name", name}});
}

// {"name": N, "at": [lat, lon, altM]}, or "fromAircraft": [east, up, north]
// metres, "aircraft": true, "traffic": i, "runway": i with "end": "far",
// "pixel": [x, y] (the ground under that pixel of the picture).
void WatchPoint(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    Watch w;
    w.name = a.value("name", "point");
    bool ok = true;
    if (a.contains("at") && a.at("at").is_array() && a.at("at").size() == 3) {
        w.kind = Watch::Kind::Point;
        w.lat = a.at("at").at(0).get<double>();
        w.lon = a.at("at").at(1).get<double>();
        w.altM = a.at("at").at(2).get<double>();
    } else if (a.contains("fromAircraft") && a.at("fromAircraft").is_array() && a.at("fromAircraft").size() == 3) {
        w.kind = Watch::Kind::Offset;
        w.offsetM = {a.at("fromAircraft").at(0).get<double>(), a.at("fromAircraft").at(1).get<double>(),
                     a.at("fromAircraft").at(2).get<double>()};
    } else if (a.contains("pixel") && a.at("pixel").is_array() && a.at("pixel").size() == 2) {
        w.kind = Watch::Kind::Pixel;
        w.px = a.at("pixel").at(0).get<double>();
        w.py = a.at("pixel").at(1).get<double>();
    } else if (a.value("aircraft", false)) {
        w.kind = Watch::Kind::Aircraft;
    } else if (a.contains("traffic")) {
        w.kind = Watch::Kind::Traffic;
        w.index = a.at("traffic").get<std::size_t>();
    } else if (a.contains("runway")) {
        w.kind = Watch::Kind::Runway;
        w.index = a.at("runway").get<std::size_t>();
        w.farEnd = a.value("end", "threshold") == "far";
    } else {
        ok = false;
    }
    if (ok) c.Picture().AddWatch(w);
    c.TraceLog().Event("watch", {{"name", w.name}, {"ok", ok}});
}

const StepTable kSteps{{"shot", Shot}, {"film", Film}, {"phase", Phase}, {"watch", WatchPoint}};

}  // namespace

}  // namespace testhost
