// The motion effects flown through the same manoeuvre at different frame
// rates: per update (the default) their feel follows the frame rate; run at
// any frame rate it does not, and at 30 fps both ways agree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CockpitFixture.h"
#include "ports/RandomSource.h"

using namespace orbisight;
using orbisight::test::Cockpit;

namespace {

constexpr std::uint32_t kSpeedToken = 0x340;
constexpr std::uint32_t kBuffetToken = 0x15D;
constexpr std::uint32_t kAirspeedToken = 0x227;
constexpr std::uint32_t kOverspeedToken = 0x44;

constexpr double kRates[] = {15.0, 30.0, 60.0, 144.0};

struct Figures {
    double peak = 0.0;  // largest size of the offset
    double rms = 0.0;   // its root mean square over the flight's time
    double last = 0.0;  // at the end
};

// The classic unseeded generator's first draws, the same at every frame rate.
std::vector<int> Draws(int count)
{
    LinearRandom random;
    std::vector<int> draws(static_cast<std::size_t>(count));
    for (int& d : draws) d = random.Next();
    return draws;
}

// Flies `seconds` at `fps`: before each frame `at` sets the scene for time t,
// after it `offset` reads the effect's offset.
Figures Fly(double fps, bool anyFrameRate, double seconds, const std::function<void(Cockpit&)>& setup,
            const std::function<void(Cockpit&, double)>& at, const std::function<double(const Cockpit&)>& offset)
{
    Cockpit k;
    k.host.random.values = Draws(200000);
    k.c.effects.anyFrameRate = anyFrameRate ? 1 : 0;
    setup(k);
    Figures f;
    const int frames = static_cast<int>(std::lround(seconds * fps));
    double squares = 0.0;
    for (int n = 0; n <= frames; ++n) {
        at(k, n / fps);
        k.Frame(1.0 / fps);
        const double value = offset(k);
        f.peak = std::fmax(f.peak, std::fabs(value));
        squares += value * value / fps;
        f.last = value;
    }
    f.rms = std::sqrt(squares / seconds);
    return f;
}

// A 30 degree roll to the right in half a second, 100 m up; flown for `seconds`.
Figures Roll(double fps, bool anyFrameRate, double seconds)
{
    return Fly(
        fps, anyFrameRate, seconds, [](Cockpit& k) { k.c.effects.latencyRate = 0.6; },
        [](Cockpit& k, double t) { k.scene.SetAircraft(47.0, -122.0, 100.0, 0.0, 90.0, std::fmin(60.0 * t, 30.0)); },
        [](const Cockpit& k) { return k.c.effects.latencyAngles.z; });
}

void Taxi(Cockpit& k)
{
    k.scene.SetGround(100.0, true);
    k.scene.SetAircraft(47.0, -122.0, 100.0, 0.0, 0.0, 0.0);
    k.scene.SetVariable(kSpeedToken, 80.0);  // full strength
    k.c.effects.groundTurbRate = 0.6;
    k.c.effects.spotTurbRate = 0.25;
}

void Buffet(Cockpit& k)
{
    k.scene.SetVariable(kSpeedToken, 200.0);
    k.scene.SetVariable(kBuffetToken, 0.1 * 32768);
    k.c.effects.buffetTurbRate = 0.6;
}

void Overspeed(Cockpit& k)
{
    k.scene.SetVariable(kOverspeedToken, 1.0);
    k.c.effects.overspeedReference = 10.0;
    k.scene.SetVariable(kAirspeedToken, 100.0);
    k.c.effects.overspeedTurbRate = 0.6;
}

void Still(Cockpit&, double) {}

struct Shaking {
    const char* name;
    void (*setup)(Cockpit&);
    double (*offset)(const Cockpit&);
};

const Shaking kShakes[] = {
    {"ground turbulence", Taxi, [](const Cockpit& k) { return k.c.effects.turbulenceAngles.x; }},
    {"spot-view shake", Taxi, [](const Cockpit& k) { return k.c.effects.spotShake.x; }},
    {"buffeting", Buffet, [](const Cockpit& k) { return k.c.effects.turbulenceAngles.x; }},
    {"overspeed shake", Overspeed, [](const Cockpit& k) { return k.c.effects.overspeedAngles.x; }},
};

}  // namespace

// Per update the head's lag in a roll is a leaky sum of the changes: the lower
// the frame rate, the larger. These are the figures the default keeps.
TEST(FrameRate, HeadLatencyPerUpdateFollowsTheFrameRate)
{
    struct Case { double fps; double peak; double halfSecondLater; };
    const Case cases[] = {
        {15.0, 12.52, 5.96},
        {30.0, 9.53, 1.96},
        {60.0, 5.75, 0.24},
        {144.0, 2.50, 0.0},
    };
    for (const Case& t : cases) {
        const Figures during = Roll(t.fps, false, 0.5 + 1.0 / t.fps);
        const Figures after = Roll(t.fps, false, 1.0);
        EXPECT_NEAR(t.peak, during.peak, 0.01) << t.fps << " fps";
        EXPECT_NEAR(t.halfSecondLater, std::fabs(after.last), 0.01) << t.fps << " fps";
    }
}

TEST(FrameRate, HeadLatencyAtAnyFrameRateKeepsItsFeel)
{
    const Figures reference = Roll(30.0, false, 1.0);
    for (double fps : kRates) {
        const Figures on = Roll(fps, true, 1.0);
        EXPECT_NEAR(reference.peak, on.peak, 0.1 * reference.peak) << fps << " fps: peak lag";
        // Half a second after the roll 1.96 degrees are left at 30 fps.
        EXPECT_NEAR(std::fabs(reference.last), std::fabs(on.last), 0.1 * std::fabs(reference.last))
            << fps << " fps: what is left";
    }
}

// The shakes draw new goals from timers; per update a timer that ran out
// waits for the next frame, which lengthens the swings at low frame rates.
TEST(FrameRate, ShakesAtAnyFrameRateKeepTheirStrength)
{
    for (const Shaking& s : kShakes) {
        const Figures reference = Fly(30.0, false, 300.0, s.setup, Still, s.offset);
        ASSERT_GT(reference.rms, 0.0) << s.name;
        for (double fps : kRates) {
            const Figures on = Fly(fps, true, 300.0, s.setup, Still, s.offset);
            EXPECT_NEAR(reference.rms, on.rms, 0.1 * reference.rms) << s.name << " at " << fps << " fps";
            EXPECT_NEAR(reference.peak, on.peak, 0.1 * reference.peak) << s.name << " at " << fps << " fps: peak";
        }
    }
}

// At 30 fps the rules of time are the rules per update: every offset, timer
// and draw the same, frame after frame, through a taxi with turns and an
// overspeed.
TEST(FrameRate, AtThirtyFramesASecondBothWaysAgree)
{
    Cockpit off;
    Cockpit on;
    on.c.effects.anyFrameRate = 1;
    for (Cockpit* k : {&off, &on}) {
        k->host.random.values = Draws(20000);
        Taxi(*k);
        Overspeed(*k);
        k->c.effects.buffetTurbRate = 0.6;
        k->c.effects.latencyRate = 0.6;
    }
    for (int n = 0; n < 1800; ++n) {
        const double t = n / 30.0;
        for (Cockpit* k : {&off, &on}) {
            k->scene.SetGround(100.0, n < 900);
            k->scene.SetAircraft(47.0, -122.0, n < 900 ? 100.0 : 400.0, 2.0 * std::sin(t), 10.0 * t, 5.0 * std::cos(t));
            k->Frame(1.0 / 30.0);
        }
        ASSERT_EQ(off.host.random.draws, on.host.random.draws) << "frame " << n;
        const Vector3* pairs[][2] = {
            {&off.c.effects.latencyAngles, &on.c.effects.latencyAngles},
            {&off.c.effects.turbulenceAngles, &on.c.effects.turbulenceAngles},
            {&off.c.effects.overspeedAngles, &on.c.effects.overspeedAngles},
            {&off.c.effects.spotShake, &on.c.effects.spotShake},
        };
        for (const auto& p : pairs) {
            ASSERT_NEAR(p[0]->x, p[1]->x, 1e-9) << "frame " << n;
            ASSERT_NEAR(p[0]->y, p[1]->y, 1e-9) << "frame " << n;
            ASSERT_NEAR(p[0]->z, p[1]->z, 1e-9) << "frame " << n;
        }
    }
}

// A frame of no measured time (two frames within one tick of a coarse clock)
// moves nothing and draws nothing.
TEST(FrameRate, AFrameOfNoTimeChangesNothing)
{
    Cockpit k;
    k.host.random.values = Draws(1000);
    k.c.effects.anyFrameRate = 1;
    Taxi(k);
    k.c.effects.latencyRate = 0.6;
    for (int n = 0; n < 20; ++n) k.Frame(1.0 / 60.0);
    const EffectsState before = k.c.effects;
    const int draws = k.host.random.draws;
    k.Frame(0.0);
    EXPECT_EQ(draws, k.host.random.draws);
    EXPECT_EQ(before.turbulenceAngles.x, k.c.effects.turbulenceAngles.x);
    EXPECT_EQ(before.turbulenceTimer, k.c.effects.turbulenceTimer);
    EXPECT_EQ(before.spotShake.x, k.c.effects.spotShake.x);
    EXPECT_EQ(before.latencyAngles.y, k.c.effects.latencyAngles.y);
}
