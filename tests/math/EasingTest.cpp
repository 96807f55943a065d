// The one glide of the view: its shape, its end, and the same path whatever
// the frame rate, a goal that moves included.
#include <gtest/gtest.h>

#include <cmath>

#include "math/Easing.h"

using namespace orbisight;

namespace {

// A value glided from 0 to goal over seconds at fps, sampled after every frame.
struct Glide {
    double value = 0.0;
    EaseClock clock{};
    void Start(double seconds) { StartEase(clock, seconds); }
    void Frame(double goal, double step) { EaseToward(value, goal, EaseShare(clock, step)); }
};

}  // namespace

TEST(Easing, StartsAndEndsAtRestAndNeverStepsMoreThanHalfAgainTheAverage)
{
    EXPECT_EQ(0.0, EaseInOut(0.0));
    EXPECT_EQ(0.5, EaseInOut(0.5));
    EXPECT_EQ(1.0, EaseInOut(1.0));
    EXPECT_EQ(0.0, EaseInOut(-3.0));
    EXPECT_EQ(1.0, EaseInOut(7.0));
    EXPECT_EQ(0.0, EaseInOut(std::nan("")));
    // The speed at each end, by a small difference: next to nothing.
    const double h = 1e-6;
    EXPECT_LT(EaseInOut(h) / h, 1e-5);
    EXPECT_LT((1.0 - EaseInOut(1.0 - h)) / h, 1e-5);
    // The largest step of a glide cut into many frames: 1.5 times the average.
    const int frames = 1000;
    double largest = 0.0;
    for (int n = 0; n < frames; ++n) {
        largest = std::fmax(largest, EaseInOut((n + 1.0) / frames) - EaseInOut(n * 1.0 / frames));
    }
    EXPECT_NEAR(1.5, largest * frames, 1e-3);
}

// At 15, 30, 60 and 144 frames a second the value is on the one path
// goal x EaseInOut(t / T) after every frame, and on the goal exactly on the
// frame that reaches T, never before.
TEST(Easing, TheSamePathAtAnyFrameRateEndingExactlyAtItsTime)
{
    for (const double seconds : {0.5, 2.0, kLongestEaseSeconds}) {
        for (const double fps : {15.0, 30.0, 60.0, 144.0}) {
            Glide r;
            r.Start(seconds);
            const double step = 1.0 / fps;
            int n = 1;
            for (; n * step < seconds - 1e-9; ++n) {
                r.Frame(40.0, step);
                EXPECT_NEAR(40.0 * EaseInOut(n * step / seconds), r.value, 1e-9) << seconds << " s at " << fps;
                EXPECT_LT(r.value, 40.0) << seconds << " s at " << fps << ", frame " << n;
            }
            r.Frame(40.0, step);
            EXPECT_EQ(40.0, r.value) << seconds << " s at " << fps;
            EXPECT_FALSE(EaseRunning(r.clock));
        }
    }
}

TEST(Easing, CutsAndStepsThatAreNoTime)
{
    struct Case { const char* why; double seconds; double step; double share; };
    const Case cases[] = {
        {"no glide: on the goal at once", 0.0, 0.02, 1.0},
        {"a cut needs no time either", 0.0, 0.0, 1.0},
        {"a length not a number cuts", std::nan(""), 0.02, 1.0},
        {"a negative length cuts", -1.0, 0.02, 1.0},
        {"a step of no time moves nothing", 0.5, 0.0, 0.0},
        {"nor one not a number", 0.5, std::nan(""), 0.0},
        {"nor a negative one", 0.5, -0.1, 0.0},
        {"a step past the end lands", 0.5, 9.0, 1.0},
        {"an endless step lands", 0.5, INFINITY, 0.0},
    };
    for (const Case& t : cases) {
        EaseClock clock{};
        StartEase(clock, t.seconds);
        EXPECT_EQ(t.share, EaseShare(clock, t.step)) << t.why;
    }
    // A length beyond the longest is held to it.
    EaseClock clock{};
    StartEase(clock, 1e9);
    EXPECT_EQ(kLongestEaseSeconds, clock.durationSeconds);
}

// A goal that moves during the glide (a lock on a moving aircraft) is caught
// by the end, at any frame rate alike, and followed at once after it.
TEST(Easing, AMovingGoalIsCaughtAtTheEndAndFollowedAfter)
{
    for (const double fps : {15.0, 60.0, 144.0}) {
        Glide r;
        r.Start(0.5);
        const double step = 1.0 / fps;
        double t = 0.0, previous = 0.0;
        for (int n = 0; t < 1.0; ++n) {
            t += step;
            const double goal = 30.0 + 10.0 * t;  // 10 units a second
            r.Frame(goal, step);
            EXPECT_GE(r.value, previous) << fps << ", frame " << n;
            previous = r.value;
            if (t >= 0.5) {
                EXPECT_EQ(goal, r.value) << fps << " at " << t;
            }
        }
    }
}

TEST(Easing, AnglesTurnTheShorterWayAndLandOnTheirOwnBranch)
{
    struct Case { double from, goal, half, end; };
    const Case cases[] = {
        {10.0, 350.0, 0.0, -10.0},    // left through north
        {350.0, 10.0, 360.0, 370.0},  // right through north
        {-700.0, 0.0, -710.0, -720.0},  // two turns unwound stay unwound
        {0.0, 90.0, 45.0, 90.0},
    };
    for (const Case& t : cases) {
        double angle = t.from;
        EaseAngleToward(angle, t.goal, 0.5);
        EXPECT_NEAR(t.half, angle, 1e-9) << t.from << " to " << t.goal;
        EaseAngleToward(angle, t.goal, 1.0);
        EXPECT_EQ(t.end, angle) << t.from << " to " << t.goal;
    }
}
