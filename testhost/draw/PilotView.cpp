/*
 * Works out where watched points fall on the pilot's screen and draws the scene into PNG files, as
 * single shots or as a film. AfterFrame is the entry for each frame: it updates the remembered
 * outside camera, takes an eyepoint, adds the "screen" row if points are watched, and draws only
 * when a shot is waiting or a film frame is due. Film and Finish switch the filming that
 * AfterFrame acts on. The screen row and the drawing share WorldPoint and Project, so a mark in
 * the picture agrees with the numbers in the trace.
 */
#include "draw/PilotView.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

#include "draw/Scene.h"
#include "platform/PngFile.h"
#include "scenario/Scenario.h"
#include "world/HostLayout.h"

namespace testhost {

namespace {

// Five bits, one for each field of the camera location.
constexpr unsigned kAllCameraFields = 0x1F;

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// Padded with zeros so that the files sort in film order: 7 gives 000007.png.
std::string FrameFile(std::int64_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(n));
    return name;
}

// A folder that already exists counts as made. CreateDirectoryA makes only the last level of the
// path, so the parent must be there.
bool MadeFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

void PilotView::Film(int every, Trace& trace)
{
    // Refused before filmEvery_ is touched, so the request changes nothing.
    if (every > 0 && folder_.empty()) {
        trace.Event("film", {{"ok", false}, {"reason", "no picture folder"}});
        return;
    }
    if (every <= 0 && filmEvery_ > 0) trace.Event("filmStopped", {{"frames", filmFrames_}});
    // Zero means no film, and negative values are folded into it. filmFrames_ isn't reset, so a
    // film started again carries on with the next number and doesn't overwrite earlier pictures.
    filmEvery_ = every > 0 ? every : 0;
    if (filmEvery_ > 0) trace.Event("film", {{"ok", true}, {"every", filmEvery_}});
}

void PilotView::Finish(Trace& trace)
{
    // Reports only a film still running; after an earlier stop, or on a second call, there is no
    // event.
    if (filmEvery_ > 0) trace.Event("filmStopped", {{"frames", filmFrames_}});
    filmEvery_ = 0;
}

// False means the watch has no place in the world now: a pixel, a traffic index past the end, or a
// runway end that RunwayEnd doesn't find. Callers must not use the point then.
bool PilotView::WorldPoint(const Watch& w, const World& world, Vec3& at) const
{
    const AircraftState& aircraft = world.aircraft;
    switch (w.kind) {
    case Watch::Kind::Point:
        at = EarthPoint(w.lat, w.lon, w.altM);
        return true;
    case Watch::Kind::Aircraft:
        at = AircraftPoint(aircraft);
        return true;
    case Watch::Kind::Offset:
        // The frame is built from latitude and longitude alone, so the offset doesn't turn with
        // the aircraft's heading.
        at = AircraftPoint(aircraft) + Apply(w.offsetM, LocalFrame(aircraft.lat, aircraft.lon));
        return true;
    case Watch::Kind::Traffic:
        if (w.index >= world.traffic.size()) return false;
        at = AircraftPoint(world.traffic[w.index]);
        return true;
    case Watch::Kind::Runway:
        return RunwayEnd(world.scenario.runways, w.index, w.farEnd, aircraft.ground, at);
    case Watch::Kind::Pixel:
        return false;
    }
    return false;
}

Json PilotView::ScreenRow(const Eyepoint& eye, const World& world) const
{
    Json s;
    s["eye"] = eye.source;
    s["fov"] = Round2(eye.FieldOfViewDegrees());
    double tilt = 0, centreY = 0;
    if (HorizonLine(eye, tilt, centreY)) s["horizon"] = {{"tilt", Round2(tilt)}, {"y", Round2(centreY)}};
    Json points = Json::object();
    for (const Watch& w : watches_) {
        // Pixels go the other way, from the screen to the ground, and so have a row of their own.
        if (w.kind == Watch::Kind::Pixel) {
            points[w.name] = PixelRow(w, eye, world);
            continue;
        }
        Vec3 at;
        if (!WorldPoint(w, world, at)) {
            // A null keeps the name in the row, so a point without a place can be told from one
            // that isn't watched.
            points[w.name] = nullptr;
            continue;
        }
        const ScreenPoint p = Project(eye, at);
        Json j = {{"ahead", p.ahead}, {"on", p.onScreen}, {"range", Round2(Norm(at - eye.at))}};
        // Screen coordinates mean nothing for a point behind the eye, so they are left out. On an
        // 800 by 600 picture, a point at 430, 340 is 30 and 40 off the centre, so "fromCentre" is
        // 50.
        if (p.ahead) {
            const double dx = p.x - eye.width / 2.0, dy = p.y - eye.height / 2.0;
            j["x"] = Round2(p.x);
            j["y"] = Round2(p.y);
            j["fromCentre"] = Round2(std::sqrt(dx * dx + dy * dy));
        }
        points[w.name] = j;
    }
    s["points"] = points;
    return s;
}

// The ray through the pixel, by the projection Project inverts, meets the
// ground (the sphere at the aircraft's ground altitude): where, and how far
// across the ground that is from the outside camera's location.
Json PilotView::PixelRow(const Watch& w, const Eyepoint& eye, const World& world) const
{
    const double f = eye.Focal();
    // The offset from the centre divided by the focal length is the slope of the ray. The vertical
    // part is subtracted because screen y grows downwards.
    const Vec3 d = Unit(eye.axes.r[2] + eye.axes.r[0] * ((w.px - eye.width / 2.0) / f) -
                        eye.axes.r[1] * ((w.py - eye.height / 2.0) / f));
    const double r = kEarthRadiusM + world.aircraft.ground;
    // With a unit direction, the distance s along the ray solves s*s + 2*b*s + c = 0. For r = 10
    // and an eye 15 from the centre looking straight at it, b = -15, c = 125 and disc = 100, so
    // the nearer hit is at 5.
    const double b = Dot(eye.at, d), c = Dot(eye.at, eye.at) - r * r;
    const double disc = b * b - c;
    // A negative disc means the ray misses the sphere; a nearer root of zero or less means the
    // ground isn't in front of the eye.
    if (disc < 0 || -b - std::sqrt(disc) <= 0) return {{"ground", false}};
    const Vec3 g = eye.at + d * (-b - std::sqrt(disc));
    // Ahead of and right of the aircraft, measured as the trace's camera rows are.
    double lat, lon, alt;
    EarthToGeo(g, lat, lon, alt);
    const AircraftState& a = world.aircraft;
    const double north = (lat - a.lat) * kDegToRad * kEarthRadiusM;
    const double east = std::remainder(lon - a.lon, 360.0) * kDegToRad * kEarthRadiusM * std::cos(a.lat * kDegToRad);
    const double h = a.heading * kDegToRad;
    Json j = {{"ground", true}, {"range", Round2(Norm(g - eye.at))},
              {"ahead", Round2(north * std::cos(h) + east * std::sin(h))},
              {"right", Round2(east * std::cos(h) - north * std::sin(h))}};
    if (camera_.placed) {
        // The camera is brought down to ground altitude first, so its height doesn't count in the
        // distance.
        const Vec3 cam = EarthPoint(camera_.lat, camera_.lon, world.aircraft.ground);
        j["toCamera"] = Round2(Norm(cam - g));
    }
    return j;
}

void PilotView::AfterFrame(const HostLayout& layout, const Scenario& scenario, const AircraftState& aircraft,
                           const std::vector<AircraftState>& traffic, std::int64_t frame, double t, Json& row,
                           Trace& trace)
{
    // The host keeps its outside camera where the module last put it (the
    // trace marks the fields afresh before each frame, so only a frame that
    // wrote all five moves it).
    bool guard = false;
    if (layout.CameraFieldsWritten(guard) == kAllCameraFields) {
        const CameraLocation c = layout.ReadCameraLocation();
        camera_ = {true, c.latitude, c.longitude, c.altitudeMetres};
    }
    const bool filmFrame = filmEvery_ > 0 && frame % filmEvery_ == 0;
    // Comes after the camera update, so the position is remembered even in frames that need no row
    // or picture.
    if (watches_.empty() && shots_.empty() && !filmFrame) return;

    const World world{scenario, aircraft, traffic};
    const Eyepoint eye = TakeEyepoint(layout, scenario.mainView, aircraft, camera_);
    if (!watches_.empty()) row["screen"] = ScreenRow(eye, world);
    if (shots_.empty() && !filmFrame) return;

    // When nothing can be drawn, WritePictures is still called, so that waiting shots are reported
    // with "ok" false.
    const bool drawn = eye.kind != 0 && !folder_.empty() && raster_.Begin(eye);
    if (drawn) Draw(eye, layout, world, frame, t);
    drawnOnce_ = drawnOnce_ || drawn;
    const int filmed = WritePictures(eye, drawn, filmFrame, trace);
    if (filmed >= 0) row["film"] = filmed;
}

int PilotView::WritePictures(const Eyepoint& eye, bool drawn, bool filmFrame, Trace& trace)
{
    for (const std::string& name : shots_) {
        bool ok = false;
        if (drawn) {
            // Only success is remembered; a folder that couldn't be made is tried again at the
            // next picture.
            if (!folderMade_[0]) folderMade_[0] = MadeFolder(folder_ + "\\view");
            ok = WritePng(folder_ + "\\view\\" + name + ".png", raster_.Width(), raster_.Height(), raster_.Pixels());
        }
        trace.Event("shot", {{"name", name}, {"ok", ok}, {"eye", eye.source}, {"fov", Round2(eye.FieldOfViewDegrees())}});
    }
    // Shots are dropped whether or not they were written, so a failed one isn't repeated in the
    // next frame.
    shots_.clear();
    if (!filmFrame || !drawn) return -1;
    if (!folderMade_[1]) folderMade_[1] = MadeFolder(folder_ + "\\film");
    if (!WritePng(folder_ + "\\film\\" + FrameFile(filmFrames_), raster_.Width(), raster_.Height(), raster_.Pixels())) {
        return -1;
    }
    // Returns the number just used and then moves on. A failed write returns -1 earlier and leaves
    // the number for the next picture, so the sequence has no gaps.
    return filmFrames_++;
}

void PilotView::Draw(const Eyepoint& eye, const HostLayout& layout, const World& world, std::int64_t frame, double t)
{
    const Scenario& scenario = world.scenario;
    const AircraftState& aircraft = world.aircraft;
    double eyeLat, eyeLon, eyeAlt;
    EarthToGeo(eye.at, eyeLat, eyeLon, eyeAlt);
    raster_.Backdrop(eyeAlt - aircraft.ground);

    SceneInput in;
    in.aircraft = &aircraft;
    in.gridLat = scenario.start.lat;
    in.gridLon = scenario.start.lon;
    in.runways = &scenario.runways;
    in.traffic = &world.traffic;
    // A zero from Module leaves groundData as SceneInput sets it up.
    if (const std::uint32_t g3d = layout.Module("G3D.DLL")) in.groundData = g3d + kG3dGroundData;
    if (const std::uint32_t record = layout.ViewRecord(scenario.mainView)) {
        // The same 1/256 ft values as "ref" in the trace, turned into metres: a stored 1280 is 5
        // ft.
        in.referenceEyeM = {Peek<std::int16_t>(record + 0x11C) / 256.0 * kFeetToM,
                            Peek<std::int16_t>(record + 0x11E) / 256.0 * kFeetToM,
                            Peek<std::int16_t>(record + 0x120) / 256.0 * kFeetToM};
    }
    DrawScene(raster_, in);

    // The watched points, marked and named.
    for (const Watch& w : watches_) {
        Vec3 at;
        // This also passes over pixel watches, which have no point in the world.
        if (!WorldPoint(w, world, at)) continue;
        const ScreenPoint p = Project(eye, at);
        if (!p.onScreen) continue;
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        raster_.Mark(x, y, 0xFFE040);
        raster_.Text(x + 9, y - 20, w.name, 0xFFE040, false, 14);
    }

    char line[160];
    if (!phase_.empty()) {
        std::snprintf(line, sizeof line, "%s   %.1f s", phase_.c_str(), t);
        raster_.Text(12, 10, line, 0xFFFFFF, true, 20);
    }
    // Drawn after the scene, so the caption lies on top of it.
    std::snprintf(line, sizeof line, "eye: %s (view kind %d)   zoom %.2f = %.0f deg wide   frame %lld  t %.2f s",
                  eye.source, eye.kind, eye.zoom, eye.FieldOfViewDegrees(), static_cast<long long>(frame), t);
    raster_.Text(12, raster_.Height() - 24, line, 0xE0E0E0, true, 14);
}

}  // namespace testhost
