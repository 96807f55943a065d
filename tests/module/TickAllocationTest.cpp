// A frame tick must not touch the heap: the host's frame budget is not ours.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"
#include "simhost/SimTraffic.h"

namespace {
std::atomic<long> g_allocations{0};

void* Counted(void* p)
{
    ++g_allocations;
    return p;
}

void* AlignedBlock(std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t>(alignment);
#ifdef _WIN32
    return _aligned_malloc(size == 0 ? 1 : size, a);
#else
    return std::aligned_alloc(a, (size + a - 1) / a * a + (size == 0 ? a : 0));
#endif
}

void FreeAligned(void* p)
{
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}
}  // namespace

// Every way to the heap is counted: the C allocation functions (the link wraps
// them), and each form of operator new.
extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
void* __wrap_malloc(std::size_t size) { return Counted(__real_malloc(size)); }
void* __wrap_calloc(std::size_t count, std::size_t size) { return Counted(__real_calloc(count, size)); }
void* __wrap_realloc(void* p, std::size_t size) { return Counted(__real_realloc(p, size)); }
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = __real_malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(__real_malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    ++g_allocations;
    if (void* p = AlignedBlock(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Counted(AlignedBlock(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return Counted(AlignedBlock(size, alignment));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { FreeAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(p); }

using namespace orbisight;
using namespace orbisight::sim;

// The counter sees each path, or a tick's allocation could slip by it.
TEST(FrameTickAllocations, EveryAllocationPathIsCounted)
{
    struct alignas(64) Wide {
        char bytes[64];
    };
    const long before = g_allocations.load();
    void* volatile a = std::malloc(8);
    void* volatile b = std::calloc(2, 8);
    void* volatile c = std::realloc(nullptr, 8);
    int* volatile d = new (std::nothrow) int(1);
    Wide* volatile e = new Wide;
    int* volatile f = new int[3];
    EXPECT_EQ(before + 6, g_allocations.load());
    std::free(a);
    std::free(b);
    std::free(c);
    delete d;
    delete e;
    delete[] f;
}

TEST(FrameTickAllocations, NoHeapAllocationPerTick)
{
    SimHost host;
    SimScene scene(host);
    host.joysticks.Attach(4);  // four controllers read every tick, their buttons changing
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    host.module.settings.ViewTurbSoundOn = 1;
    host.module.settings.GroundTurbSoundOn = 1;
    scene.SetBodyVelocity(0, 0, 60);
    host.services.values[0x157] = 12.0;
    host.services.tokensRead.reserve(1 << 16);
    host.platform.now = 10000;
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        host.joysticks[i % 4].buttons[i % 128] ^= 0x80;
        FrameTick(host.module);
    }
    EXPECT_EQ(before, g_allocations.load());
}

// The same with every eyepoint effect at work: taxiing (ground turbulence and
// the spot shake), a turning aircraft (head latency), overspeed, a held pilot
// key, then the mouse-driven spot view.
TEST(FrameTickAllocations, NoHeapAllocationWithTheEyepointEffects)
{
    SimHost host;
    SimScene scene(host);
    StartModule(host.module);
    Settings& s = host.module.settings;
    s.InternalViewActive = 1;
    s.ViewTurbOn = s.GroundTurbOn = s.BuffetTurbOn = 1;
    s.UseMouseInSpot = 1;
    scene.SetGround(100.0, true);
    scene.SetVariable(0x340, 40.0);
    scene.SetVariable(0x44, 1.0);
    host.services.tokensRead.reserve(1 << 17);
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            host.platform.now += 33;
            scene.SetAircraft(47.0, -122.0, 100.0, (i % 7) * 0.5, 10.0 + (i % 11), (i % 5) - 2.0);
            scene.SetBodyVelocity(0, 0, 60.0 + i % 40);
            FrameTick(host.module);
        }
    };
    host.platform.now = 10000;
    run(300);
    const long before = g_allocations.load();
    run(300);
    host.module.pilot.held.PilotHeadRight = 1;
    run(100);
    host.module.pilot.held.PilotHeadRight = 0;
    scene.SetViewKind(4);
    run(300);
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_EQ(4, host.module.pilot.viewKind);
    EXPECT_NE(0.0, host.module.pilot.effects.latencyAngles.y);
}

// The head tracker's datagrams are taken into the module's own buffer.
TEST(FrameTickAllocations, NoHeapAllocationWithTheHeadTrackerReceiving)
{
    SimHost host;
    SimScene scene(host);
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    host.module.settings.HeadTrackerOn = 1;
    host.services.tokensRead.reserve(1 << 16);
    host.platform.now = 10000;
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    ASSERT_TRUE(host.trackerDatagrams.listening);
    for (int i = 0; i < 3000; ++i) host.trackerDatagrams.SendPose({0, 0, 0, i * 0.01, 0, 0});
    const long before = g_allocations.load();
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_EQ(3000u, host.module.headTracker.accepted);
}

// The walking pilot over scenery: stepping out, walking to and fro through a
// town of objects (the probe under it every frame), stepping back in.
TEST(FrameTickAllocations, NoHeapAllocationWhileWalking)
{
    SimHost host;
    SimScene scene(host);
    SimScenery town(host.memory, 64);
    town.AddTown(47.0, -122.0, 100.0, 64, 60.0);
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    host.services.tokensRead.reserve(1 << 16);
    PilotController& p = host.module.pilot;
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            host.platform.now += 33;
            FrameTick(host.module);
        }
    };
    host.platform.now = 10000;
    run(300);  // past the warm-up and the start of the sounds
    const long before = g_allocations.load();
    host.module.settings.ExternalViewActive = 1;
    p.held.PilotForward = 1;
    run(300);
    p.held.PilotForward = 0;
    p.held.PilotBackward = 1;
    run(300);
    EXPECT_EQ(kViewKindWalking, scene.ViewKind());
    host.module.settings.ExternalViewActive = 0;
    run(10);
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_EQ(kViewKindVirtualCockpit, scene.ViewKind());
}

// Traffic tracking over a full container (512 aircraft, more than the list
// holds) with the lock by name, the fly-by and the padlock's toggle in turn.
TEST(FrameTickAllocations, NoHeapAllocationTrackingTraffic)
{
    SimHost host;
    SimScene scene(host);
    SimContainer container(host);
    std::vector<SimAircraft> aircraft;
    for (int i = 0; i < 600; ++i) {
        aircraft.push_back({"AI " + std::to_string(i), (47.0 + 0.001 * (i % 50)) * kDegreesToRadians,
                            (-122.0 + 0.001 * (i / 50)) * kDegreesToRadians, 5000.0});
    }
    container.SetAircraft(aircraft);
    StartModule(host.module);
    Settings& s = host.module.settings;
    s.InternalViewActive = 1;
    s.TrafficViewActive = 1;
    scene.SetAircraft(47.0, -122.0, 1000.0, 0.0, 30.0, 0.0);
    scene.SetGround(100.0, false);
    scene.SetBodyVelocity(0, 0, 200);
    host.services.tokensRead.reserve(1 << 16);
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            host.platform.now += 33;
            FrameTick(host.module);
        }
    };
    host.platform.now = 10000;
    run(300);
    const long before = g_allocations.load();
    host.module.traffic.TrafficIndex = 3;
    s.TrafficLockActive = 1;
    run(100);
    s.TrafficLockActive = 0;
    s.LookAtViewActive = 1;
    run(50);
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_EQ(kTrafficCapacity, host.module.traffic.targetCount);
    EXPECT_STRNE("", host.module.traffic.LockedTrafficName);
}
