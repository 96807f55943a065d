#pragma once
// What the pilot sees, as the host would draw it: pictures of single frames
// ("shot"), every n-th frame into a film folder ("film"), captions for the
// phases of a flight ("phase"), and the screen positions of watched world
// points in every frame row ("watch"). Nothing is drawn unless a scenario
// asks for a shot or a film, so other runs pay nothing for it.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/Raster.h"
#include "platform/Trace.h"
#include "world/Aircraft.h"
#include "world/Eyepoint.h"

namespace testhost {

class HostLayout;
struct Scenario;

struct Watch {
    // Pixel: the ground under a pixel of the picture (as the host projects),
    // with its distance from the outside camera's location.
    enum class Kind { Point, Aircraft, Offset, Traffic, Runway, Pixel };
    std::string name;
    Kind kind = Kind::Point;
    double lat = 0, lon = 0, altM = 0;  // Point
    Vec3 offsetM;                       // Offset: east, up, north of the aircraft
    std::size_t index = 0;              // Traffic, Runway
    bool farEnd = false;                // Runway: the far end rather than the threshold
    double px = 0, py = 0;              // Pixel: from the picture's top-left corner
};

class PilotView {
public:
    // The folder for pictures (shots in view/, films in film/); empty: none.
    void SetFolder(const std::string& folder) { folder_ = folder; }

    void RequestShot(const std::string& name) { shots_.push_back(name); }
    // every 0 stops filming.
    void Film(int every, Trace& trace);
    void Phase(const std::string& name, double t) { phase_ = name, phaseStart_ = t; }
    void AddWatch(const Watch& w) { watches_.push_back(w); }

    // After the module's frame: keeps the outside camera where the module put
    // it, adds the screen positions ("screen") and the film frame's number
    // ("film") to the frame row, draws what was asked.
    // `traffic`: where the host's traffic aircraft are this frame.
    void AfterFrame(const HostLayout& layout, const Scenario& scenario, const AircraftState& aircraft,
                    const std::vector<AircraftState>& traffic, std::int64_t frame, double t, Json& row, Trace& trace);
    void Finish(Trace& trace);
    // The last picture drawn, or null before the first.
    const Raster* LastPicture() const { return drawnOnce_ ? &raster_ : nullptr; }

private:
    struct World {
        const Scenario& scenario;
        const AircraftState& aircraft;
        const std::vector<AircraftState>& traffic;
    };
    bool WorldPoint(const Watch& w, const World& world, Vec3& at) const;
    void Draw(const Eyepoint& eye, const HostLayout& layout, const World& world, std::int64_t frame, double t);
    Json ScreenRow(const Eyepoint& eye, const World& world) const;
    Json PixelRow(const Watch& w, const Eyepoint& eye, const World& world) const;
    // The film frame's number, or -1 when none was written.
    int WritePictures(const Eyepoint& eye, bool drawn, bool filmFrame, Trace& trace);

    std::string folder_;
    std::vector<std::string> shots_;
    int filmEvery_ = 0;
    int filmFrames_ = 0;
    std::string phase_;
    double phaseStart_ = 0;
    std::vector<Watch> watches_;
    OutsideCamera camera_;
    Raster raster_;
    bool folderMade_[2] = {false, false};
    bool drawnOnce_ = false;
};

}  // namespace testhost
