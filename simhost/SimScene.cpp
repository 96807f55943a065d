/*
 * Builds a simulated session by laying out records in host memory by hand. The constructor maps
 * the regions, links them by address and then uses the class's own setters for the starting state,
 * so the view record has to be mapped before those calls. View setters write into that record;
 * aircraft, ground and variable setters store doubles in the host's service values, keyed by
 * token.
 */
#include "simhost/SimScene.h"

#include "host/HostInterface.h"

namespace orbisight::sim {

SimScene::SimScene(SimHost& h) : host(h)
{
    SimMemory& mem = host.memory;
    mem.Map(0x47D000, 0x1000);

    // Module list: the executable, G3D.DLL, GLOBAL.DLL.
    const HostAddress entries = mem.Map(0x10000000, 0x100);
    mem.MapString(0x10001000, "FS9.EXE");
    mem.MapString(0x10001100, "G3D.DLL");
    mem.MapString(0x10001200, "GLOBAL.DLL");
    const HostAddress names[3] = {0x10001000, 0x10001100, 0x10001200};
    const HostAddress bases[3] = {0x400000, kG3dBase, kGlobalBase};
    // Each entry holds the next entry's address at +0, so the links run 0x10000000, 0x10000020,
    // 0x10000040, and the third holds 0 to end the list.
    for (int i = 0; i < 3; ++i) {
        const HostAddress e = entries + 0x20 * i;
        mem.Put<std::uint32_t>(e, i < 2 ? e + 0x20 : 0);
        mem.Put<std::uint32_t>(e + 4, names[i]);
        mem.Put<std::uint32_t>(e + 12, bases[i]);
    }
    mem.Put<std::uint32_t>(kModuleListHeadAddress, entries);
    mem.Map(kG3dBase, 0xB0000);
    mem.Map(kGlobalBase, 0x4000);

    // View manager, layout 4, one view.
    mem.Map(kViewManager, 0x100);
    // The path to the record runs from the slot at kViewManagerAddress to the manager, its +0x30
    // to this array, the first element to the object, and the object's +0x18 to kViewRecord.
    const HostAddress array = mem.Map(0x50001000, 4);
    const HostAddress object = mem.Map(0x51000000, 0x20);
    mem.Map(kViewRecord, kViewRecordSize);
    mem.Put<std::uint32_t>(array, object);
    mem.Put<std::uint32_t>(object + 0x18, kViewRecord);
    mem.Put<std::uint32_t>(kViewManager + 0x30, array);
    mem.Put<std::int32_t>(kViewManager + 0x38, 1);
    mem.Put<std::uint32_t>(kViewManagerAddress, kViewManager);
    mem.Put<std::uint32_t>(kViewLayoutAddress, 4);

    SetViewKind(kViewKindVirtualCockpit);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    SetViewRotation(identity);
    mem.Put<std::int16_t>(kViewRecord + 0x2E, 64);  // zoom 1
    mem.Put<std::int16_t>(kViewRecord + 0x34, 64);
    mem.Put<std::int16_t>(kViewRecord + 0x11C, 0);
    // In 1/256 foot: 3 feet is stored as 768.
    mem.Put<std::int16_t>(kViewRecord + 0x11E, 3 * 256);
    mem.Put<std::int16_t>(kViewRecord + 0x120, 5 * 256);

    SetAircraft(47.0, -122.0, 100.0, 0, 0, 0);
    SetBodyVelocity(0, 0, 0);
    SetGround(100.0, true);
}

void SimScene::SetAircraft(double latitudeDeg, double longitudeDeg, double altitudeMetres, double pitch,
                           double heading, double bank)
{
    auto& v = host.services.values;
    v[0x47] = latitudeDeg * kHostLatitudeUnitsPerDegree;
    // A full circle is 2^48 units, so 90 degrees gives 2^46.
    v[0x48] = longitudeDeg / 360.0 * 16777216.0 * 16777216.0;
    v[0x49] = altitudeMetres;
    v[0x4D] = pitch;
    v[0x56] = heading;
    v[0x4F] = bank;
}

void SimScene::SetBodyVelocity(double rightFps, double upFps, double forwardFps)
{
    auto& v = host.services.values;
    v[0x228] = rightFps;
    v[0x229] = upFps;
    v[0x227] = forwardFps;
}

void SimScene::SetGround(double elevationMetres, bool onGround)
{
    host.services.values[0x02] = elevationMetres * 256.0;
    host.services.values[0x3C] = onGround ? 1.0 : 0.0;
}

void SimScene::SetViewKind(std::int32_t kind) { host.memory.Put<std::int32_t>(kViewRecord + 0x20, kind); }
std::int32_t SimScene::ViewKind() { return host.memory.Get<std::int32_t>(kViewRecord + 0x20); }


void SimScene::SetViewRotation(const float rows[3][3])
{
    for (int r = 0; r < 3; ++r) {
        // Rows start 0x10 apart but hold 12 bytes, so the 4 bytes after each row keep their old
        // value.
        for (int c = 0; c < 3; ++c) host.memory.Put<float>(kViewRecord + 0x50 + 0x10 * r + 4 * c, rows[r][c]);
    }
}

// No scaling here: an elevation of 100 m under token 0x02 must be passed as 25600.
void SimScene::SetVariable(std::uint32_t token, double value) { host.services.values[token] = value; }

}  // namespace orbisight::sim
