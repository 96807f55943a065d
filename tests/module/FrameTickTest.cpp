/*
 * Checks what the per-frame tick does with time, host variables, settings, cameras and sounds,
 * using a simulated host instead of a real simulator. The usual path is to put variable values in
 * the fake services, move the fake clock, run a tick and look at the module's flight state, pilot
 * controller, sound slots or camera output. The tick does its full work only after some run time
 * has built up, so most tests warm up first. Sound rules also need the internal view on. State
 * carries over between ticks, so the order of cases inside a test often matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "module/FrameTick.h"
#include "module/MenuActions.h"
#include "simhost/SimHost.h"
#include "simhost/SimScene.h"
#include "ui/Menu.h"

using namespace orbisight;
using orbisight::sim::RecordingSoundDevice;
using orbisight::sim::SimHost;
using orbisight::sim::SimScene;

namespace {

// A module past start-up with every sound slot playable, so that the tick's
// sound decisions show in the slots' state.
struct TickFixture : ::testing::Test {
    // Declared before the reference below, because members are initialised in declaration order
    // and m refers to a part of host.
    SimHost host;
    Module& m = host.module;

    // The test framework builds a new fixture for each test, so run time, settings and slot states
    // start afresh here.
    TickFixture()
    {
        SetDefaultSettings(m.settings);
        host.LoadSounds();
    }
    void TickAt(std::uint32_t ms)
    {
        // The tick takes its interval from this clock, so the argument is an absolute time in
        // milliseconds and not a step. It may go backwards, which is how the wrap of the counter
        // is tested.
        host.platform.now = ms;
        FrameTick(m);
    }
    // Past both warm-up gates.
    void WarmUp()
    {
        host.platform.now = 100000;
        // One-second steps are the longest the tick counts, so seven of them, from 101000 to
        // 107000, bring the run time to 7. Fewer but longer steps would not get there.
        for (int i = 0; i < 7; ++i) TickAt(host.platform.now + 1000);
        // A failed ASSERT in a helper leaves only the helper; the test that called it still runs
        // on.
        ASSERT_GT(m.tick.runTime, 5.0);
    }
    // Sound rules only run in frames with the internal view on.
    // A frame, with the device playing a frame's worth of every buffer first.
    void SoundFrame()
    {
        // Switched on again in every call, so a test that wants the view off has to use TickAt for
        // that frame.
        m.settings.InternalViewActive = 1;
        host.sound.AdvanceAll(1024);
        TickAt(host.platform.now + 33);
    }
    // Refers to the live slot, so each call shows the state after the latest frame.
    const SoundEffect& Slot(int slot) { return m.sound.soundEffects[slot]; }
    // The value stays in force for later ticks until it is set again; cases that run one after
    // another build on this.
    void Set(std::uint32_t token, double value) { host.services.values[token] = value; }
};

}  // namespace

TEST_F(TickFixture, TimingAndWarmUp)
{
    TickAt(123456);  // first tick: the whole count, limited to one second
    EXPECT_FLOAT_EQ(1.0f, m.flight.frameInterval);
    EXPECT_DOUBLE_EQ(1.0, m.tick.runTime);
    // During the warm-up the tick counts time but reads no host variables.
    EXPECT_TRUE(host.services.tokensRead.empty());

    TickAt(123456 + 3000);  // a paused host counts as one second
    EXPECT_FLOAT_EQ(1.0f, m.flight.frameInterval);
    // Three seconds passed on the clock but only one was counted, so the run time is 2 and not 4.
    EXPECT_DOUBLE_EQ(2.0, m.tick.runTime);
    // At two seconds the tick does its full work.
    EXPECT_EQ(15u, host.services.tokensRead.size());

    TickAt(123456 + 3000 + 250);
    EXPECT_FLOAT_EQ(0.25f, m.flight.frameInterval);
}

TEST_F(TickFixture, MillisecondCounterWrapGivesAShortInterval)
{
    // Just below 2^32 a float can only step by 256, so 4294967000 is rounded to 4294967040. From
    // there to the wrap is 256 ms, and 200 more gives 456 ms, hence 0.456 below. Plain subtraction
    // without the wrap would give a large negative interval.
    TickAt(4294966000u);
    TickAt(4294967000u);  // kept as 4294967040 in single precision
    const double before = m.tick.runTime;
    TickAt(200);                // wrapped
    EXPECT_NEAR(0.456, m.flight.frameInterval, 1e-6);
    EXPECT_NEAR(before + 0.456, m.tick.runTime, 1e-6);
}

TEST_F(TickFixture, VariablesAreReadInOrderAndConvertedToFlightState)
{
    Set(0x3C, 1);
    Set(0x47, sim::kHostLatitudeUnitsPerDegree * 45.0);
    // A full circle of longitude is 2^48 units, so -90 degrees is -2^46.
    Set(0x48, 16777216.0 * 16777216.0 / 360.0 * -90.0);
    Set(0x49, 1000.0);
    Set(0x56, 90.0);
    Set(0x4D, -5.0);
    Set(0x4F, 10.0);
    Set(0x340, 123.0);
    // Velocities arrive in feet and are kept in metres: -10 / 0.3048 becomes z = -10, and the 1.0
    // for y becomes 0.3048.
    Set(0x227, -10.0 / 0.3048);  // forward (z)
    Set(0x228, 0.0);             // right (x)
    Set(0x229, 1.0);             // up (y)
    // Ground height arrives in 1/256 metre, so this is 100 m. With the aircraft at 1000 m that
    // leaves 900 m above ground, which the flight state holds in feet.
    Set(0x02, 256.0 * 100.0);
    Set(0x157, 6.0);
    Set(0x44, 1.0);
    // The tick divides this variable by 624, so the screech value becomes 2.
    Set(0x15F, 624.0 * 2.0);
    WarmUp();
    const std::vector<std::uint32_t> order = {0x3C, 0x47, 0x48, 0x49, 0x56, 0x4D, 0x4F, 0x340,
                                              0x227, 0x228, 0x229, 0x02, 0x157, 0x44, 0x15F};
    // The list keeps growing with each full tick, so only the first fifteen reads, those of the
    // first full tick, are compared.
    EXPECT_EQ(order, std::vector<std::uint32_t>(host.services.tokensRead.begin(), host.services.tokensRead.begin() + 15));
    const FlightState& f = m.flight;
    EXPECT_NEAR(45.0 * 0.01745329251944, f.position.latitude, 1e-12);
    EXPECT_NEAR(-90.0 * 0.01745329251944, f.position.longitude, 1e-12);
    EXPECT_DOUBLE_EQ(1000.0 * 3.28084, f.position.altitudeFeet);
    EXPECT_DOUBLE_EQ(100.0 * 3.28084, f.groundAltitudeFeet);
    EXPECT_DOUBLE_EQ(900.0 * 3.28084, f.heightAboveGroundFeet);
    EXPECT_NEAR(-10.0, f.velocity.z, 1e-12);
    EXPECT_DOUBLE_EQ(0.3048, f.velocity.y);
    // A velocity of x = 0 and z = -10 points 180 degrees away from the nose, and 90 + 180 = 270.
    EXPECT_NEAR(270.0, f.track, 1e-7);  // moving backwards with heading 90
    EXPECT_DOUBLE_EQ(2.0, f.screechValue);
    EXPECT_EQ(123.0, f.speed);
    EXPECT_EQ(-5.0, f.pitch);
    EXPECT_EQ(10.0, f.bank);
}

TEST_F(TickFixture, TrackStaysInZeroTo360)
{
    struct Case { double heading; double vx; double vz; double track; };
    // The track is the heading plus the angle of the velocity, brought back into range: 350 + 45 =
    // 395 becomes 35, and 0 - 90 becomes 270. Both velocity parts have the same unit, so their
    // scale does not change the angle.
    const Case cases[] = {
        {0, 0, 0, 0},       // standing still: the heading
        {350, 1, 1, 35},    // 45 to the right of a heading of 350
        {0, -1, 0, 270},
        {360, 0, 1, 360},   // 360 itself stays
        {-30, 0, 1, 330},
    };
    WarmUp();
    for (const Case& c : cases) {
        Set(0x56, c.heading);
        Set(0x228, c.vx);
        Set(0x227, c.vz);
        TickAt(host.platform.now + 33);
        EXPECT_NEAR(c.track, m.flight.track, 1e-7) << c.heading << " " << c.vx << " " << c.vz;
    }
}

TEST_F(TickFixture, WalkingPilotEndsAbove30FeetAndWithoutTheInternalView)
{
    WarmUp();
    m.settings.InternalViewActive = 1;
    struct Case { double heightFeet; int keeps; };
    for (const Case c : {Case{30.0, 1}, Case{30.01, 0}}) {
        m.settings.ExternalViewActive = 1;
        // Feet to metres and back can round to slightly more than 30, which would put the first
        // case over the limit. Stepping down to the next smaller double until the product no
        // longer exceeds the wanted height keeps it at the limit or a hair under.
        double metres = c.heightFeet / 3.28084;
        while (metres * 3.28084 > c.heightFeet) metres = std::nextafter(metres, 0.0);
        Set(0x49, metres);
        Set(0x02, 0);
        TickAt(host.platform.now + 33);
        EXPECT_EQ(c.keeps, m.settings.ExternalViewActive) << c.heightFeet;
        EXPECT_EQ(c.keeps, m.pilot.walker.walkingActive) << c.heightFeet;
    }
    m.settings.ExternalViewActive = 1;
    m.settings.InternalViewActive = 0;
    TickAt(host.platform.now + 33);
    EXPECT_EQ(0, m.settings.ExternalViewActive);
}

TEST_F(TickFixture, SettingsAreCopiedIntoThePilotController)
{
    WarmUp();
    m.settings.ViewTurbRate = 1.5;
    m.settings.GroundTurbRate = 0.7;
    m.settings.BuffetTurbRate = 0.8;
    m.settings.SpotTurbRate = 0.3;
    m.settings.RunningSpeed = 0;
    m.settings.UseMouseInSpot = 1;
    m.settings.EnableWheelZoom = 0;
    SoundFrame();
    const PilotController& p = m.pilot;
    EXPECT_EQ(1.5, p.effects.latencyRate);
    EXPECT_EQ(0.7, p.effects.groundTurbRate);
    // The overspeed rate has no setting of its own; it takes the ground rate, and drops to zero
    // with it further down.
    EXPECT_EQ(0.7, p.effects.overspeedTurbRate);
    EXPECT_EQ(0.8, p.effects.buffetTurbRate);
    EXPECT_EQ(0.3, p.effects.spotTurbRate);
    EXPECT_EQ(0.0, p.walker.walkSpeed);
    EXPECT_EQ(1, p.mouse.useMouseInSpot);
    EXPECT_EQ(0, p.mouse.wheelZoomEnabled);

    m.settings.ViewTurbOn = 0;
    m.settings.GroundTurbOn = 0;
    m.settings.BuffetTurbOn = 0;
    SoundFrame();
    EXPECT_EQ(0.0, p.effects.latencyRate);
    EXPECT_EQ(0.0, p.effects.groundTurbRate);
    EXPECT_EQ(0.0, p.effects.overspeedTurbRate);
    EXPECT_EQ(0.0, p.effects.buffetTurbRate);
    EXPECT_EQ(0.0, p.effects.spotTurbRate);
}

TEST_F(TickFixture, WindSoundsOutsideTheCockpit)
{
    WarmUp();
    struct Case { double wind; int light; double lightLevel; int strong; };
    // Light wind loops from 4 up to but not including 10, at a tenth of the wind speed: 4.0 gives
    // 0.4. From 10 on the strong sound takes over at full level. The 0.999 in the last two rows is
    // what the 9.99 row left in the stopped slot, so the rows depend on their order.
    const Case cases[] = {
        {3.99, 0, 1.0, 0},
        {4.0, 2, 0.4, 0},
        {9.99, 2, 0.999, 0},
        {10.0, 0, 0.999, 2},
        {25.0, 0, 0.999, 2},
    };
    for (const Case& c : cases) {
        Set(0x157, c.wind);
        SoundFrame();
        EXPECT_EQ(c.light, Slot(kSoundWind4to9).state) << c.wind;
        EXPECT_NEAR(c.lightLevel, Slot(kSoundWind4to9).level, 1e-12) << c.wind;
        EXPECT_EQ(c.strong, Slot(kSoundWind10toX).state) << c.wind;
    }
    EXPECT_EQ(1.0, Slot(kSoundWind10toX).level);
}

TEST_F(TickFixture, GroundNoiseLevelFollowsTheSpeed)
{
    WarmUp();
    m.settings.GroundTurbSoundOn = 1;
    m.pilot.viewKind = 2;  // the eyepoint keeps this while it runs
    Set(0x3C, 1);
    struct Case { double speed; int state; double level; };
    // The level rises in a line from 5 to 18 and stays at 1 above that: (11.5 - 5) / 13 = 0.5. At
    // exactly 5 the loop does not start and the slot keeps its initial level of 1.
    for (const Case c : {Case{5.0, 0, 1.0}, Case{11.5, 2, 0.5}, Case{18.0, 2, 1.0}, Case{30.0, 2, 1.0}}) {
        Set(0x227, c.speed / 0.3048);
        SoundFrame();
        EXPECT_EQ(c.state, Slot(kSoundGroundNoise).state) << c.speed;
        EXPECT_NEAR(c.level, Slot(kSoundGroundNoise).level, 1e-12) << c.speed;
    }
}

TEST_F(TickFixture, ScreechAndTurbulenceDrawOneOfTwo)
{
    WarmUp();
    m.settings.ViewTurbSoundOn = 1;
    m.pilot.viewKind = 2;
    struct Case { double screech; int draw; int slot; };
    // Values from 0 to 1.8 are silent, both ends included. Outside them one random number is
    // drawn, and here the odd 3 picks the first sound and the even 4 the second. A draw of -1
    // marks rows where no number may be drawn.
    const Case cases[] = {
        {0.0, -1, -1},
        {1.8, -1, -1},
        {-0.01, 3, kSoundScreech1},
        {1.81, 4, kSoundScreech2},
    };
    for (const Case& c : cases) {
        // A once-played sound from the row before could still be marked as playing, so both slots
        // are cleared first.
        for (int s : {kSoundScreech1, kSoundScreech2}) m.sound.soundEffects[s].state = 0;
        host.random.values = {c.draw};
        host.random.index = 0;
        host.random.draws = 0;
        Set(0x15F, c.screech * 624.0);
        SoundFrame();
        EXPECT_EQ(c.draw < 0 ? 0 : 1, host.random.draws) << c.screech;
        for (int s : {kSoundScreech1, kSoundScreech2}) {
            EXPECT_EQ(s == c.slot ? 1 : 0, Slot(s).state) << c.screech << " slot " << s;
        }
    }
}

TEST_F(TickFixture, TurbulenceFiresOnFastAttitudeChangesEvenWithAZeroStep)
{
    WarmUp();
    m.settings.ViewTurbSoundOn = 1;
    m.pilot.viewKind = 2;
    host.random.values = {1};
    // The view update of the frame resets frameStep; the eyepoint work leaves
    // attitudeChange and frameStep for the sound rules. Without it they stay as set.
    m.pilot.effects.attitudeChange = {0.0, 0.5, 0.0};
    m.settings.InternalViewActive = 1;
    host.platform.now += 33;
    // The frame step is the clock minus this time, both in seconds. With a step of 0 the rate 0.5
    // / 0 is infinite and so passes any finite limit.
    m.pilot.updateTime = host.platform.now / 1000.0;  // a frame step of 0
    FrameTick(m);
    EXPECT_EQ(0.0, m.pilot.frameStep);
    EXPECT_EQ(1, Slot(kSoundTurbulence1).state);

    m.sound.soundEffects[kSoundTurbulence1].state = 0;
    m.pilot.effects.attitudeChange = {0.0, 0.0, 0.0};
    SoundFrame();
    EXPECT_EQ(0, Slot(kSoundTurbulence1).state);  // 0 / 0 is no change
}

TEST_F(TickFixture, LoopsStopWithTheInternalViewOffButCamerasStillRun)
{
    WarmUp();
    Set(0x157, 12.0);
    m.settings.ExternalViewActive = 1;
    m.pilot.held.PilotForward = 1;
    SoundFrame();
    EXPECT_EQ(2, Slot(kSoundWind10toX).state);
    EXPECT_EQ(2, Slot(kSoundWalk).state);
    PlaySoundEffect(m.sound, m.settings.SoundOn, kSoundScreech1, 0);

    m.settings.InternalViewActive = 0;
    m.pilot.host.globalCameraBlock = 0x30003000;
    // TickAt and not SoundFrame, which would switch the internal view back on.
    TickAt(host.platform.now + 33);
    EXPECT_EQ(0, Slot(kSoundWind10toX).state);
    EXPECT_EQ(0, Slot(kSoundWalk).state);
    EXPECT_EQ(1, Slot(kSoundScreech1).state);  // once-plays finish on their own
    EXPECT_EQ(0x30003000u + 0xD50, m.output.cameraLocationAddresses.latitudeFraction);
}

TEST_F(TickFixture, LoopsStartOncePerEpisodeAndStopAtTheirBoundaries)
{
    WarmUp();
    m.pilot.viewKind = 2;
    m.pilot.effects.overspeedReference = 100.0;  // the eyepoint's value; it does not run here
    struct Step { const char* name; int slot; std::function<void()> set; bool on; };
    // Each step changes only what it names and inherits the rest from the steps before, so they
    // cannot be reordered freely. With the reference at 100, a speed of 120 is still silent and
    // 120.1 starts the noise.
    const Step steps[] = {
        {"stress at 0.1", kSoundStress, [&] { Set(0x3C, 0); m.pilot.effects.buffetFactor = 0.1; }, false},
        {"stress above 0.1", kSoundStress, [&] { m.pilot.effects.buffetFactor = 0.11; }, true},
        {"stress on the ground", kSoundStress, [&] { Set(0x3C, 1); }, false},
        {"stress outside the virtual cockpit", kSoundStress, [&] { Set(0x3C, 0); m.pilot.viewKind = 1; }, false},
        {"stress back", kSoundStress, [&] { m.pilot.viewKind = 2; }, true},
        {"overspeed at the reference", kSoundOverspeedNoise, [&] { Set(0x44, 1); Set(0x227, 120.0 / 0.3048); }, false},
        {"overspeed past it", kSoundOverspeedNoise, [&] { Set(0x227, 120.1 / 0.3048); }, true},
        {"overspeed without the warning", kSoundOverspeedNoise, [&] { Set(0x44, 0); }, false},
        {"overspeed warned again", kSoundOverspeedNoise, [&] { Set(0x44, 1); }, true},
        {"overspeed without head latency", kSoundOverspeedNoise, [&] { m.settings.ViewTurbOn = 0; }, false},
        {"walking forward", kSoundWalk, [&] { m.settings.ExternalViewActive = 1; m.pilot.held.PilotForward = 1; }, true},
        {"walking sideways", kSoundWalk, [&] { m.pilot.held.PilotForward = 0; m.pilot.held.PilotStepLeft = 1; }, true},
        {"standing", kSoundWalk, [&] { m.pilot.held.PilotStepLeft = 0; }, false},
        {"keys but no walking pilot", kSoundWalk, [&] { m.settings.ExternalViewActive = 0; m.pilot.held.PilotBackward = 1; }, false},
    };
    for (const Step& step : steps) {
        const int playsBefore = host.sound.Of(Slot(step.slot).sound).plays;
        const bool wasOn = Slot(step.slot).looping != 0;
        step.set();
        // Three frames, so that a loop wrongly started anew in every frame would show in the play
        // count.
        for (int i = 0; i < 3; ++i) SoundFrame();
        const RecordingSoundDevice::Buffer& b = host.sound.Of(Slot(step.slot).sound);
        EXPECT_EQ(step.on, b.playing) << step.name;
        EXPECT_EQ(step.on ? kSoundLooping : kSoundStopped, Slot(step.slot).state) << step.name;
        // The count may rise by one only when a loop goes from off to on. Going from walking
        // forward to sideways keeps the same loop running, so it adds nothing.
        EXPECT_EQ(playsBefore + (step.on && !wasOn ? 1 : 0), b.plays) << step.name;
    }
}

TEST_F(TickFixture, TurbulenceTakesTheShortWayRoundTheCompass)
{
    WarmUp();
    m.settings.ViewTurbSoundOn = 1;
    m.pilot.viewKind = 2;
    host.random.values = {1};
    SoundFrame();  // frame steps of 33 ms from here
    struct Case { double pitch, heading, bank; bool knock; };
    // The limit is on degrees per second, not degrees: 0.3 in 33 ms is about 9 per second and
    // stays silent, while 0.5 is about 15 and knocks.
    const Case cases[] = {
        {0.0, 359.8, 0.0, false},   // 359.8 to 0 (or back): 0.2 degrees, 6 per second
        {0.0, -359.8, 0.0, false},
        {0.0, 0.5, 0.0, true},      // 15 degrees per second
        {0.0, 0.0, -359.5, true},   // a bank through 180 the short way: 0.5
        {0.3, 0.0, 0.0, false},
    };
    for (const Case& c : cases) {
        m.sound.soundEffects[kSoundTurbulence1].state = 0;
        m.pilot.effects.attitudeChange = {c.pitch, c.heading, c.bank};
        SoundFrame();
        EXPECT_EQ(c.knock ? 1 : 0, Slot(kSoundTurbulence1).state) << c.heading << " " << c.bank;
    }
}

TEST_F(TickFixture, WithSoundOffTheRulesStillDecideButNothingIsHeard)
{
    WarmUp();
    m.settings.SoundOn = 0;
    Set(0x157, 6.0);
    SoundFrame();
    // The slot records that the loop should run even though no buffer plays, which lets the resume
    // below bring it back.
    EXPECT_EQ(kSoundLooping, Slot(kSoundWind4to9).state);
    EXPECT_EQ(0, host.sound.PlayingCount());
    m.settings.SoundOn = 1;
    ResumeAllSounds(m.sound, m.settings.SoundOn);
    SoundFrame();
    EXPECT_TRUE(host.sound.Of(Slot(kSoundWind4to9).sound).playing);
    // One start in all: none while the sound was off, and no second one from the frame after the
    // resume.
    EXPECT_EQ(1, host.sound.Of(Slot(kSoundWind4to9).sound).plays);
}

// The internal view off since the start (its default): the outside cameras and
// the menu's walking pilot still find the host's modules and views when they
// first need them.
TEST_F(TickFixture, OutsideCamerasAndTheMenuWorkBeforeTheInternalViewHasRun)
{
    SimScene scene(host);
    scene.SetViewKind(kViewKindOther3d);  // the host's outside camera, where the approach camera is seen
    m.settings.InternalViewActive = 0;
    m.settings.FlyByActive = 0;
    m.settings.ApproachActive = 1;
    scene.SetAircraft(47.0, -122.0, 130.0, 0, 0, 0);  // 98 ft above the ground: the approach point holds
    TickAt(100000);
    EXPECT_EQ(0u, m.pilot.host.globalCameraBlock) << "nothing before the warm-up's end";
    // Two seconds pass but one is counted, which brings the run time to 2, where full work begins.
    TickAt(102000);
    EXPECT_EQ(0, m.settings.InternalViewActive);
    EXPECT_EQ(SimScene::kGlobalBase + kGlobalCameraBlockOffset, m.pilot.host.globalCameraBlock);
    EXPECT_NE(0, host.memory.Get<std::int32_t>(m.pilot.host.globalCameraBlock + 0xD54))
        << "the approach camera wrote its point in the first full tick";

    // A second host on which no tick is run, so the menu command has to find the views by itself.
    SimHost menuHost;
    SimScene menuScene(menuHost);
    menuScene.SetViewKind(kViewKindSpot);
    EXPECT_EQ(1, HandleMenuCommand(menuHost.module, 0x1000, kMenuExternalViewId));
    EXPECT_EQ(1, menuHost.module.settings.ExternalViewActive);
    EXPECT_EQ(kViewKindVirtualCockpit, menuScene.ViewKind()) << "the walker starts from the cockpit view";
}
