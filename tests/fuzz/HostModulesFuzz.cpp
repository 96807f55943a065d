// Arbitrary bytes as the host's memory: blocks at chosen addresses (the
// executable's fixed slots, module list entries, names, a view manager, its
// arrays, view objects and view records, GLOBAL.DLL's camera block), whatever
// they hold. The module list scan and the active view lookup must stay inside
// what they checked, and so must a few frames of the internal view over that
// memory (the eyepoint reads and writes the view record, the camera step
// writes the camera location), with the host changing or freeing memory
// between the frames. Any read or write of unmapped memory is a fault; the
// walks are bounded, so a cyclic list or a huge count cannot hold the thread.
// Whatever the settings and the host's values, the module never writes a
// non-finite rotation into a view record.
//
// Input, little-endian, read front to back (a short input reads as zeros):
//   u8  switches: bit 0 UseMouseInSpot, 1 enter the tower, 2 leave it,
//       3 ApproachActive instead of FlyByActive, 4 ViewTurbOn, 5 GroundTurbOn,
//       6 BuffetTurbOn, 7 ExternalViewActive
//   u16 held pilot commands, one bit each in their declared order; bit 15:
//       settings follow the variables
//   u8  frames (1 to 8)
//   u8  n, then n times { u8 variable (index into kTokens), f64 value }
//   if bit 15: u8 n, then n times { u8 setting (index into the saved
//       settings), f64 value, stored in the registry as its text }
//   u8  blocks (up to 16), each { u32 base, u16 size, u16 length, length bytes }:
//       length's top two bits give the block's access (1 read-only, 2 none,
//       else read-write), the rest how many bytes follow; a block that is empty
//       or overlaps one before it is left out
//   per frame: u8 action: bit 0 a direct eyepoint update after the tick,
//       bit 1 the host writes { u32 address, u32 value } (if mapped),
//       bit 2 the host frees block { u8 index }, bits 3-7 the frame's length
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzInput.h"
#include "pilot/Eyepoint.h"
#include "settings/SettingsTable.h"
#include "module/FrameTick.h"
#include "host/HostInterface.h"
#include "simhost/SimHost.h"
#include "simhost/WriteAudit.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimMemory;

using fuzz::Fail;
using fuzz::Input;

namespace {

constexpr std::uint32_t kTokens[] = {0x3C, 0x47, 0x48, 0x49, 0x56, 0x4D, 0x4F, 0x340,
                                     0x227, 0x228, 0x229, 0x02, 0x157, 0x44, 0x15F, 0x15D};
constexpr int kTokenCount = sizeof kTokens / sizeof kTokens[0];
constexpr int kMaxBlocks = 16;
constexpr int kMaxFrames = 8;

void ExpectNoFault(const char* stage, const SimMemory& memory)
{
    if (memory.faults != 0) Fail(stage, memory);
}

// A session on the ground, so that a variable the input leaves alone has a
// believable value.
void SetDefaultVariables(SimHost& host)
{
    auto& v = host.services.values;
    v[0x47] = 47.0 * 111130.0;
    v[0x48] = -122.0 / 360.0 * 16777216.0 * 16777216.0;
    v[0x49] = 100.0;
    v[0x02] = 100.0 * 256.0;
    v[0x3C] = 1.0;
}

void ApplySwitches(Module& m, Registry& registry, std::uint8_t switches, std::uint16_t held)
{
    LoadSettings(registry, m.settings);
    Settings& s = m.settings;
    s.InternalViewActive = 1;
    s.UseMouseInSpot = switches & 1;
    if ((switches & 8) != 0) {
        s.ApproachActive = 1;
        s.FlyByActive = 0;
    }
    s.ViewTurbOn = (switches >> 4) & 1;
    s.GroundTurbOn = (switches >> 5) & 1;
    s.BuffetTurbOn = (switches >> 6) & 1;
    s.ExternalViewActive = (switches >> 7) & 1;

    PilotController& p = m.pilot;
    if ((switches & 2) != 0) {
        p.tower.towerMode = 1;
        p.tower.enterTowerRequest = 1;
        p.tower.towerHeight = s.TowerHeight;
    }
    p.tower.leaveTowerRequest = (switches >> 2) & 1;
    std::int32_t* const commands[] = {&p.held.PilotForward, &p.held.PilotBackward, &p.held.PilotStepRight, &p.held.PilotStepLeft,
                                      &p.held.PilotHeadUp,  &p.held.PilotHeadDown, &p.held.PilotHeadRight, &p.held.PilotHeadLeft,
                                      &p.held.PilotTiltRight, &p.held.PilotTiltLeft, &p.held.PilotUp, &p.held.PilotDown,
                                      &p.held.PilotCrouch};
    for (int i = 0; i < 13; ++i) *commands[i] = (held >> i) & 1;
    // Past the warm-up, so the first frame already updates the views and sounds.
    m.tick.runTime = 5.5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    auto host = std::make_unique<SimHost>();
    SimMemory& memory = host->memory;
    Module& m = host->module;

    const auto switches = in.Take<std::uint8_t>();
    const auto held = in.Take<std::uint16_t>();
    const int frames = 1 + in.Take<std::uint8_t>() % kMaxFrames;
    SetDefaultVariables(*host);
    const int variables = in.Take<std::uint8_t>() % (2 * kTokenCount);
    for (int i = 0; i < variables; ++i) {
        const std::uint32_t token = kTokens[in.Take<std::uint8_t>() % kTokenCount];
        host->services.values[token] = in.Take<double>();
    }
    host->services.recordReads = false;
    if ((held & 0x8000) != 0) {
        const int settings = in.Take<std::uint8_t>() % (2 * kSavedSettingCount);
        for (int i = 0; i < settings; ++i) {
            const SettingRow& setting = kSettingRows[in.Take<std::uint8_t>() % kSavedSettingCount];
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", in.Take<double>());
            host->registry.SetText(kSettingsKeyPath, setting.name, text);
        }
    }

    std::vector<HostAddress> bases;
    const int blocks = in.Take<std::uint8_t>() % (kMaxBlocks + 1);
    for (int i = 0; i < blocks; ++i) {
        const auto base = in.Take<std::uint32_t>();
        const auto blockSize = in.Take<std::uint16_t>();
        const auto lengthWord = in.Take<std::uint16_t>();
        const SimMemory::Access access = (lengthWord >> 14) == 1   ? SimMemory::Access::ReadOnly
                                         : (lengthWord >> 14) == 2 ? SimMemory::Access::None
                                                                   : SimMemory::Access::ReadWrite;
        std::size_t length = lengthWord & 0x3FFF;
        if (length > blockSize) length = blockSize;
        const std::uint8_t* content = in.Bytes(length);
        if (memory.Map(base, blockSize, access) == 0) continue;
        if (length != 0) memory.Poke(base, content, static_cast<std::uint32_t>(length));
        bases.push_back(base);
    }
    memory.faults = 0;
    memory.refused = 0;
    memory.writes = 0;
    // The module writes a view record whole: the rotation it computed must be finite.
    memory.onWrite = [&memory](HostAddress address, const std::uint8_t* bytes, const std::uint8_t* before,
                               std::uint32_t length) {
        if (length != kViewRecordSize) return;
        sim::FloatField fields[sim::kViewRecordFloatFields];
        sim::ViewRecordFloatFields(address, fields);
        if (sim::NonFiniteFieldsWritten(fields, sim::kViewRecordFloatFields, address, bytes, before, length) != 0) {
            Fail("a non-finite rotation written into a view record", memory);
        }
    };

    // The readers on their own.
    HostModuleTable table{};
    ScanHostModules(memory, table);
    ExpectNoFault("ScanHostModules", memory);
    const HostAddress view = FindActiveView(memory, table);
    ExpectNoFault("FindActiveView", memory);
    if (view != 0) {
        if (!memory.IsReadable(view, kViewRecordSize)) Fail("FindActiveView gave an unreadable record", memory);
        const auto kind = memory.Get<std::int32_t>(view + kViewKindOffset);
        if (kind != 1 && kind != 2 && kind != 3 && kind != 4 && kind != 1250) Fail("FindActiveView kind", memory);
    }

    // A few frames of the internal view over the same memory.
    ApplySwitches(m, host->registry, switches, held);
    host->platform.now = 100000;
    for (int frame = 0; frame < frames; ++frame) {
        const auto action = in.Take<std::uint8_t>();
        host->platform.now += 1 + 40u * (action >> 3);
        FrameTick(m);
        ExpectNoFault("FrameTick", memory);
        if ((action & 1) != 0) {
            UpdateEyepoint(EyepointContextOf(m), m.pilot, kEyepointDirect);
            ExpectNoFault("UpdateEyepoint (direct)", memory);
        }
        // The host goes on with its own work between frames.
        if ((action & 2) != 0) {
            const auto address = in.Take<std::uint32_t>();
            const auto value = in.Take<std::uint32_t>();
            memory.Poke(address, &value, 4);
        }
        if ((action & 4) != 0) {
            const auto index = in.Take<std::uint8_t>();
            if (!bases.empty()) memory.Unmap(bases[index % bases.size()]);
        }
        ExpectNoFault("the host's own changes", memory);
    }
    return 0;
}
