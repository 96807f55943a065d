#include <gtest/gtest.h>

#include <cmath>

#include "module/ViewOutput.h"
#include "host/HostInterface.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

TEST(CameraLocation, Encoding)
{
    constexpr double kPi = 3.141592653589793;
    struct Case { double lat; double lon; double alt; std::int32_t latInt; std::uint32_t latFrac;
                  std::int32_t lonInt; std::uint32_t lonFrac; std::int16_t altInt; };
    const double latForA = -1234.25 / 10001750.0 * 1.5707963267948966;  // the host's units: 10001750 to 90 degrees
    const double lonForB = -2684354560.25 / 2147483648.0 * kPi;
    const Case cases[] = {
        {kPi / 4, 0, 1000, 5000875, 0, 0, 0, 304},
        {latForA, -kPi / 2, -10, -1234, 1073741823, -1073741824, 0, -3},
        {0, -3 * kPi / 2, 0, 0, 0, 1073741824, 0, 0},
        {0, kPi / 2, 0, 0, 0, 1073741824, 0, 0},
        {0, lonForB, 0, 0, 0, 1610612736, 1073741823, 0},
        {0, 0, 40000 / 0.3048 + 1, 0, 0, 0, 0, static_cast<std::int16_t>(40000 - 65536)},  // low 16 bits
    };
    for (const Case& c : cases) {
        const CameraLocationFields f = EncodeCameraLocation({c.lat, c.lon, c.alt});
        EXPECT_EQ(c.latInt, f.latitude) << c.lat;
        EXPECT_NEAR(c.latFrac, f.latitudeFraction, 2.0) << c.lat;
        EXPECT_EQ(c.lonInt, f.longitude) << c.lon;
        EXPECT_NEAR(c.lonFrac, f.longitudeFraction, 2.0) << c.lon;
        EXPECT_EQ(c.altInt, f.altitudeMetres) << c.alt;
    }
    // Values no field can hold are stored as something, never as undefined behaviour.
    const CameraLocationFields nan = EncodeCameraLocation({std::nan(""), 1e300, -1e300});
    EXPECT_EQ(0u, nan.latitudeFraction);
}

TEST(CameraLocation, WrittenOnlyOnceTheCameraBlockIsKnown)
{
    SimHost host;
    Module& m = host.module;
    SetDefaultSettings(m.settings);
    m.settings.FlyByActive = 0;
    m.settings.ApproachActive = 1;
    m.approach.ApproachPoint = {3.141592653589793 / 4, 0, 1000};
    m.approach.approachPointSet = 1;  // set by the user, not by the first frame
    m.flight.heightAboveGroundFeet = 100;  // below the transition height: the approach point holds
    m.settings.ApproachTransitionTime = 0;  // a cut back to it (the easing has tests of its own)

    host.memory.Map(0x30003000, 0x1000);
    ExternalCameraStep(m);
    EXPECT_EQ(0, host.memory.writes);

    m.pilot.host.globalCameraBlock = 0x30003000;
    ExternalCameraStep(m);
    EXPECT_EQ(5, host.memory.writes);
    EXPECT_EQ(5000875, host.memory.Get<std::int32_t>(0x30003000 + 0xD54));
    EXPECT_EQ(304, host.memory.Get<std::int16_t>(0x30003000 + 0xD64));
    EXPECT_EQ(0, host.memory.faults);

    // Above it the fly-by runs instead: its first frame places the camera
    // ahead of the aircraft, away from the approach point.
    m.flight.heightAboveGroundFeet = 200.01;
    m.flight.frameInterval = 0.1f;
    ExternalCameraStep(m);
    EXPECT_EQ(10, host.memory.writes);
    EXPECT_NE(5000875, host.memory.Get<std::int32_t>(0x30003000 + 0xD54));
    // Within the cycle the fly-by camera stays where it is.
    ExternalCameraStep(m);
    EXPECT_EQ(10, host.memory.writes);
    // At exactly the transition height the approach point is held again.
    m.flight.heightAboveGroundFeet = 200.0;
    ExternalCameraStep(m);
    EXPECT_EQ(15, host.memory.writes);
    EXPECT_EQ(5000875, host.memory.Get<std::int32_t>(0x30003000 + 0xD54));
}

// Nobody sees the outside camera from the cockpit: neither the fly-by nor
// the approach camera writes its location while the host shows a cockpit
// view, and the first outside frame places it at once.
TEST(CameraLocation, NotWrittenFromTheCockpitPlacedByTheFirstOutsideFrame)
{
    struct Case { const char* name; std::int32_t flyBy; std::int32_t approach; double heightFeet; };
    const Case cases[] = {
        {"fly-by", 1, 0, 1000},
        {"approach above the transition height", 0, 1, 1000},
        {"approach point", 0, 1, 100},
    };
    for (const Case& c : cases) {
        SimHost host;
        Module& m = host.module;
        SetDefaultSettings(m.settings);
        m.settings.FlyByActive = c.flyBy;
        m.settings.ApproachActive = c.approach;
        m.flight.heightAboveGroundFeet = c.heightFeet;
        m.flight.frameInterval = 0.1f;
        host.memory.Map(0x30003000, 0x1000);
        m.pilot.host.globalCameraBlock = 0x30003000;
        m.pilot.inCockpit = 1;
        m.settings.InternalViewActive = 1;
        for (int frame = 0; frame < 3; ++frame) ExternalCameraStep(m);
        EXPECT_EQ(0, host.memory.writes) << c.name;
        m.pilot.inCockpit = 0;
        ExternalCameraStep(m);
        EXPECT_EQ(5, host.memory.writes) << c.name;
    }
    // With the internal view off no view update says what the host shows:
    // its active view does.
    SimHost host;
    SimScene scene(host);
    Module& m = host.module;
    SetDefaultSettings(m.settings);
    m.settings.InternalViewActive = 0;
    m.flight.frameInterval = 0.1f;
    ScanHostModules(host.memory, m.pilot.host);
    scene.SetViewKind(kViewKindVirtualCockpit);
    const std::int64_t before = host.memory.writes;
    ExternalCameraStep(m);
    EXPECT_EQ(before, host.memory.writes) << "the host shows its virtual cockpit";
    scene.SetViewKind(kViewKindOther3d);
    const std::int64_t outside = host.memory.writes;
    ExternalCameraStep(m);
    EXPECT_EQ(outside + 5, host.memory.writes) << "its outside camera";
}

// The camera block comes from a base in the host's module list: a corrupt
// entry, GLOBAL.DLL's data gone or a page the host made read-only must not
// make the write touch memory that is not there or cannot be written (in the
// host that is an access violation), nor be tried at all.
TEST(CameraLocation, NotWrittenUnlessTheWholeLocationIsWritable)
{
    using Access = sim::SimMemory::Access;
    struct Case { std::uint32_t mapped; Access access; int writes; };
    const Case cases[] = {
        {0, Access::ReadWrite, 0},         // a base nothing is mapped at
        {0xD65, Access::ReadWrite, 0},     // the block ends inside the altitude field
        {0xD66, Access::ReadWrite, 5},     // exactly the five fields
        {0xD66, Access::ReadOnly, 0},      // readable, but the host made it read-only
    };
    for (const Case& c : cases) {
        SimHost host;
        Module& m = host.module;
        SetDefaultSettings(m.settings);
        m.settings.FlyByActive = 0;
        m.settings.ApproachActive = 1;
        m.flight.heightAboveGroundFeet = 100;
        if (c.mapped != 0) host.memory.Map(0x30003000, c.mapped, c.access);
        m.pilot.host.globalCameraBlock = 0x30003000;
        ExternalCameraStep(m);
        EXPECT_EQ(c.writes, host.memory.writes) << std::hex << c.mapped;
        EXPECT_EQ(0, host.memory.faults) << std::hex << c.mapped;
        EXPECT_EQ(0, host.memory.refused) << std::hex << c.mapped;
    }
}

// The view update looks at the host's module list afresh in every frame: a
// GLOBAL.DLL the host loads after the first frame (behind G3D.DLL, already
// found) is picked up at the next. Its step across the millisecond counter's
// wrap is the short interval that passed.
TEST(UpdateViews, RescansTheModuleListAndStepsAcrossTheWrap)
{
    SimHost host;
    Module& m = host.module;
    host.memory.Map(0x47D000, 0x1000);
    const HostAddress g3d = host.memory.Map(0x10000000, 20);
    host.memory.Put<std::uint32_t>(g3d + 4, host.memory.MapString(0x10000100, "G3D.DLL"));
    host.memory.Put<std::uint32_t>(g3d + 12, 0x20000000);
    host.memory.Put<std::uint32_t>(kModuleListHeadAddress, g3d);
    const EyepointContext context = EyepointContextOf(m);

    host.platform.now = 4294967000u;
    UpdateViews(host.platform, context, m.pilot);
    EXPECT_DOUBLE_EQ(4294967.0, m.pilot.frameStep);  // the first update: the whole count
    EXPECT_EQ(0x20000000u, m.pilot.host.g3dBase);
    EXPECT_EQ(0u, m.pilot.host.globalCameraBlock);

    const HostAddress global = host.memory.Map(0x10001000, 20);
    host.memory.Put<std::uint32_t>(global + 4, host.memory.MapString(0x10001100, "GLOBAL.DLL"));
    host.memory.Put<std::uint32_t>(global + 12, 0x30000000);
    host.memory.Put<std::uint32_t>(g3d, global);

    host.platform.now = 200;  // wrapped
    UpdateViews(host.platform, context, m.pilot);
    EXPECT_NEAR(0.496, m.pilot.frameStep, 1e-9);
    EXPECT_EQ(0x30003000u, m.pilot.host.globalCameraBlock);
    EXPECT_EQ(0, host.memory.faults);
}
