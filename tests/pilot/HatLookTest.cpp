// Looking round with a joystick's hat: the look's rule, frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "pilot/HatLook.h"

using namespace orbisight;

namespace {

// Holds the hat `direction` for `seconds` at `fps`.
void Hold(HatLookState& s, int direction, double seconds, double fps)
{
    const int frames = static_cast<int>(std::lround(seconds * fps));
    for (int n = 0; n < frames; ++n) AdvanceHatLook(s, direction, 1.0 / fps, kHatLookReturnSeconds);
}

}  // namespace

// Pushed one way for a second, at any frame rate: 35 degrees that way, a
// diagonal both ways; let go, half way back after a quarter second, home
// after half a second.
TEST(HatLookRule, TurnsWhileHeldAndGlidesBack)
{
    struct Case { int direction; double pitch; double heading; };
    const Case cases[] = {
        {1, -35, 0},  {2, -35, 35}, {3, 0, 35},   {4, 35, 35},
        {5, 35, 0},   {6, 35, -35}, {7, 0, -35},  {8, -35, -35},
    };
    for (const Case& t : cases) {
        for (double fps : {15.0, 30.0, 60.0, 144.0}) {
            HatLookState s{};
            Hold(s, t.direction, 1.0, fps);
            EXPECT_NEAR(t.pitch, s.angles.x, 1e-9) << t.direction << " at " << fps;
            EXPECT_NEAR(t.heading, s.angles.y, 1e-9) << t.direction << " at " << fps;
            Hold(s, 0, 0.25, fps);
            EXPECT_NEAR(t.pitch / 2, s.angles.x, 1.0 / fps * 70 + 1e-9) << t.direction << " at " << fps;
            EXPECT_NEAR(t.heading / 2, s.angles.y, 1.0 / fps * 70 + 1e-9) << t.direction << " at " << fps;
            Hold(s, 0, 0.25 + 1.0 / fps, fps);
            EXPECT_EQ(0.0, s.angles.x) << t.direction << " at " << fps;
            EXPECT_EQ(0.0, s.angles.y) << t.direction << " at " << fps;
        }
    }
}

TEST(HatLookRule, PushedAgainOnTheWayBackGoesOnFromThere)
{
    HatLookState s{};
    Hold(s, 3, 1.0, 60);
    Hold(s, 0, 0.25, 60);
    const double halfWay = s.angles.y;
    Hold(s, 3, 0.5, 60);
    EXPECT_NEAR(halfWay + 17.5, s.angles.y, 1e-9);
    // The glide back takes its half second from there.
    Hold(s, 0, 0.5, 60);
    EXPECT_NEAR(0.0, s.angles.y, 1e-9);
}

TEST(HatLookRule, NoDirectionOrNoTimeTurnsNothing)
{
    HatLookState s{};
    Hold(s, 9, 1.0, 60);
    Hold(s, -1, 1.0, 60);
    EXPECT_EQ(0.0, s.angles.x);
    EXPECT_EQ(0.0, s.angles.y);
    Hold(s, 3, 0.5, 60);
    const double heading = s.angles.y;
    AdvanceHatLook(s, 3, 0.0, kHatLookReturnSeconds);
    AdvanceHatLook(s, 3, std::nan(""), kHatLookReturnSeconds);
    AdvanceHatLook(s, 3, -1.0, kHatLookReturnSeconds);
    EXPECT_EQ(heading, s.angles.y);
    AdvanceHatLook(s, 3, 1e308, kHatLookReturnSeconds);
    AdvanceHatLook(s, 3, 1e308, kHatLookReturnSeconds);
    EXPECT_TRUE(std::isfinite(s.angles.y));
}

// Held as long as anyone holds it, the look stops where a seated pilot's head
// does: 135 degrees either way round, and short of straight up or down. Let
// go, it comes back from there the short way, straight home, in the glide's
// half second.
TEST(HatLookRule, HeldLongTheLookStopsAtItsBoundsAndComesStraightBack)
{
    struct Case { int direction; double pitch; double heading; };
    const Case cases[] = {
        {1, -kHatLookPitchLimit, 0},  {3, 0, kHatLookHeadingLimit},   {5, kHatLookPitchLimit, 0},
        {7, 0, -kHatLookHeadingLimit}, {2, -kHatLookPitchLimit, kHatLookHeadingLimit},
        {6, kHatLookPitchLimit, -kHatLookHeadingLimit},
    };
    EXPECT_EQ(135.0, kHatLookHeadingLimit);
    EXPECT_GT(90.0, kHatLookPitchLimit);
    for (const Case& t : cases) {
        for (double fps : {15.0, 60.0, 144.0}) {
            HatLookState s{};
            Hold(s, t.direction, 29.0, fps);
            EXPECT_EQ(t.pitch, s.angles.x) << t.direction << " at " << fps;
            EXPECT_EQ(t.heading, s.angles.y) << t.direction << " at " << fps;
            // Let go: every frame nearer home than the last, never past it.
            double farthest = std::fabs(s.angles.x) + std::fabs(s.angles.y);
            const int frames = static_cast<int>(std::lround((kHatLookReturnSeconds + 1.0 / fps) * fps));
            for (int n = 0; n < frames; ++n) {
                const Vector3 before = s.angles;
                AdvanceHatLook(s, 0, 1.0 / fps, kHatLookReturnSeconds);
                EXPECT_GE(before.x * s.angles.x, 0.0) << t.direction << " at " << fps << ", frame " << n;
                EXPECT_GE(before.y * s.angles.y, 0.0) << t.direction << " at " << fps << ", frame " << n;
                const double distance = std::fabs(s.angles.x) + std::fabs(s.angles.y);
                EXPECT_LT(distance, farthest + 1e-12) << t.direction << " at " << fps << ", frame " << n;
                farthest = distance;
            }
            EXPECT_EQ(0.0, s.angles.x) << t.direction << " at " << fps;
            EXPECT_EQ(0.0, s.angles.y) << t.direction << " at " << fps;
        }
    }
}

// At the bound, the other way turns back at once: nothing was stored up past it.
TEST(HatLookRule, AtTheBoundTheOtherWayTurnsBackAtOnce)
{
    HatLookState s{};
    Hold(s, 3, 60.0, 60);
    Hold(s, 7, 1.0, 60);
    EXPECT_NEAR(kHatLookHeadingLimit - kHatLookRate, s.angles.y, 1e-9);
}
