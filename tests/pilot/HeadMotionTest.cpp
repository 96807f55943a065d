// The head felt through the seat: g-force head movement and the touchdown bump,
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
    struct Case { const char* name; Manoeuvre m; Vector3 eye; double tolerance = 2e-3; };
    const Case cases[] = {
        {"parked", [](double) { Aircraft a; a.onGround = true; a.heading = 270; return a; }, {0, 0, 0}},
        {"cruising", [](double) { Aircraft a; a.velocity.z = 60; a.heading = 45; return a; }, {0, 0, 0}},
        // 0.2 g forward: the head is pressed back by 0.25 x 0.2 feet.
        {"take-off roll", TakeOffRoll, {0, 0, -0.05}},
        {"braking at 0.4 g", [](double t) { Aircraft a; a.onGround = true; a.velocity.z = 30 - 0.4 * g * t; return a; },
         {0, 0, 0.1}},
        // 2 g: sunk by a quarter of a foot. The nose has come up by 28 degrees
        // meanwhile, so the seat takes the cosine of gravity, and the back its
        // sine: the speed is kept in the climb. The spring follows the turning
        // load a few thousandths of a foot behind.
        {"pull-up at 2 g", PullUp, {0, -0.25 * std::cos(28.1 / kDegPerRad), -0.25 * std::sin(28.1 / kDegPerRad)}, 0.01},
        // Pushed over at -1 g beyond gravity: lifted by the 1 g lost and the
        // one that pulls away, and thrown forward in the dive.
        {"push-over", [](double t) { Aircraft a; a.velocity.z = 60; a.pitch = (g / 60) * t * kDegPerRad; return a; },
         {0, 0.25 * (2 - std::cos(28.1 / kDegPerRad)), 0.25 * std::sin(28.1 / kDegPerRad)}, 0.01},
        // A flat turn to the right at 0.3 g: thrown out to the left.
        {"skid", [](double t) { Aircraft a; a.velocity.z = 30; a.heading = (0.3 * g / 30) * t * kDegPerRad; return a; },
         {-0.075, 0, 0}},
        // Banked 30 degrees into a turn to the right: the load stays in the
        // seat, 1 / cos 30 of it.
        {"coordinated turn", [bank30](double t) { Aircraft a; a.velocity.z = 60; a.bank = -30;
             a.heading = (g * bank30 / 60) * t * kDegPerRad; return a; },
         {0, -0.25 * (1 / std::cos(30.0 / kDegPerRad) - 1), 0}},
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

TEST(HeadMotion, TheRateScalesAndTheBoundHolds)
{
    struct Case { double rate; double loadG; double sink; };
    const Case cases[] = {
        {0.0, 2.0, 0.0},
        {1.0, 2.0, 0.25},
        {2.0, 2.0, 0.5},
        {2.0, 4.0, 0.5},     // bounded
        {1.0, 9.0, 0.5},     // bounded
        {1e308, 2.0, 0.5},   // a strength no one would choose still stays in the bound
    };
    for (const Case& t : cases) {
        Motion m(t.rate);
        // A pull at t.loadG: the velocity turns up at (n - 1) g / v.
        m.Fly([&t](double s) { Aircraft a; a.velocity.z = 100; a.pitch = -((t.loadG - 1) * g / 100) * s * kDegPerRad;
                               return a; },
              1.0, 60.0);
        EXPECT_NEAR(-t.sink, m.state.eye.y, 0.02 * t.sink + 1e-9) << t.rate << " at " << t.loadG << " g";
        EXPECT_LE(m.peakEye.y, kGForceLimitFeet + 1e-9) << t.rate << " at " << t.loadG << " g";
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
        ASSERT_GT(peak, 0.04) << t.name;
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
    EXPECT_NEAR(0.05, m.peakEye.z, 0.002) << "0.2 g, and never more";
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
    m.state.bumpSpeed = INFINITY;
    m.Frame(Aircraft{}, 1.0 / 30);
    EXPECT_EQ(0.0, m.state.eye.x);
    EXPECT_EQ(0.0, m.state.bump);
    EXPECT_TRUE(IsFinite(m.state.angles));
}

// The bump at touchdown: its depth in proportion to the vertical speed just
// before, up to a clear bump at 10 feet per second; it peaks a twelfth of a
// second after and is nearly gone half a second after.
TEST(HeadMotion, TouchdownBump)
{
    struct Case { const char* name; double sinkFeetPerSecond; double drop; };
    const Case cases[] = {
        {"greaser", 1.0, 0.03},
        {"firm", 5.0, 0.15},
        {"hard", 10.0, 0.3},
        {"harder still", 25.0, 0.3},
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
            const int frames = static_cast<int>(fps);
            for (int n = 1; n <= frames; ++n) {
                m.Frame(ground, 1.0 / fps, n / fps);
                if (n == 1 + static_cast<int>(std::lround(0.5 * fps))) {
                    EXPECT_LE(std::fabs(m.state.eye.y), 0.06 * t.drop + 1e-12) << t.name << " at " << fps << " fps, 0.5 s on";
                }
            }
            EXPECT_NEAR(t.drop, m.peakEye.y, 0.1 * t.drop + 1e-12) << t.name << " at " << fps << " fps";
            EXPECT_NEAR(t.drop * 10.0, m.peakNod, 0.1 * t.drop * 10 + 1e-12) << t.name << " at " << fps << " fps: nod";
            // Touched down at the first frame on the ground, 1 / fps in.
            if (t.drop > 0) {
                EXPECT_NEAR(1.0 / fps + 1.0 / 12, m.peakAt, 1.0 / fps) << t.name << " at " << fps;
            }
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
    fly(-4.0, false, 20);  // up again
    fly(2.0, false, 20);   // and down
    m.peakEye = {0, 0, 0};
    fly(0.0, true, 60);
    EXPECT_NEAR(0.18, first, 0.01);
    EXPECT_NEAR(0.06, m.peakEye.y, 0.01);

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
// one bump at a time, never deeper than the largest bump's 0.3 feet and 3
// degrees, however fast the flag flickers and however hard each touchdown.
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
