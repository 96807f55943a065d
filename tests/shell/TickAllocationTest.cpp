// A frame tick must not touch the heap: the host's frame budget is not ours.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "shell/FrameTick.h"
#include "shell/Lifecycle.h"
#include "simhost/SimScene.h"

namespace {
// Constant-initialized, so an allocation made before main by another static initializer already
// finds a valid counter; atomic because any thread may allocate.
std::atomic<long> g_allocations{0};
}

// Replaces the allocator for the whole test program, so the simulated host's allocations count as
// well as the module's.
void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, which would look like exhaustion, so a zero-size request asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Replaced together with new, whose memory comes from malloc and must go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace orbisight;
using namespace orbisight::sim;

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
    // This list belongs to the simulated host; room for 65536 entries, about 109 for each of the
    // 600 ticks, keeps its growth out of the count.
    host.services.tokensRead.reserve(1 << 16);
    host.platform.now = 10000;
    // Warm-up: what is taken once in these ticks falls before the count begins.
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    const long before = g_allocations.load();
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        // Tick 5 flips the top bit of button 5 on controller 1, and tick 133 flips it back.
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
            // Periods of 7, 11 and 5 ticks keep the last three arguments changing out of step; i
            // restarts at 0 in each run while the clock goes on.
            scene.SetAircraft(47.0, -122.0, 100.0, (i % 7) * 0.5, 10.0 + (i % 11), (i % 5) - 2.0);
            scene.SetBodyVelocity(0, 0, 60.0 + i % 40);
            FrameTick(host.module);
        }
    };
    host.platform.now = 10000;
    run(300);
    const long before = g_allocations.load();
    run(300);
    host.module.pilot.PilotHeadRight = 1;
    run(100);
    host.module.pilot.PilotHeadRight = 0;
    scene.SetViewKind(4);
    run(300);
    EXPECT_EQ(before, g_allocations.load());
    // Without these two checks, ticks that skipped the spot view or the head latency would still
    // pass the count.
    EXPECT_EQ(4, host.module.pilot.viewKind);
    EXPECT_NE(0.0, host.module.pilot.latencyAngles.y);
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
    // Queued before the count starts, so the sender's own allocations stay out of it; the 300
    // counted ticks must then take ten datagrams each on average.
    for (int i = 0; i < 3000; ++i) host.trackerDatagrams.SendPose({0, 0, 0, i * 0.01, 0, 0});
    const long before = g_allocations.load();
    for (int i = 0; i < 300; ++i) {
        host.platform.now += 33;
        FrameTick(host.module);
    }
    EXPECT_EQ(before, g_allocations.load());
    EXPECT_EQ(3000u, host.module.headTracker.accepted);
}
