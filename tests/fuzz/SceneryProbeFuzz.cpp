// Arbitrary bytes as the scenery the host has loaded: object entries in
// G3D.DLL's ground data pointing at model data made of the input (a whole
// model data block, or a node sequence behind a sound "PNTR" directory, so
// that most inputs reach the node walk), at entries pointing anywhere, with a
// count that may exceed the entries. The probe must stay inside what it
// checked, end (its walks are bounded: a cycle, a zero skip or a wild count
// cannot hold the frame), and give a distance that is a hit or "no hit",
// never a NaN; the probe through the scenery index must find exactly what
// the walk over every object finds. A few frames of the walking pilot over the same scenery must
// keep its position finite.
//
// Input, little-endian, read front to back (a short input reads as zeros):
//   f64 probe latitude offset, f64 longitude offset (degrees from 47, -122; non-finite or huge: 0)
//   u8  objects (up to 8), each:
//       u8 kind: 0 a node sequence behind a directory, 1 a whole model data
//          block, 2 an entry pointing at { u32 address }
//       kinds 0 and 1: u16 length, length bytes
//   u8  extra count beyond the entries (the list claims more than it holds)
//   u8  walker frames (0 to 7), u16 held pilot commands
//   u8  the index's build share a frame (0: the module's own)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "pilot/Eyepoint.h"
#include "pilot/SurfaceProbe.h"
#include "pilot/WalkingPilot.h"
#include "host/HostInterface.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimMemory;

using fuzz::Fail;
using fuzz::Input;

namespace {

constexpr int kMaxObjects = 8;

double Offset(double v) { return std::isfinite(v) && std::fabs(v) < 1.0 ? v : 0.0; }

// The walk over every object, and the probe through the index (which must
// find the same, however far it has been built: the few objects here never
// reach the probe's shared bound, so the two walk alike).
void CheckProbe(SimMemory& memory, SceneryIndex& index, double latitude, double longitude)
{
    SurfaceProbe probe = MakeSurfaceProbe(WalkGeoPoint{latitude, longitude, 0.0});
    FindSurfaceBelow(memory, sim::SimScenery::kGroundData, probe);
    if (memory.faults != 0) Fail("FindSurfaceBelow read what it did not check", memory);
    if (!(probe.t == kProbeNoHit || (probe.t >= 1e-10 && probe.t < kProbeNoHit))) {
        Fail("FindSurfaceBelow gave a distance that is neither a hit nor none", memory);
    }
    SurfaceProbe indexed = MakeSurfaceProbe(WalkGeoPoint{latitude, longitude, 0.0});
    FindSurfaceBelow(memory, sim::SimScenery::kGroundData, index, indexed);
    if (memory.faults != 0) Fail("FindSurfaceBelow through the index read what it did not check", memory);
    if (!(indexed.t == probe.t)) {
        std::fprintf(stderr, "full walk %.17g, through the index %.17g\n", probe.t, indexed.t);
        Fail("the index found another surface than the full walk", memory);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    auto host = std::make_unique<SimHost>();
    sim::SimScene scene(*host);
    SimMemory& memory = host->memory;
    sim::SimScenery scenery(memory, kMaxObjects + 1);

    const double latitude = 47.0 + Offset(in.Take<double>());
    const double longitude = -122.0 + Offset(in.Take<double>());
    const int objects = in.Take<std::uint8_t>() % (kMaxObjects + 1);
    for (int i = 0; i < objects; ++i) {
        const int kind = in.Take<std::uint8_t>() % 3;
        if (kind == 2) {
            scenery.AddEntry(in.Take<std::uint32_t>());
            continue;
        }
        const std::vector<std::uint8_t> bytes = in.ByteVector(in.Take<std::uint16_t>());
        if (kind == 0) {
            scenery.AddModel(scenery_image::WrapModel({{{'B', 'L', 'C', 'K'}, -1}}, bytes));
        } else if (!bytes.empty()) {
            scenery.AddModel(bytes);
        }
    }
    // A list that claims more objects than its array holds.
    const int extra = in.Take<std::uint8_t>();
    memory.Put<std::int32_t>(sim::SimScenery::kGroundData + scenery::kObjectCount,
                             static_cast<std::int32_t>(scenery.count) + extra);
    memory.faults = 0;
    const int frames = in.Take<std::uint8_t>() % 8;
    const auto held = in.Take<std::uint16_t>();
    const int share = in.Take<std::uint8_t>();

    auto index = std::make_unique<SceneryIndex>();
    index->buildWorkPerFrame = share;
    CheckProbe(memory, *index, latitude, longitude);
    // Nearby points through the same index: its cells and bounds, not only its first build.
    for (const double step : {3e-5, -7e-5, 2e-4}) CheckProbe(memory, *index, latitude + step, longitude - step);

    // The walker over the same scenery, standing at the probe point.
    PilotController& c = host->module.pilot;
    ScanHostModules(memory, c.host);
    auto& v = host->services.values;
    v[0x47] = latitude * kLatitudeUnitsPerDegree;
    v[0x48] = longitude / 360.0 * 281474976710656.0;
    v[0x56] = 0.0;
    v[0x02] = 100.0 * 256.0;
    c.scenery.buildWorkPerFrame = share;
    std::int32_t* const commands[] = {&c.held.PilotForward, &c.held.PilotBackward, &c.held.PilotStepRight, &c.held.PilotStepLeft,
                                      &c.held.PilotHeadUp,  &c.held.PilotHeadDown, &c.held.PilotHeadRight, &c.held.PilotHeadLeft,
                                      &c.held.PilotTiltRight, &c.held.PilotTiltLeft, &c.held.PilotUp, &c.held.PilotDown,
                                      &c.held.PilotCrouch};
    for (int i = 0; i < 13; ++i) *commands[i] = (held >> i) & 1;
    c.walker.walkingActive = 1;
    c.walker.walkSpeed = 5.0;
    const EyepointContext context{memory, host->services, host->random, host->module.flight};
    for (int frame = 0; frame < frames; ++frame) {
        c.frameStep = 0.05;
        c.updateTime += 0.05;
        UpdateWalkingPilot(context, c);
        if (memory.faults != 0) Fail("UpdateWalkingPilot", memory);
        if (!std::isfinite(c.walker.walkPosition.latitudeDeg) || !std::isfinite(c.walker.walkPosition.longitudeDeg) ||
            !std::isfinite(c.walker.walkPosition.altitudeM)) {
            Fail("the walker's position became non-finite", memory);
        }
    }
    return 0;
}
