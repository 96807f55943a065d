// The motion effects of the cockpit eyepoint, each driven through the eyepoint
// update with a scripted random source.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CockpitFixture.h"

using namespace orbisight;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

constexpr int kOne = 32767;  // a draw of 1

constexpr std::uint32_t kSpeedToken = 0x340;
constexpr std::uint32_t kBuffetToken = 0x15D;
constexpr std::uint32_t kAirspeedToken = 0x227;
constexpr std::uint32_t kOverspeedToken = 0x44;

void ExpectNear(const Vector3& expected, const Vector3& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what << " pitch";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what << " heading";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what << " bank";
}

// On the ground, with the tick's copies of the settings set by the test.
struct Taxiing : Cockpit {
    explicit Taxiing(double speed)
    {
        scene.SetGround(100.0, true);
        scene.SetAircraft(47.0, -122.0, 100.0, 0.0, 0.0, 0.0);
        scene.SetVariable(kSpeedToken, speed);
    }
};

}  // namespace

TEST(Effects, GroundTurbulenceWhileTaxiing)
{
    // 51.44 is the speed value from which the full strength applies.
    struct Case { const char* name; double speed; std::vector<int> draws; double timer; Vector3 goal; Vector3 speeds; };
    const Case cases[] = {
        {"low ends", 51.44, {0}, 0.05, {-1.8, -0.45, -0.45}, {0, 0, 0}},
        {"high ends", 51.44, {kOne}, 0.4, {1.8, 0.45, 0.45}, {6, 1.5, 1.5}},
        {"fast", 80.0, {kOne}, 0.4, {1.8, 0.45, 0.45}, {6, 1.5, 1.5}},
        // Timer, then the three goals, then the three speeds.
        {"order", 80.0, {0, kOne, 0, kOne, 0, kOne, 0}, 0.05, {1.8, -0.45, 0.45}, {0, 1.5, 0}},
        {"half speed", 51.44 / 2, {kOne}, 0.7, {0.9, 0.225, 0.225}, {3, 0.75, 0.75}},
    };
    for (const Case& t : cases) {
        Taxiing k(t.speed);
        k.c.effects.groundTurbRate = 0.6;
        k.host.random.values = t.draws;
        k.Frame(0.05);
        EXPECT_NEAR(t.timer, k.c.effects.turbulenceTimer, 1e-4) << t.name;
        ExpectNear(t.goal, k.c.effects.turbulenceGoal, 1e-4, t.name);
        ExpectNear(t.speeds, k.c.effects.turbulenceSpeed, 1e-4, t.name);
        ExpectNear({0, 0, 0}, k.c.effects.turbulenceAngles, 0, t.name);  // the old goal was 0

        // The next updates move the offsets toward the goal at the drawn speeds.
        k.c.effects.turbulenceTimer = 1.0;
        k.Frame(0.05);
        const Vector3 moved{std::fmin(std::fabs(t.goal.x), t.speeds.x * 0.05),
                            std::fmin(std::fabs(t.goal.y), t.speeds.y * 0.05),
                            std::fmin(std::fabs(t.goal.z), t.speeds.z * 0.05)};
        ExpectNear(moved, Vector3{std::fabs(k.c.effects.turbulenceAngles.x), std::fabs(k.c.effects.turbulenceAngles.y),
                                  std::fabs(k.c.effects.turbulenceAngles.z)}, 1e-4, t.name);
    }
}

TEST(Effects, StandingStillOrSwitchedOffStillDrawsButLeavesTheOffsets)
{
    struct Case { const char* name; double speed; double rate; };
    for (const Case t : {Case{"standing", 0.0, 0.6}, Case{"off", 60.0, 0.0}}) {
        Taxiing k(t.speed);
        k.c.effects.groundTurbRate = t.rate;
        k.c.effects.spotTurbRate = t.rate;
        k.c.effects.turbulenceAngles = {1.0, 0.5, -0.5};  // left from earlier taxiing
        k.host.random.values = {kOne};
        k.Frame(0.05);
        EXPECT_EQ(10, k.host.random.draws) << t.name;  // seven for the ground, three for the spot view
        EXPECT_EQ(1.0, k.c.effects.turbulenceTimer) << t.name;
        EXPECT_EQ(1.0, k.c.effects.spotShakeTimer) << t.name;
        ExpectNear({0, 0, 0}, k.c.effects.turbulenceGoal, 0, t.name);
        ExpectNear({0, 0, 0}, k.c.effects.turbulenceSpeed, 0, t.name);
        for (int i = 0; i < 30; ++i) k.Frame(0.05);  // several more draws
        ExpectNear({1.0, 0.5, -0.5}, k.c.effects.turbulenceAngles, 0, t.name);
    }
}

TEST(Effects, BuffetingInTheAir)
{
    struct Case { double condition; double factor; double pitchGoal; double timer; };
    const Case cases[] = {
        {0.25, 1.0, 1.8, 0.4},
        {0.3, 0.0, 0.0, 1.0},  // from 0.3 up: no buffeting
        {-0.5, 1.0, 1.8, 0.4},
    };
    for (const Case& t : cases) {
        Cockpit k;  // in the air
        k.scene.SetVariable(kSpeedToken, 200.0);
        k.scene.SetVariable(kBuffetToken, t.condition * 32768);
        k.c.effects.buffetTurbRate = 0.6;
        k.c.effects.groundTurbRate = 2.0;  // not used in the air
        k.host.random.values = {kOne};
        k.Frame(0.05);
        EXPECT_EQ(t.factor, k.c.effects.buffetFactor) << t.condition;
        EXPECT_NEAR(t.pitchGoal, k.c.effects.turbulenceGoal.x, 1e-12) << t.condition;
        EXPECT_NEAR(t.pitchGoal / 4, k.c.effects.turbulenceGoal.y, 1e-12) << t.condition;
        EXPECT_NEAR(t.timer, k.c.effects.turbulenceTimer, 1e-12) << t.condition;
    }

    // The factor is taken at each draw only; on the ground it keeps its last value.
    Cockpit k;
    k.scene.SetVariable(kBuffetToken, 0.1 * 32768);
    k.Frame(0.05);
    EXPECT_EQ(1.0, k.c.effects.buffetFactor);
    k.scene.SetGround(1000.0, true);
    k.scene.SetVariable(kBuffetToken, 0.9 * 32768);
    k.c.effects.turbulenceTimer = -1.0;
    k.Frame(0.05);
    EXPECT_EQ(1.0, k.c.effects.buffetFactor);
}

TEST(Effects, SpotShakeEasesFromSwingToSwing)
{
    Cockpit k;
    k.scene.SetVariable(kSpeedToken, 100.0);  // full strength
    k.c.effects.spotTurbRate = 0.25;
    // Seven draws for the turbulence, three for the first swing, then zeros.
    k.host.random.values = std::vector<int>(10, kOne);
    k.host.random.values.push_back(0);
    const double step = 0.0625;

    k.Frame(step);
    EXPECT_EQ(0.75, k.c.effects.spotShakeDuration);  // 1 x (1 - 0.25)
    EXPECT_EQ(0.75, k.c.effects.spotShakeTimer);
    ExpectNear({0.15625, 0.0625, 0}, k.c.effects.spotShakeDelta, 1e-12, "first swing");
    ExpectNear({0, 0, 0}, k.c.effects.spotShake, 1e-12, "at its start");
    for (int i = 0; i < 6; ++i) k.Frame(step);
    ExpectNear({0.078125, 0.03125, 0}, k.c.effects.spotShake, 1e-6, "half way");
    for (int i = 0; i < 6; ++i) k.Frame(step);
    ExpectNear({0.15625, 0.0625, 0}, k.c.effects.spotShake, 1e-6, "at its end");
    EXPECT_EQ(10, k.host.random.draws);

    // The next swing starts where this one stopped.
    k.Frame(step);
    EXPECT_EQ(13, k.host.random.draws);
    EXPECT_EQ(0.5, k.c.effects.spotShakeDuration);  // at least half a second
    ExpectNear({0.15625, 0.0625, 0}, k.c.effects.spotShake, 1e-6, "second start");
    for (int i = 0; i < 4; ++i) k.Frame(step);
    ExpectNear({0, 0, 0}, k.c.effects.spotShake, 1e-6, "second half way");
}

TEST(Effects, NoSpotSwingBeforeTheFirstDraw)
{
    // A direct update before any frame has no frame step: nothing draws, and
    // the shake stays a number.
    Cockpit k;
    k.scene.SetViewKind(kViewKindSpot);
    k.scene.SetRecord<std::int16_t>(vr::kSpotHeading, 1000);
    k.c.mouse.useMouseInSpot = 1;
    k.c.effects.spotTurbRate = 1.0;
    EXPECT_EQ(1, k.Direct());
    EXPECT_EQ(0, k.host.random.draws);
    EXPECT_EQ(0.0, k.c.effects.spotShake.x);
    EXPECT_EQ(0.0, k.c.effects.spotShake.y);
    EXPECT_EQ(1000, k.scene.Record<std::int16_t>(vr::kSpotHeading));
}

TEST(Effects, OverspeedShakeAboveTheReferenceAndAFifth)
{
    Cockpit k;
    k.c.effects.overspeedTurbRate = 0.6;
    k.host.random.values = {kOne};
    auto fly = [&k](double reading, bool warning) {
        k.scene.SetVariable(kAirspeedToken, reading / 0.3048);
        k.scene.SetVariable(kOverspeedToken, warning ? 1.0 : 0.0);
        k.Frame(0.05);
    };
    fly(100.0, true);  // the warning comes on at 100
    EXPECT_NEAR(100.0, k.c.effects.overspeedReference, 1e-9);
    EXPECT_EQ(0.0, k.c.effects.overspeedTimer);
    k.c.effects.overspeedAngles = {1, 1, 1};
    fly(119.9, true);
    EXPECT_NEAR(100.0, k.c.effects.overspeedReference, 1e-9);
    ExpectNear({0, 0, 0}, k.c.effects.overspeedAngles, 0, "below 120");

    fly(120.1, true);
    EXPECT_NEAR(0.4, k.c.effects.overspeedTimer, 1e-12);
    ExpectNear({3.0, 0.75, 0.75}, k.c.effects.overspeedGoal, 1e-12, "goal");
    ExpectNear({6.0, 1.5, 1.5}, k.c.effects.overspeedSpeed, 1e-12, "speed");
    fly(125.0, true);
    ExpectNear({0.3, 0.075, 0.075}, k.c.effects.overspeedAngles, 1e-12, "shaking");
    EXPECT_NEAR(0.35, k.c.effects.overspeedTimer, 1e-12);

    fly(120.0 - 1e-6, true);  // back at 120: offsets gone, the rest kept
    ExpectNear({0, 0, 0}, k.c.effects.overspeedAngles, 0, "stopped");
    ExpectNear({3.0, 0.75, 0.75}, k.c.effects.overspeedGoal, 1e-12, "goal kept");
    EXPECT_NEAR(0.35, k.c.effects.overspeedTimer, 1e-12);

    fly(150.0, false);  // the warning goes off, then comes on again at a new reading
    EXPECT_EQ(0.0, k.c.effects.overspeedReference);
    ExpectNear({0, 0, 0}, k.c.effects.overspeedAngles, 0, "warning off");
    fly(130.0, true);
    EXPECT_NEAR(130.0, k.c.effects.overspeedReference, 1e-9);
}

TEST(Effects, GeneratorsDrawInTheirOrder)
{
    Taxiing k(80.0);
    k.c.effects.groundTurbRate = 0.6;
    k.c.effects.spotTurbRate = 0.25;
    k.c.effects.overspeedTurbRate = 0.5;
    k.scene.SetVariable(kOverspeedToken, 1.0);
    k.c.effects.overspeedReference = 10.0;  // captured earlier, far below the reading
    k.scene.SetVariable(kAirspeedToken, 100.0);
    // Ground turbulence, the spot swing, then the overspeed shake.
    std::vector<int> draws(7, 0);
    draws.insert(draws.end(), 3, kOne);
    draws.insert(draws.end(), 7, 16384);
    k.host.random.values = draws;
    k.Frame(0.05);
    EXPECT_EQ(17, k.host.random.draws);
    EXPECT_EQ(0.05, k.c.effects.turbulenceTimer);
    EXPECT_EQ(0.75, k.c.effects.spotShakeDuration);
    EXPECT_NEAR(0.25, k.c.effects.overspeedTimer, 1e-4);
    EXPECT_NEAR(0.0, k.c.effects.overspeedGoal.x, 1e-2);
}

TEST(Effects, HeadLatency)
{
    struct Case { const char* name; double altitude; double rate; double headHeading; Vector3 from; Vector3 to;
                  Vector3 latency; };
    const Case cases[] = {
        // Yawing right by 1 degree: the head swings ahead into the turn.
        {"yaw at 100 ft", 30.48, 0.6, 0, {0, 10, 0}, {0, 11, 0}, {0, 1.8, 0}},
        {"yaw on the ground", 0.0, 0.6, 0, {0, 10, 0}, {0, 11, 0}, {0, 0.36, 0}},
        // The head lags behind pitch and bank.
        {"pitch up", 30.48, 1.0, 0, {0, 10, 0}, {-1, 10, 0}, {1, 0, 0}},
        {"bank right", 30.48, 0.5, 0, {0, 10, 0}, {0, 10, 2}, {0, 0, -1}},
        // With the head turned right the aircraft's pitching shows as a head bank.
        {"pitch up, head right", 30.48, 1.0, 90, {0, 10, 0}, {-1, 10, 0}, {0, 0, 1}},
        {"yaw across north", 30.48, 0.6, 0, {0, 359.5, 0}, {0, 0.5, 0}, {0, 1.8, 0}},
        {"limited", 30.48, 1.0, 0, {0, 10, 0}, {0, 30, 0}, {0, 20, 0}},
    };
    for (const Case& t : cases) {
        Cockpit k;
        k.scene.SetAircraft(47.0, -122.0, t.altitude, t.from.x, t.from.y, t.from.z);
        k.c.effects.latencyRate = t.rate;
        k.Frame(0.05);
        ExpectNear({0, 0, 0}, k.c.effects.latencyAngles, 0, t.name);  // nothing to compare with yet
        k.c.head.headAngles.y = t.headHeading;
        k.c.head.headTarget.y = t.headHeading;
        k.scene.SetAircraft(47.0, -122.0, t.altitude, t.to.x, t.to.y, t.to.z);
        k.Frame(0.05);
        ExpectNear(t.latency, k.c.effects.latencyAngles, 1e-9, t.name);
        // The offsets reach the view, not the head's own heading field.
        const Vector3& a = k.c.effects.latencyAngles;
        const Matrix4 view = MatrixMultiply(RotationMatrixZ(a.z * kDegreesToRadians),
                                            MatrixMultiply(RotationMatrixX(a.x * kDegreesToRadians),
                                                           RotationMatrixY((t.headHeading + a.y) * kDegreesToRadians)));
        k.ExpectRotation(view, t.name);
        EXPECT_EQ(static_cast<std::int16_t>(t.headHeading / 360 * 65536),
                  k.scene.Record<std::int16_t>(vr::kHeadHeading));

        // Once the aircraft stops turning the offsets decay by a tenth per update.
        k.Frame(0.05);
        ExpectNear({t.latency.x * 0.9, t.latency.y * 0.9, t.latency.z * 0.9}, k.c.effects.latencyAngles, 1e-9, t.name);
    }
}

// Strengths that overflow a shake, and a host whose values are not finite: the
// rotation written is always finite, and the view still follows the head.
TEST(Effects, NothingNonFiniteReachesTheView)
{
    const double huge = 1e308;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double ground, buffet, spot, overspeed, latency;
        bool airborne;
        double hostPitch;    // the aircraft's pitch as the host gives it
        bool nanRotation;    // the host puts NaNs into the record's rotation
    };
    const Case cases[] = {
        {"ground turbulence 1e308 on the take-off roll", huge, 0, 0, 0, 0, false, 0.0, false},
        {"every strength 1e308", huge, huge, huge, huge, huge, false, 0.0, false},
        {"buffeting 1e308 in the air", 0, huge, 0, 0, 0, true, 0.0, false},
        {"head latency 1e308 while pitching", 0, 0, 0, 0, huge, true, 5.0, false},
        {"the host's pitch is NaN", 0.6, 0, 0, 0, 1.0, true, nan, false},
        {"the host's rotation is NaN", 0.6, 0, 0, 0, 1.0, false, 0.0, true},
    };
    for (const Case& t : cases) {
        Taxiing k(60.0);
        if (t.airborne) {
            k.scene.SetGround(0.0, false);
            k.scene.SetVariable(kBuffetToken, 0.0);  // full buffeting
        }
        k.c.effects.groundTurbRate = t.ground;
        k.c.effects.buffetTurbRate = t.buffet;
        k.c.effects.spotTurbRate = t.spot;
        k.c.effects.overspeedTurbRate = t.overspeed;
        k.c.effects.latencyRate = t.latency;
        k.host.random.values = {kOne, 0, kOne / 2, kOne, 0, kOne, kOne / 3};
        double headingBefore = 0.0;
        for (int frame = 0; frame < 40; ++frame) {
            k.scene.SetAircraft(47.0, -122.0, t.airborne ? 1000.0 : 100.0, frame % 2 == 0 ? t.hostPitch : 0.0,
                                frame * 3.0, 0.0);
            if (t.nanRotation && frame == 20) {
                const float rows[3][3] = {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}};
                k.scene.SetViewRotation(rows);
            }
            k.c.held.PilotHeadRight = frame >= 30 ? 1 : 0;
            k.Frame(0.05);
            if (frame == 29) headingBefore = k.c.head.headAngles.y;
            for (int r = 0; r < 3; ++r) {
                for (int col = 0; col < 3; ++col) {
                    if (t.nanRotation && frame == 20) continue;  // the host's own NaNs, not yet replaced
                    ASSERT_TRUE(std::isfinite(k.Rotation(r, col))) << t.name << ", frame " << frame;
                }
            }
        }
        EXPECT_TRUE(std::isfinite(k.c.head.headAngles.y)) << t.name;
        EXPECT_NEAR(headingBefore + 10 * 35.0 * 0.05, k.c.head.headAngles.y, 1e-9) << t.name << ": the head key turns it";
        EXPECT_GT(k.scene.Record<std::int16_t>(vr::kHeadHeading), 0) << t.name << ": and the record shows it";
    }
}
