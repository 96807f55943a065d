// The head felt through the seat and moved as a pilot moves it: g-force head
// movement, the touchdown's ring, the look into the turn and the level horizon,
// flown frame by frame from the aircraft's velocities and attitude.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CockpitFixture.h"
#include "host/FlightState.h"
#include "pilot/HeadMotion.h"

using namespace orbisight;
using orbisight::test::Cockpit;

namespace {

constexpr double g = kStandardGravity;
constexpr double kRates[] = {15.0, 30.0, 60.0, 144.0};
constexpr double kDegPerRad = 57.29577951308232;

// The aircraft at time t: velocity on its own axes (metres per second) and attitude.
struct Aircraft {
    Vector3 velocity{0.0, 0.0, 0.0};
    double pitch = 0.0, heading = 0.0, bank = 0.0;
    bool onGround = false;
};
using Manoeuvre = std::function<Aircraft(double t)>;

FlightState FlightOf(const Aircraft& a)
{
    FlightState f{};
    f.velocity = a.velocity;
    f.pitch = a.pitch;
    f.heading = a.heading;
    f.bank = a.bank;
    f.onGround = a.onGround ? 1.0 : 0.0;
    return f;
}

struct Motion {
    HeadMotionState state{};
    Vector3 peakEye{0.0, 0.0, 0.0};  // the largest size on each axis
    double peakNod = 0.0;
    double peakAt = 0.0;  // when the eye was lowest

    explicit Motion(double rate = 1.0, bool touchdown = false)
    {
        state.gForceRate = rate;
        state.touchdownOn = touchdown ? 1 : 0;
    }
    void Frame(const Aircraft& a, double step, double t = 0.0)
    {
        AdvanceHeadMotion(state, FlightOf(a), step);
        if (std::fabs(state.eye.y) > peakEye.y) peakAt = t;
        peakEye = Vector3{std::fmax(peakEye.x, std::fabs(state.eye.x)), std::fmax(peakEye.y, std::fabs(state.eye.y)),
                          std::fmax(peakEye.z, std::fabs(state.eye.z))};
        peakNod = std::fmax(peakNod, std::fabs(state.angles.x));
    }
    // From t = 0 to `seconds` at `fps`.
    void Fly(const Manoeuvre& m, double seconds, double fps)
    {
        const int frames = static_cast<int>(std::lround(seconds * fps));
        for (int n = 0; n <= frames; ++n) Frame(m(n / fps), 1.0 / fps, n / fps);
    }
};

// Accelerating along the runway at a fifth of a g, from standing.
Aircraft TakeOffRoll(double t)
{
    Aircraft a;
    a.onGround = true;
    a.heading = 160.0;
    a.velocity.z = 0.2 * g * t;
    return a;
}

// A pull-up from level flight at 60 m/s pulling 2 g: the velocity turns up
// at g / v radians a second.
Aircraft PullUp(double t)
{
    Aircraft a;
    a.velocity.z = 60.0;
    a.heading = 30.0;
    a.pitch = -(g / 60.0) * t * kDegPerRad;
    return a;
}

}  // namespace

TEST(HeadMotion, AttitudeTurnsTheBodyAxesIntoTheWorld)
{
    struct Case { const char* name; Vector3 body; double pitch, heading, bank; Vector3 world; };
    const Case cases[] = {
        {"forward, heading north", {0, 0, 10}, 0, 0, 0, {0, 0, 10}},
        {"forward, heading east", {0, 0, 10}, 0, 90, 0, {10, 0, 0}},
        {"right wing, heading east", {10, 0, 0}, 0, 90, 0, {0, 0, -10}},
        {"forward, nose 30 down", {0, 0, 10}, 30, 0, 0, {0, -5, 8.660254}},
        {"up, nose 30 down", {0, 10, 0}, 30, 0, 0, {0, 8.660254, 5}},
        {"right wing, banked 90 left", {10, 0, 0}, 0, 0, 90, {0, 10, 0}},
        {"up, banked 30 right", {0, 10, 0}, 0, 0, -30, {5, 8.660254, 0}},
    };
    for (const Case& t : cases) {
        const Vector3 w = BodyToWorld(t.body, t.pitch, t.heading, t.bank);
        EXPECT_NEAR(t.world.x, w.x, 1e-6) << t.name;
        EXPECT_NEAR(t.world.y, w.y, 1e-6) << t.name;
        EXPECT_NEAR(t.world.z, w.z, 1e-6) << t.name;
        const Vector3 back = WorldToBody(w, t.pitch, t.heading, t.bank);
        EXPECT_NEAR(t.body.x, back.x, 1e-9) << t.name;
        EXPECT_NEAR(t.body.y, back.y, 1e-9) << t.name;
        EXPECT_NEAR(t.body.z, back.z, 1e-9) << t.name;
    }
    // The three turns together, and back.
    const Vector3 v{3, -4, 12};
    const Vector3 back = WorldToBody(BodyToWorld(v, 12, 250, -40), 12, 250, -40);
    EXPECT_NEAR(v.x, back.x, 1e-9);
    EXPECT_NEAR(v.y, back.y, 1e-9);
    EXPECT_NEAR(v.z, back.z, 1e-9);
}

// Each manoeuvre held for three seconds: where the eye has settled (feet,
// x right, y up, z forward) and the head's nod and tilt with it.
TEST(HeadMotion, TheEyeSettlesWhereTheLoadPressesIt)
{
    const double bank30 = std::tan(30.0 / kDegPerRad);
    constexpr double f = kGForceFeetPerG, v = kGForceFeetPerGVertical;
    struct Case { const char* name; Manoeuvre m; Vector3 eye; double tolerance = 2e-4; };
    const Case cases[] = {
        {"parked", [](double) { Aircraft a; a.onGround = true; a.heading = 270; return a; }, {0, 0, 0}},
        {"cruising", [](double) { Aircraft a; a.velocity.z = 60; a.heading = 45; return a; }, {0, 0, 0}},
        // 0.2 g forward: the head is pressed back by a fifth of 3 cm.
        {"take-off roll", TakeOffRoll, {0, 0, -0.2 * f}},
        {"braking at 0.4 g", [](double t) { Aircraft a; a.onGround = true; a.velocity.z = 30 - 0.4 * g * t; return a; },
         {0, 0, 0.4 * f}},
        // 2 g: sunk by 1.5 cm. The nose has come up by 28 degrees meanwhile,
        // so the seat takes the cosine of gravity, and the back its sine: the
        // speed is kept in the climb. The spring follows the turning load a
        // little behind.
        {"pull-up at 2 g", PullUp, {0, -v * std::cos(28.1 / kDegPerRad), -f * std::sin(28.1 / kDegPerRad)}, 4e-3},
        // Pushed over at -1 g beyond gravity: lifted by the 1 g lost and the
        // one that pulls away, and thrown forward in the dive.
        {"push-over", [](double t) { Aircraft a; a.velocity.z = 60; a.pitch = (g / 60) * t * kDegPerRad; return a; },
         {0, v * (2 - std::cos(28.1 / kDegPerRad)), f * std::sin(28.1 / kDegPerRad)}, 4e-3},
        // A flat turn to the right at 0.3 g: thrown out to the left.
        {"skid", [](double t) { Aircraft a; a.velocity.z = 30; a.heading = (0.3 * g / 30) * t * kDegPerRad; return a; },
         {-0.3 * f, 0, 0}},
        // Banked 30 degrees into a turn to the right: the load stays in the
        // seat, 1 / cos 30 of it.
        {"coordinated turn", [bank30](double t) { Aircraft a; a.velocity.z = 60; a.bank = -30;
             a.heading = (g * bank30 / 60) * t * kDegPerRad; return a; },
         {0, -v * (1 / std::cos(30.0 / kDegPerRad) - 1), 0}},
    };
    for (const Case& t : cases) {
        Motion m;
        m.Fly(t.m, 3.0, 60.0);
        EXPECT_NEAR(t.eye.x, m.state.eye.x, t.tolerance) << t.name;
        EXPECT_NEAR(t.eye.y, m.state.eye.y, t.tolerance) << t.name;
        EXPECT_NEAR(t.eye.z, m.state.eye.z, t.tolerance) << t.name;
        // Leaning forward nods the head down; leaning aside tilts it the same way.
        EXPECT_NEAR(4.0 * m.state.eye.z, m.state.angles.x, 1e-9) << t.name;
        EXPECT_NEAR(-4.0 * m.state.eye.x, m.state.angles.z, 1e-9) << t.name;
    }
}

// Settled after two seconds of a steady load, at every frame rate: 3 cm per
// g fore and aft, half that up and down, the rate scaling it, never more than
// 5 cm however hard the load or however strong the rate.
TEST(HeadMotion, TheEyeMovesThreeCentimetresPerGAndNoMoreThanFive)
{
    constexpr double cm = kFeetPerMetre / 100.0;
    // Braking (the head thrown forward) or pulling up (the head sunk) at loadG
    // beyond the 1 g of sitting; the pull's velocity turns up at loadG g / v.
    struct Case { const char* name; double rate; double loadG; bool pull; double cmMoved; };
    const Case cases[] = {
        {"braking at 1 g", 1.0, 1.0, false, 3.0},
        {"braking at 0.5 g, rate 2", 2.0, 0.5, false, 3.0},
        {"braking at 1 g, rate 0.5", 0.5, 1.0, false, 1.5},
        {"braking at 3 g: bounded", 1.0, 3.0, false, 5.0},
        {"off", 0.0, 1.0, false, 0.0},
        {"pulling 2 g", 1.0, 1.0, true, 1.5},
        {"pulling 3 g, rate 2", 2.0, 2.0, true, 5.0},
        {"pulling 9 g: bounded", 1.0, 8.0, true, 5.0},
        {"a strength no one would choose", 1e308, 1.0, true, 5.0},
    };
    for (const Case& t : cases) {
        for (double fps : kRates) {
            Motion m(t.rate);
            m.Fly([&t](double s) {
                Aircraft a;
                if (t.pull) {
                    a.velocity.z = 150;
                    a.pitch = -(t.loadG * g / 150) * s * kDegPerRad;
                } else {
                    a.onGround = true;
                    a.velocity.z = 100 - t.loadG * g * s;
                }
                return a;
            }, 0.6, fps);
            const double moved = t.pull ? -m.state.eye.y : m.state.eye.z;
            // A pull's seat turns with the nose: the load on it is a little less than loadG.
            const double expected = t.cmMoved * cm * (t.pull && t.cmMoved < 5.0 ? std::cos(0.6 * t.loadG * g / 150) : 1.0);
            EXPECT_NEAR(expected, moved, 0.1 * expected + 1e-9) << t.name << " at " << fps << " fps";
            EXPECT_LE(std::fmax(m.peakEye.y, m.peakEye.z), kGForceLimitFeet + 1e-9) << t.name << " at " << fps << " fps";
        }
    }
}

// The spring is worked out exactly for the frame's time: the same take-off
// roll and pull-up give the same head at every frame rate.
TEST(HeadMotion, TheSameAtAnyFrameRate)
{
    struct Case { const char* name; Manoeuvre m; double seconds; };
    // The roll stops accelerating at 2 s; the pull-up ends after 1 s.
    const Case cases[] = {
        {"take-off roll", [](double t) { return TakeOffRoll(std::fmin(t, 2.0)); }, 3.0},
        {"pull-up", [](double t) { return t < 1.0 ? PullUp(t) : PullUp(1.0); }, 2.0},
    };
    for (const Case& t : cases) {
        Motion reference;
        reference.Fly(t.m, t.seconds, 30.0);
        const double peak = std::fmax(reference.peakEye.y, reference.peakEye.z);
        ASSERT_GT(peak, 0.015) << t.name;
        for (double fps : kRates) {
            Motion m;
            m.Fly(t.m, t.seconds, fps);
            EXPECT_NEAR(peak, std::fmax(m.peakEye.y, m.peakEye.z), 0.1 * peak) << t.name << " at " << fps << " fps";
        }
    }
}

// A host that jumps never throws the head.
TEST(HeadMotion, JumpsOfTheHostAreNotFlown)
{
    static const double nan = std::nan("");
    struct Case { const char* name; std::function<Aircraft(int frame)> at; };
    const Case cases[] = {
        // Moved to another runway, facing the other way, rolling at 40 m/s.
        {"turned round", [](int n) { Aircraft a; a.onGround = true; a.velocity.z = 40; a.heading = n < 30 ? 90 : 270; return a; }},
        // Slewed: the velocities drop to nothing and come back.
        {"slewed", [](int n) { Aircraft a; a.velocity.z = n >= 30 && n < 40 ? 0 : 70; return a; }},
        {"velocity not a number", [](int n) { Aircraft a; a.velocity.z = n >= 30 && n < 33 ? nan : 60; return a; }},
        {"pitch not a number", [](int n) { Aircraft a; a.velocity.z = 60; a.pitch = n == 30 ? nan : 0; return a; }},
    };
    for (const Case& t : cases) {
        Motion m(1.0, true);
        for (int n = 0; n < 120; ++n) m.Frame(t.at(n), 1.0 / 30.0);
        EXPECT_LT(m.peakEye.x + m.peakEye.y + m.peakEye.z, 1e-6) << t.name;
        EXPECT_TRUE(IsFinite(m.state.eye) && IsFinite(m.state.angles)) << t.name;
    }

    // The on-ground flag itself not a number: no touchdown, nothing moves.
    Motion m(1.0, true);
    Aircraft a;
    a.velocity = {0, -2, 60};
    m.Frame(a, 1.0 / 30);
    FlightState f = FlightOf(a);
    f.onGround = nan;
    AdvanceHeadMotion(m.state, f, 1.0 / 30);
    a.velocity = {0, 0, 60};
    a.onGround = true;
    m.Frame(a, 1.0 / 30);
    m.Frame(a, 1.0 / 30);
    EXPECT_EQ(0.0, m.state.bump);
    EXPECT_TRUE(IsFinite(m.state.eye));
}

// Switched on in the middle of the take-off roll: the speed gained while it
// was off is not taken as one frame's acceleration.
TEST(HeadMotion, SwitchedOnMidRollStartsFromTheRollItself)
{
    Motion m(0.0);
    for (int n = 0; n < 30; ++n) m.Frame(TakeOffRoll(n / 30.0), 1.0 / 30);
    EXPECT_EQ(0.0, m.peakEye.z);
    m.state.gForceRate = 1.0;
    for (int n = 30; n < 90; ++n) m.Frame(TakeOffRoll(n / 30.0), 1.0 / 30);
    EXPECT_NEAR(0.2 * kGForceFeetPerG, m.peakEye.z, 0.002) << "0.2 g, and never more";
}

// A frame of no time, or of a clock that went back, changes nothing; the
// frame after it measures the change over its own time.
TEST(HeadMotion, AFrameOfNoTimeChangesNothing)
{
    for (double step : {0.0, -0.02, std::nan("")}) {
        Motion m;
        m.Fly(TakeOffRoll, 1.0, 30.0);
        const HeadMotionState before = m.state;
        Aircraft later = TakeOffRoll(1.2);
        AdvanceHeadMotion(m.state, FlightOf(later), step);
        EXPECT_EQ(before.eye.z, m.state.eye.z) << step;
        EXPECT_EQ(before.gForceEyeSpeed.z, m.state.gForceEyeSpeed.z) << step;
        EXPECT_EQ(before.lastWorldVelocity.z, m.state.lastWorldVelocity.z) << step;
    }
}

TEST(HeadMotion, EffectsStartAgainFromRestWhenNotFinite)
{
    Motion m;
    m.state.gForceEye = {std::nan(""), 0, 0};
    m.state.bumpQuadrature = INFINITY;
    m.state.look = {0, -INFINITY, 0};
    m.Frame(Aircraft{}, 1.0 / 30);
    EXPECT_EQ(0.0, m.state.eye.x);
    EXPECT_EQ(0.0, m.state.bump);
    EXPECT_TRUE(IsFinite(m.state.angles));
}

// The touchdown: the eye drops at once by a depth in proportion to the
// vertical speed just before, up to 5 cm at 10 feet per second, and rings on
// the seat, depth x e^(-2 t) x cos(30 t), the head nodding with it; a
// twentieth of it is left 1.5 s on. The ring is worked out exactly for each
// frame's time, so every frame rate shows the same curve.
TEST(HeadMotion, TouchdownRings)
{
    struct Case { const char* name; double sinkFeetPerSecond; double depth; };
    const Case cases[] = {
        {"greaser", 1.0, 0.1 * kTouchdownDropFeet},
        {"firm", 5.0, 0.5 * kTouchdownDropFeet},
        {"hard", 10.0, kTouchdownDropFeet},
        {"harder still", 25.0, kTouchdownDropFeet},
        {"climbing away (no sink)", -3.0, 0.0},
    };
    for (const Case& t : cases) {
        for (double fps : kRates) {
            Motion m(0.0, true);
            Aircraft air;
            air.velocity = {0, -t.sinkFeetPerSecond / kFeetPerMetre, 60};
            Aircraft ground;
            ground.velocity = {0, 0, 55};
            ground.onGround = true;
            for (int n = 0; n < 10; ++n) m.Frame(air, 1.0 / fps);
            // The first frame on the ground is the touchdown's, t = 0.
            for (int n = 0; n <= static_cast<int>(2 * fps); ++n) {
                m.Frame(ground, 1.0 / fps);
                const double t_s = n / fps;
                const double ring = std::exp(-2.0 * t_s) * std::cos(30.0 * t_s);
                EXPECT_NEAR(-t.depth * ring, m.state.eye.y, 0.1 * t.depth + 1e-12)
                    << t.name << " at " << fps << " fps, " << t_s << " s on";
                EXPECT_NEAR(kTouchdownNodDegrees * t.depth / kTouchdownDropFeet * ring, m.state.angles.x,
                            0.1 * kTouchdownNodDegrees * t.depth / kTouchdownDropFeet + 1e-12)
                    << t.name << " at " << fps << " fps: nod";
                if (t_s >= 1.5) EXPECT_LE(std::fabs(m.state.eye.y), 0.05 * t.depth + 1e-12) << t.name << " at " << fps;
            }
            EXPECT_NEAR(t.depth, m.peakEye.y, 1e-12) << t.name << " at " << fps << " fps";
        }
    }
}

TEST(HeadMotion, ABounceGivesASecondSmallerBumpAndOffGivesNone)
{
    Motion m(0.0, true);
    auto fly = [&m](double sinkFeet, bool onGround, int frames) {
        Aircraft a;
        a.velocity = {0, -sinkFeet / kFeetPerMetre, 60};
        a.onGround = onGround;
        for (int n = 0; n < frames; ++n) m.Frame(a, 1.0 / 60);
    };
    fly(6.0, false, 10);
    fly(0.0, true, 30);  // the first touchdown
    const double first = m.peakEye.y;
    fly(-4.0, false, 40);  // up again
    fly(2.0, false, 40);   // and down, the first ring nearly over
    m.peakEye = {0, 0, 0};
    fly(0.0, true, 60);
    EXPECT_NEAR(0.6 * kTouchdownDropFeet, first, 1e-9);
    EXPECT_NEAR(0.2 * kTouchdownDropFeet, m.peakEye.y, 0.02 * kTouchdownDropFeet);

    // Off: the same landing moves nothing; so does the first frame on the
    // ground with no frame before it.
    Motion off(0.0, false);
    Aircraft air;
    air.velocity = {0, -3, 60};
    Aircraft ground;
    ground.onGround = true;
    off.Frame(air, 1.0 / 60);
    for (int n = 0; n < 30; ++n) off.Frame(ground, 1.0 / 60);
    EXPECT_EQ(0.0, off.peakEye.y);
    Motion fresh(0.0, true);
    for (int n = 0; n < 30; ++n) fresh.Frame(ground, 1.0 / 60);
    EXPECT_EQ(0.0, fresh.peakEye.y);
}

// A ground flag that flickers (a host's gear on rough ground, a float plane on
// waves) touches down again and again while the first bump still moves: it is
// one bump at a time, never deeper than the largest bump's 5 cm and its nod,
// however fast the flag flickers and however hard each touchdown.
TEST(HeadMotion, AFlickeringGroundFlagNeverStacksBumps)
{
    struct Case { const char* name; int airFrames; int groundFrames; };
    const Case cases[] = {
        {"every frame", 1, 1},
        {"two off, one on", 2, 1},
        {"one off, three on", 1, 3},
        {"five and five", 5, 5},
    };
    for (const Case& t : cases) {
        for (double fps : kRates) {
            Motion m(0.0, true);
            Aircraft air;
            air.velocity = {0, -12.0 / kFeetPerMetre, 60};
            Aircraft ground = air;
            ground.onGround = true;
            for (int n = 0; n < 10; ++n) m.Frame(air, 1.0 / fps);
            for (int second = 0; second < static_cast<int>(3 * fps);) {
                for (int n = 0; n < t.groundFrames; ++n, ++second) m.Frame(ground, 1.0 / fps);
                for (int n = 0; n < t.airFrames; ++n, ++second) m.Frame(air, 1.0 / fps);
            }
            EXPECT_LE(m.peakEye.y, kTouchdownDropFeet + 1e-12) << t.name << " at " << fps << " fps";
            EXPECT_LE(m.peakNod, kTouchdownNodDegrees + 1e-12) << t.name << " at " << fps << " fps";
            EXPECT_GT(m.peakEye.y, 0.9 * kTouchdownDropFeet) << t.name << " at " << fps << " fps: still a bump";
        }
    }
}

// Through the eyepoint: the felt eye and nod reach the view record, and a
// view the host changes is adopted without them.
TEST(HeadMotion, TheFeltHeadReachesTheViewAndIsNotAdopted)
{
    Cockpit k;
    k.c.motion.touchdownOn = 1;
    k.c.motion.gForceRate = 1.0;
    k.Frame(0.05);
    const Vector3 eye = k.c.head.eyePosition;
    const std::int16_t restY = k.Offset(1);
    k.c.motion.eye = {0.0, -0.25, 0.1};
    k.c.motion.angles = {2.0, 0.0, 0.0};
    k.Frame(0.05);
    EXPECT_EQ(restY - 64, k.Offset(1));  // a quarter of a foot down
    const Matrix4 nod = MatrixMultiply(RotationMatrixZ(0), MatrixMultiply(RotationMatrixX(2.0 * kDegreesToRadians), RotationMatrixY(0)));
    k.ExpectRotation(nod, "nod");
    // The host changes its zoom: the module adopts the view as it is, less its own parts.
    k.scene.SetRecord<std::int16_t>(view_record::kZoom, 128);
    k.Frame(0.05);
    EXPECT_NEAR(eye.y, k.c.head.eyePosition.y, 1.0 / 256);
    EXPECT_NEAR(eye.z, k.c.head.eyePosition.z, 1.0 / 256);
    EXPECT_NEAR(0.0, k.c.head.headAngles.x, 1e-4);
}

namespace {

// A coordinated turn at 60 m/s, banked `bank` degrees (the host's sense:
// positive left wing down, turning left): the load in the seat is 1 / cos bank.
Manoeuvre BankedTurn(double bank)
{
    return [bank](double t) {
        Aircraft a;
        a.velocity.z = 60;
        a.bank = bank;
        a.heading = 200.0 - (g * std::tan(bank / kDegPerRad) / 60) * t * kDegPerRad;
        return a;
    };
}

// Taxiing at `speed` m/s, turning right at `yaw` degrees a second.
Manoeuvre TaxiTurn(double speed, double yaw)
{
    return [speed, yaw](double t) {
        Aircraft a;
        a.onGround = true;
        a.velocity.z = speed;
        a.heading = std::fmod(350.0 + yaw * t, 360.0);
        return a;
    };
}

struct HeadCase {
    const char* name;
    Manoeuvre m;
    double lookRate, levelShare;
    Vector3 settled;  // the head's pitch, heading and roll it settles on (degrees)
};

}  // namespace

// The look into the turn and the level horizon, settled after six seconds:
// 7.5 degrees toward the lower wing in a 30 degree bank, the view lifted by a
// sustained 2 and 3 g; on the ground half the yaw rate into the taxi turn,
// less as the aircraft rolls faster, none at 20 m/s; the head rolling against
// the bank up to 20 degrees, tapering beyond 90. After 0.6 s each is part of
// the way there, the same part at every frame rate.
TEST(HeadMotion, LookIntoTheTurnAndLevelHorizon)
{
    const double bank3g = std::acos(1.0 / 3.0) * kDegPerRad;  // 70.5 degrees pulls 3 g
    const double lift115 = 3.3 * 0.1547 + 1.2 * 0.1547 * 0.1547;  // 1 / cos 30 = 1.155 g
    const HeadCase cases[] = {
        {"30 degrees left", BankedTurn(30), 1, 0, {-lift115, -7.5, 0}},
        {"30 degrees right", BankedTurn(-30), 1, 0, {-lift115, 7.5, 0}},
        {"30 degrees right, rate 2", BankedTurn(-30), 2, 0, {-2 * lift115, 15, 0}},
        {"60 degrees: 2 g", BankedTurn(-60), 1, 0, {-4.5, 12.99, 0}},
        {"70.5 degrees: 3 g", BankedTurn(-bank3g), 1, 0, {-11.4, 15 * std::sin(bank3g / kDegPerRad), 0}},
        {"taxi turn standing", TaxiTurn(0, 20), 1, 0, {0, 10, 0}},
        {"taxi turn at 5 m/s", TaxiTurn(5, 20), 1, 0, {0, 7.5, 0}},
        {"taxi turn left at 15 m/s", TaxiTurn(15, -20), 1, 0, {0, -2.5, 0}},
        {"taxi turn at 20 m/s", TaxiTurn(20, 20), 1, 0, {0, 0, 0}},
        {"rolling at 30 m/s", TaxiTurn(30, 20), 1, 0, {0, 0, 0}},
        {"level, 10 degrees left", BankedTurn(10), 0, 1, {0, 0, -10}},
        {"level, 45 degrees right: 20 at most", BankedTurn(-45), 0, 1, {0, 0, 20}},
        {"level, half of 10 degrees", BankedTurn(10), 0, 0.5, {0, 0, -5}},
        {"level, 135 degrees: tapering", [](double) { Aircraft a; a.velocity.z = 60; a.bank = 135; return a; }, 0, 1,
         {0, 0, -10}},
        {"level, upside down", [](double) { Aircraft a; a.velocity.z = 60; a.bank = 180; return a; }, 0, 1, {0, 0, 0}},
        {"both at 30 degrees", BankedTurn(30), 1, 1, {-lift115, -7.5, -20}},
        {"both off", BankedTurn(30), 0, 0, {0, 0, 0}},
    };
    for (const HeadCase& t : cases) {
        Vector3 early30{};
        for (double fps : {30.0, 15.0, 60.0, 144.0}) {
            Motion m(0.0);
            m.state.lookIntoTurnRate = t.lookRate;
            m.state.levelShare = t.levelShare;
            m.Fly(t.m, 0.6, fps);
            const Vector3 early = m.state.angles;
            if (fps == 30.0) early30 = early;
            m.Fly([&t](double s) { return t.m(s + 0.6); }, 5.4, fps);
            const Vector3 a = m.state.angles;
            const char* axes[] = {"pitch", "heading", "roll"};
            const double got[] = {a.x, a.y, a.z}, want[] = {t.settled.x, t.settled.y, t.settled.z};
            const double soon[] = {early.x, early.y, early.z}, soon30[] = {early30.x, early30.y, early30.z};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(want[i], got[i], 0.1 * std::fabs(want[i]) + 1e-6) << t.name << " at " << fps << " fps, " << axes[i];
                // Eased in, not jumped to: part of the way after 0.6 s, the same part at every rate.
                EXPECT_LT(std::fabs(soon[i]), 0.9 * std::fabs(want[i]) + 1e-6) << t.name << " at " << fps << " fps, " << axes[i];
                EXPECT_NEAR(soon30[i], soon[i], 0.1 * std::fabs(soon30[i]) + 1e-6)
                    << t.name << " at " << fps << " fps, " << axes[i] << " after 0.6 s";
            }
        }
    }
}

// The look makes way while a glide or a camera holds the head, and comes
// back after; the level horizon is the pilot's own and stays. A heading the
// host jumps (turned round on the runway) is no taxi turn.
TEST(HeadMotion, TheLookMakesWayForAHeldHeadAndIgnoresJumps)
{
    Motion m(0.0);
    m.state.lookIntoTurnRate = 1;
    m.state.levelShare = 1;
    const Manoeuvre turn = BankedTurn(30);
    for (int n = 0; n < 120; ++n) m.Frame(turn(n / 30.0), 1.0 / 30);
    EXPECT_NEAR(-7.5, m.state.angles.y, 0.1);
    for (int n = 120; n < 240; ++n) AdvanceHeadMotion(m.state, FlightOf(turn(n / 30.0)), 1.0 / 30, true);
    EXPECT_NEAR(0.0, m.state.angles.y, 0.05) << "faded while held";
    EXPECT_NEAR(0.0, m.state.angles.x, 0.05);
    EXPECT_NEAR(-20.0, m.state.angles.z, 0.01) << "the horizon still level";
    for (int n = 240; n < 360; ++n) m.Frame(turn(n / 30.0), 1.0 / 30);
    EXPECT_NEAR(-7.5, m.state.angles.y, 0.1) << "back when let go";

    // Who holds the head: a running glide, a camera stage's lock.
    PilotController c{};
    EXPECT_FALSE(HeadHeldElsewhere(c));
    StartEase(c.head.headGlide, 0.5);
    EXPECT_TRUE(HeadHeldElsewhere(c));
    c.head.headGlide = EaseClock{};
    c.lock.holding = 1;
    EXPECT_TRUE(HeadHeldElsewhere(c));

    Motion taxi(0.0);
    taxi.state.lookIntoTurnRate = 1;
    for (int n = 0; n < 90; ++n) {
        Aircraft a;
        a.onGround = true;
        a.velocity.z = 3;
        a.heading = n < 45 ? 90 : 270;
        taxi.Frame(a, 1.0 / 30);
        EXPECT_EQ(0.0, taxi.state.angles.y) << n;
    }
}
