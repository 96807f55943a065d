// A frame tick must not touch the heap: the host's frame budget is not ours.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "shell/FrameTick.h"
#include "shell/Lifecycle.h"
#include "simhost/SimScene.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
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
        FrameTick(host.module);
    }
    EXPECT_EQ(before, g_allocations.load());
}
