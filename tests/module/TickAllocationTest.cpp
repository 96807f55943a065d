// A frame tick must not touch the heap: the host's frame budget is not ours.
// The count comes from the allocator itself (tests/support), so no way to the
// heap can slip by it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#ifndef _WIN32
#include <malloc.h>
#endif

#include "cameras/Padlock.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"
#include "simhost/SimScenery.h"
#include "simhost/SimTraffic.h"
#include "tests/support/AllocationCounter.h"

using namespace orbisight;
using namespace orbisight::sim;
using alloc_count::Allocations;

namespace {

// Returns null on failure on both platforms. The two calls take size and alignment in opposite
// orders, and a block from here has to go back through FreeAligned, since free cannot take one
// from _aligned_malloc.
void* AlignedBlock(std::size_t alignment, std::size_t size)
{
#ifdef _WIN32
    return _aligned_malloc(size, alignment);
#else
    void* p = nullptr;
    // posix_memalign reports failure through its return value and not through p, so that value
    // decides whether p may be used.
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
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

// The counter sees each way to the heap, or a tick's allocation could slip by it.
TEST(FrameTickAllocations, EveryAllocationPathIsCounted)
{
    // 64 is more than the alignment plain operator new promises on common platforms, so new Wide
    // goes through the separate overloads that take an alignment.
    struct alignas(64) Wide {
        char bytes[64];
    };
    // Each way to allocate is paired with the release that matches it. Both are plain function
    // pointers, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* name;
        void* (*allocate)();
        void (*release)(void*);
    };
    static const Case kCases[] = {
        {"malloc", [] { return std::malloc(8); }, std::free},
        {"calloc", [] { return std::calloc(2, 8); }, std::free},
        {"realloc", [] { return std::realloc(nullptr, 8); }, std::free},
        {"strdup", [] { return static_cast<void*>(strdup("text")); }, std::free},
        {"aligned", [] { return AlignedBlock(64, 100); }, FreeAligned},
#ifndef _WIN32
        {"strndup", [] { return static_cast<void*>(strndup("text", 2)); }, std::free},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }, std::free},
        {"memalign", [] { return memalign(64, 100); }, std::free},
        {"fopen", [] { return static_cast<void*>(std::fopen("/dev/null", "r")); },
         [](void* f) { std::fclose(static_cast<std::FILE*>(f)); }},
#endif
        {"new", [] { return static_cast<void*>(new int(1)); }, [](void* p) { delete static_cast<int*>(p); }},
        {"new[]", [] { return static_cast<void*>(new int[3]); }, [](void* p) { delete[] static_cast<int*>(p); }},
        {"new nothrow", [] { return static_cast<void*>(new (std::nothrow) int(1)); },
         [](void* p) { delete static_cast<int*>(p); }},
        {"new[] nothrow", [] { return static_cast<void*>(new (std::nothrow) int[3]); },
         [](void* p) { delete[] static_cast<int*>(p); }},
        {"new aligned", [] { return static_cast<void*>(new Wide); }, [](void* p) { delete static_cast<Wide*>(p); }},
        {"new[] aligned", [] { return static_cast<void*>(new Wide[2]); },
         [](void* p) { delete[] static_cast<Wide*>(p); }},
        {"new aligned nothrow", [] { return static_cast<void*>(new (std::nothrow) Wide); },
         [](void* p) { delete static_cast<Wide*>(p); }},
        {"string", [] { return static_cast<void*>(new std::string(100, 'x')); },
         [](void* p) { delete static_cast<std::string*>(p); }},
    };
    for (const Case& c : kCases) {
        const long before = Allocations();
        // volatile keeps the pointer in real use: a compiler may otherwise drop an allocation
        // whose result is only released again, and the count would not move.
        void* volatile p = c.allocate();
        // At least one more, not exactly one: the string case takes the object and then a buffer
        // for its 100 characters.
        EXPECT_LT(before, Allocations()) << c.name;
        EXPECT_NE(nullptr, p) << c.name;
        c.release(p);
    }
}

namespace {

// One feature of the frame's path, run long enough to settle, then counted.
struct FeatureRun {
    // Must stay the first member. Members are built in order of declaration, and scene, m, s and p
    // all refer to this host; the town and the container are destroyed before it.
    SimHost host;
    SimScene scene{host};
    std::unique_ptr<SimScenery> town;
    std::unique_ptr<SimContainer> container;
    // Built with the run, because building a vector in the frame callback would itself be counted.
    std::vector<std::uint8_t> pose = SimDatagrams::PoseBytes({1, 2, 3, 10, 5, 1});
    Module& m = host.module;
    Settings& s = host.module.settings;
    PilotController& p = host.module.pilot;
};

// prepare runs once after StartModule, frame runs before each of the 300 counted ticks with i from
// 0 to 299, and check runs when the counting is over, so it may use the heap.
struct FeatureCase {
    const char* name;
    void (*prepare)(FeatureRun&);       // before the warm-up, heap allowed
    void (*frame)(FeatureRun&, int i);  // before each counted tick: no heap
    void (*check)(FeatureRun&);         // the feature really ran
};

// The test calls frame without looking for null, so a feature with nothing to change each frame
// still needs a function.
void NoFrameWork(FeatureRun&, int) {}

const FeatureCase kFeatures[] = {
    {"cockpit with four controllers",
     [](FeatureRun& r) {
         r.host.joysticks.Attach(4);  // read every tick, their buttons changing
         r.s.ViewTurbSoundOn = r.s.GroundTurbSoundOn = 1;
         r.scene.SetBodyVelocity(0, 0, 60);
         r.host.services.values[0x157] = 12.0;
     },
     [](FeatureRun& r, int i) { r.host.joysticks[i % 4].buttons[i % 128] ^= 0x80; },
     [](FeatureRun& r) { EXPECT_EQ(kViewKindVirtualCockpit, r.scene.ViewKind()); }},

    {"eyepoint effects, then the mouse-driven spot view",
     [](FeatureRun& r) {
         r.s.ViewTurbOn = r.s.GroundTurbOn = r.s.BuffetTurbOn = 1;
         r.s.UseMouseInSpot = 1;
         r.scene.SetGround(100.0, true);
         r.scene.SetVariable(0x340, 40.0);
         r.scene.SetVariable(0x44, 1.0);
     },
     [](FeatureRun& r, int i) {
         // The periods 7, 11 and 5 come together again only after 385 frames, so no combination of
         // the three values repeats within the 300 counted ones.
         r.scene.SetAircraft(47.0, -122.0, 100.0, (i % 7) * 0.5, 10.0 + (i % 11), (i % 5) - 2.0);
         r.scene.SetBodyVelocity(0, 0, 60.0 + i % 40);
         r.p.held.PilotHeadRight = i >= 100 && i < 200 ? 1 : 0;
         if (i == 200) r.scene.SetViewKind(kViewKindSpot);
     },
     [](FeatureRun& r) {
         EXPECT_EQ(kViewKindSpot, r.p.viewKind);
         EXPECT_NE(0.0, r.p.effects.latencyAngles.y);
     }},

    {"approach camera through its transition height",
     [](FeatureRun& r) {
         // The approach camera alone is switched on; above its transition height it runs the
         // fly-by even so.
         r.s.FlyByActive = 0;
         r.s.ApproachActive = 1;
         r.scene.SetViewKind(kViewKindOther3d);
         // With the ground at 0 the altitude set each frame is also the height above it: 600 at
         // frame 0, falling by 2 a frame to 2 at frame 299.
         r.scene.SetGround(0.0, false);
         r.scene.SetBodyVelocity(0, -10, 200);
     },
     [](FeatureRun& r, int i) { r.scene.SetAircraft(47.0 + i * 1e-5, -122.0, 600.0 - 2.0 * i, 0.0, 0.0, 0.0); },
     [](FeatureRun& r) { EXPECT_NE(0.0, r.m.approach.ApproachPoint.latitude); }},

    {"travelling fly-by",
     [](FeatureRun& r) {
         r.s.FlyByActive = 1;
         r.s.FlyByTravelling = 1;
         r.scene.SetViewKind(kViewKindOther3d);
         r.scene.SetGround(0.0, false);
         r.scene.SetBodyVelocity(0, 0, 200);
     },
     [](FeatureRun& r, int i) { r.scene.SetAircraft(47.0 + i * 1e-5, -122.0, 300.0, 0.0, 0.0, 0.0); },
     [](FeatureRun& r) { EXPECT_NE(0.0, r.m.flyBy.placement.latitude); }},

    {"tower mode",
     [](FeatureRun& r) {
         r.scene.SetGround(100.0, true);
         r.scene.SetAircraft(47.0, -122.0, 100.0, 0.0, 30.0, 0.0);
     },
     [](FeatureRun& r, int i) {
         // Done in the first counted frame and not in prepare, so that the change of mode is
         // counted too.
         if (i == 0) ToggleTowerMode(r.s, r.p.tower, r.host.services);
     },
     [](FeatureRun& r) { EXPECT_NE(0, r.p.tower.towerMode); }},

    {"sound playback",
     [](FeatureRun& r) {
         r.host.LoadSounds();
         r.s.SoundOn = 1;
         r.s.ViewTurbOn = r.s.GroundTurbOn = 1;
         r.s.ViewTurbSoundOn = r.s.GroundTurbSoundOn = 1;
         r.scene.SetGround(100.0, true);
         r.scene.SetBodyVelocity(0, 0, 60);
         r.scene.SetVariable(0x157, 0.0);
         r.scene.SetVariable(0x15F, 0.0);
     },
     [](FeatureRun& r, int i) {
         // Taxiing in the cockpit (ground noise, screeches), then outside in the wind.
         r.scene.SetViewKind(i < 150 ? kViewKindVirtualCockpit : kViewKindSpot);
         r.scene.SetVariable(0x157, i < 150 ? 0.0 : 12.0);
         // A pulse of one frame in twenty, back to zero in between: frames 0, 20, up to 280 give
         // 15 separate rises, 8 of them in the cockpit half.
         r.scene.SetVariable(0x15F, i % 20 == 0 ? 1500.0 : 0.0);
         r.host.sound.FinishOncePlays();
     },
     [](FeatureRun& r) { EXPECT_LT(0, r.host.sound.PlayingCount()); }},

    {"head tracker listening",
     [](FeatureRun& r) { r.s.HeadTrackerOn = 1; }, NoFrameWork,
     [](FeatureRun& r) { EXPECT_NE(0, r.m.headTracker.listening); }},

    {"head tracker receiving",
     [](FeatureRun& r) { r.s.HeadTrackerOn = 1; },
     [](FeatureRun& r, int i) {
         // A burst of 500 in every fiftieth frame and 8 in the others, 5352 in all. Sending
         // happens between the two counts, so it must not allocate either.
         for (int k = 0; k < (i % 50 == 0 ? 500 : 8); ++k) r.host.trackerDatagrams.Send(r.pose);
     },
     [](FeatureRun& r) { EXPECT_LT(0u, r.m.headTracker.accepted); }},

    {"walking pilot through a town",
     [](FeatureRun& r) {
         r.town = std::make_unique<SimScenery>(r.host.memory, 64);
         r.town->AddTown(47.0, -122.0, 100.0, 64, 60.0);
     },
     [](FeatureRun& r, int i) {
         // Off for the last ten frames, so leaving this view is counted as well and the check sees
         // the state after it.
         r.s.ExternalViewActive = i < 290 ? 1 : 0;
         r.p.held.PilotForward = i < 150 ? 1 : 0;
         r.p.held.PilotBackward = i >= 150 ? 1 : 0;
     },
     [](FeatureRun& r) { EXPECT_EQ(kViewKindVirtualCockpit, r.scene.ViewKind()); }},

    {"traffic over a full container, locked, then the padlock",
     [](FeatureRun& r) {
         r.container = std::make_unique<SimContainer>(r.host);
         std::vector<SimAircraft> aircraft;
         for (int i = 0; i < 600; ++i) {
             // A grid of 50 latitudes by 12 longitudes: i = 123 gives 47.023 and, by integer
             // division, -121.998. These positions are in radians, while the scene's SetAircraft
             // below takes degrees.
             aircraft.push_back({"AI " + std::to_string(i), (47.0 + 0.001 * (i % 50)) * kDegreesToRadians,
                                 (-122.0 + 0.001 * (i / 50)) * kDegreesToRadians, 5000.0});
         }
         r.container->SetAircraft(aircraft);
         r.s.TrafficViewActive = 1;
         r.scene.SetAircraft(47.0, -122.0, 1000.0, 0.0, 30.0, 0.0);
         r.scene.SetGround(100.0, false);
         r.scene.SetBodyVelocity(0, 0, 200);
     },
     [](FeatureRun& r, int i) {
         if (i == 0) r.m.traffic.TrafficIndex = 3;
         // Locked for frames 0 to 199, neither for 200 to 249, then the padlock from 250, so
         // letting go and taking up are both counted.
         r.s.TrafficLockActive = i < 200 ? 1 : 0;
         r.s.LookAtViewActive = i >= 250 ? 1 : 0;
     },
     [](FeatureRun& r) {
         // Reaching the capacity exactly shows that the 600 aircraft filled the target list.
         EXPECT_EQ(kTrafficCapacity, r.m.traffic.targetCount);
         EXPECT_STRNE("", r.m.traffic.LockedTrafficName);
     }},
};

}  // namespace

TEST(FrameTickAllocations, NoFeatureOfTheFramePathTakesMemory)
{
    for (const FeatureCase& c : kFeatures) {
        SCOPED_TRACE(c.name);
        // A new host and module for each feature, so that nothing one case set or warmed up helps
        // the next.
        auto run = std::make_unique<FeatureRun>();
        FeatureRun& r = *run;
        // The double's records grow during the ticks, and a vector growing there would be counted
        // against the module. This leaves room for 131072 entries, about 218 for each of the 600
        // ticks.
        r.host.services.tokensRead.reserve(1 << 17);
        r.host.services.keyEvents.reserve(64);  // the double's record of key events
        StartModule(r.m);
        // Set after StartModule, which brings the settings back from the registry, and before
        // prepare, so a feature can still change it.
        r.s.InternalViewActive = 1;
        c.prepare(r);
        r.host.platform.now = 10000;
        // These ticks run without the frame callback: whatever that callback sets off for the
        // first time falls into the counted part.
        for (int i = 0; i < 300; ++i) {  // past the warm-up and the start of the sounds
            r.host.platform.now += 33;
            FrameTick(r.m);
        }
        // Taken after all preparation; from here to the second reading, the callbacks and the
        // doubles count as much as the tick does.
        const long before = Allocations();
        for (int i = 0; i < 300; ++i) {
            c.frame(r, i);
            r.host.platform.now += 33;
            FrameTick(r.m);
        }
        EXPECT_EQ(before, Allocations());
        // A feature that never ran would also show no allocations, so the equal counts mean
        // something only together with this.
        c.check(r);
    }
}
