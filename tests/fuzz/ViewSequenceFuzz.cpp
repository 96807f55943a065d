// Sequences over tens of frames, as a session brings them: the host changing
// its view (kind, zoom, look, spot camera, rotation rows, some of them not
// finite) behind the module's back, held pilot keys, mouse moves, presets
// stored and recalled (walking ones as a view file gives them), the walking
// pilot stepping out and back in, frames of any length. Every write the module
// makes is held against two rules: it never makes a host value non-finite,
// and the cockpit or spot update never writes a stale copy of the view record
// (a byte outside the fields it computes for the record's kind) over the
// host's. The walk's end, which puts back the record saved at its start by
// design, is held to the first rule only.
//
// Input, read front to back (a short input reads as zeros), up to 96 steps while it lasts:
//   u8 op: low 4 bits the step, bit 7 a frame after it
//     0 the host's view kind { u8 index into kKinds }
//     1 the host's cockpit zoom { i16 }      2 its look direction { i8 }
//     3 its spot camera { i16 heading, i32 distance, i32 height, i16 zoom }
//     4 a rotation value { u8 index (mod 9), f32, or u8 >= 0xF0 for a NaN or infinity }
//     5 a held pilot key flips { u8 index (mod 13) }
//     6 a mouse move { i16 dx, i16 dy } in mouse look (bit 0 of the next u8: mouse move too)
//     7 UseMouseInSpot flips          8 the walking pilot on or off
//     9 store slot { u8 } (mod 10)   10 recall slot { u8 }
//    11 a view file line for slot { u8 }: { u8 kind, 7 x f64 } as text
//    12 the host's aircraft { 6 x f64: latitude, longitude, altitude, pitch, heading, bank }
//    13 a frame of { u16 } milliseconds; the others: a frame of 33 ms
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "FuzzInput.h"
#include "host/HostInterface.h"
#include "host/ViewRecord.h"
#include "module/Module.h"
#include "module/ViewOutput.h"
#include "pilot/MouseControl.h"
#include "pilot/ViewFile.h"
#include "pilot/ViewPresets.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "simhost/WriteAudit.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

using fuzz::Fail;
using fuzz::Input;

namespace {

namespace vr = view_record;

constexpr std::int32_t kKinds[] = {kViewKindVirtualCockpit, kViewKindSpot, 7, kViewKindCockpit, kViewKindOther3d,
                                   kViewKindVirtualCockpit, kViewKindSpot};
constexpr int kMaxSteps = 96;

float OddFloat(std::uint8_t which)
{
    switch (which & 3) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -std::numeric_limits<float>::infinity();
    default: return std::numeric_limits<float>::max();
    }
}

std::int32_t* HeldKey(PilotController& c, int index)
{
    std::int32_t* keys[] = {&c.held.PilotForward,   &c.held.PilotBackward, &c.held.PilotStepRight, &c.held.PilotStepLeft,
                            &c.held.PilotHeadUp,    &c.held.PilotHeadDown, &c.held.PilotHeadRight, &c.held.PilotHeadLeft,
                            &c.held.PilotTiltRight, &c.held.PilotTiltLeft, &c.held.PilotUp,        &c.held.PilotDown,
                            &c.held.PilotCrouch};
    return keys[index % 13];
}

struct Session {
    SimHost host;
    SimScene scene{host};
    Module& m = host.module;
    PilotController& c = m.pilot;
    bool walking = false;   // the walking pilot was out when the call began
    bool inModule = false;  // a call into the module is running
    int nonFinite = 0;
    int stale = 0;

    Session()
    {
        ScanHostModules(host.memory, c.host);
        scene.SetGround(100.0, true);
        scene.SetAircraft(47.0, -122.0, 100.0, 0.0, 0.0, 0.0);
        host.platform.now = 10000;
        SetDefaultSettings(m.settings);
        m.settings.InternalViewActive = 1;
        host.memory.onWrite = [this](HostAddress a, const std::uint8_t* data, const std::uint8_t* before,
                                     std::uint32_t size) { Check(a, data, before, size); };
    }
    ~Session() { host.memory.onWrite = nullptr; }

    void Check(HostAddress a, const std::uint8_t* data, const std::uint8_t* before, std::uint32_t size)
    {
        if (!inModule) return;  // the host's own changes are the input
        sim::FloatField fields[sim::kViewRecordFloatFields + 16];
        sim::ViewRecordFloatFields(SimScene::kViewRecord, fields);
        int count = sim::kViewRecordFloatFields;
        for (int i = 0; i < 16; ++i) fields[count++] = {SimScene::kG3dBase + kG3dProjectionOffset + 4u * i, false};
        nonFinite += sim::NonFiniteFieldsWritten(fields, count, a, data, before, size);
        if (a == SimScene::kViewRecord && size == kViewRecordSize && !walking) {
            stale += sim::StaleViewRecordBytes(before, data);
        }
    }

    EyepointContext Context() { return EyepointContextOf(m); }

    template <class F>
    void Call(F call)
    {
        walking = c.walker.walkingStarted != 0;
        inModule = true;
        call();
        inModule = false;
    }

    void Frame(std::uint32_t milliseconds)
    {
        host.platform.now += milliseconds;
        m.flight.frameInterval = milliseconds / 1000.0;
        host.services.recordReads = false;
        ReadFlightState(*m.services, m.tick.variables, m.flight);
        c.walker.walkingActive = m.settings.ExternalViewActive;
        c.mouse.useMouseInSpot = m.settings.UseMouseInSpot;
        Call([this] { UpdateViews(host.platform, Context(), c); });
    }

    void Direct()
    {
        Call([this] { UpdateEyepoint(Context(), c, kEyepointDirect); });
    }
};

void ViewFileLine(Session& s, Input& in)
{
    const int slot = in.Take<std::uint8_t>() % kPresetSlotCount;
    const int kind = in.Take<std::uint8_t>() & 1;
    char line[1024];
    int n = std::snprintf(line, sizeof line, "View.%d=%d", slot, kind);
    for (int i = 0; i < 7 && n > 0 && n < static_cast<int>(sizeof line) - 40; ++i) {
        n += std::snprintf(line + n, sizeof line - n, ",%.6g", in.Take<double>());
    }
    if (n > 0) ParseViewFile(line, static_cast<std::size_t>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1), s.m.presets);
}

void Step(Session& s, Input& in, std::uint8_t op)
{
    PilotController& c = s.c;
    switch (op & 0x0F) {
    case 0: s.scene.SetViewKind(kKinds[in.Take<std::uint8_t>() % (sizeof kKinds / sizeof kKinds[0])]); break;
    case 1: s.scene.SetRecord<std::int16_t>(vr::kZoom, in.Take<std::int16_t>()); break;
    case 2: s.scene.SetRecord<std::int32_t>(vr::kLookDirection, in.Take<std::int8_t>()); break;
    case 3:
        s.scene.SetRecord<std::int16_t>(vr::kSpotHeading, in.Take<std::int16_t>());
        s.scene.SetRecord<std::int32_t>(vr::kSpotDistance, in.Take<std::int32_t>());
        s.scene.SetRecord<std::int32_t>(vr::kSpotHeight, in.Take<std::int32_t>());
        s.scene.SetRecord<std::int16_t>(vr::kSpotZoom, in.Take<std::int16_t>());
        break;
    case 4: {
        const int index = in.Take<std::uint8_t>() % 9;
        const std::uint8_t odd = in.Take<std::uint8_t>();
        const float value = odd >= 0xF0 ? OddFloat(odd) : in.Take<float>();
        s.scene.SetRecord<float>(vr::RotationAt(index / 3, index % 3), value);
        break;
    }
    case 5: {
        std::int32_t* key = HeldKey(c, in.Take<std::uint8_t>());
        *key = *key != 0 ? 0 : 1;
        break;
    }
    case 6: {
        const double dx = in.Take<std::int16_t>();
        const double dy = in.Take<std::int16_t>();
        c.mouse.mouseLook = 1;
        c.mouse.mouseMove = in.Take<std::uint8_t>() & 1;
        const std::int32_t kind = s.scene.ViewKind();
        ApplyMouseDelta(c, kind, dx, dy);
        s.Direct();
        break;
    }
    case 7: s.m.settings.UseMouseInSpot = s.m.settings.UseMouseInSpot != 0 ? 0 : 1; break;
    case 8: s.m.settings.ExternalViewActive = s.m.settings.ExternalViewActive != 0 ? 0 : 1; break;
    case 9: StorePreset(s.m.settings, c, s.m.presets, in.Take<std::uint8_t>() % kPresetSlotCount); break;
    case 10: {
        const int slot = in.Take<std::uint8_t>() % kPresetSlotCount;
        s.Call([&s, &c, slot] { RecallPreset(s.m.presets, s.Context(), s.m.settings, c, slot); });
        break;
    }
    case 11: ViewFileLine(s, in); break;
    case 12: {
        double v[6];
        for (double& x : v) x = in.Take<double>();
        s.scene.SetAircraft(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 13: s.Frame(in.Take<std::uint16_t>()); return;
    default: break;
    }
    if ((op & 0x80) != 0) s.Frame(33);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    Session s;
    s.Frame(33);
    for (int step = 0; step < kMaxSteps && !in.Done(); ++step) {
        Step(s, in, in.Take<std::uint8_t>());
        if (s.host.memory.faults != 0) Fail("a read or write outside the host's memory", s.host.memory);
        if (s.nonFinite != 0) Fail("a non-finite value written into the host's records");
        if (s.stale != 0) Fail("a stale copy of the view record written over the host's");
    }
    for (int frame = 0; frame < 4; ++frame) s.Frame(33);
    if (s.nonFinite != 0) Fail("a non-finite value written into the host's records");
    if (s.stale != 0) Fail("a stale copy of the view record written over the host's");
    return 0;
}
