// The head tracker's filter: noise at rest taken down, a fast turn followed
// with little lag, the dead zone and the response curve; and, in the tracker,
// the filter's time taken from the poses' arrival.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "settings/Settings.h"
#include "simhost/SimDatagrams.h"
#include "tracker/HeadTracker.h"
#include "tracker/PoseFilter.h"

using namespace orbisight;
using orbisight::sim::SimDatagrams;

namespace {

Settings FilterOn()
{
    Settings s;
    SetDefaultSettings(s);
    s.HeadTrackerOn = 1;
    s.HeadTrackerFilterOn = 1;
    return s;
}

// Gaussian noise of its own (an LCG and Box-Muller), the same on every library.
struct Noise {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    double Uniform()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    }
    double Gaussian(double sigma)
    {
        const double u = Uniform(), v = Uniform();
        return sigma * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

double Deviation(const std::vector<double>& values)
{
    double mean = 0.0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    double sum = 0.0;
    for (double v : values) sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(values.size()));
}

}  // namespace

// A head at rest whose poses carry 0.5 degrees of noise, at the rates poses
// reach the frames: the filter's defaults take the noise down at least three
// times, on every axis alike.
TEST(PoseFilter, NoiseAtRestIsTakenDownThreeTimes)
{
    const Settings s = FilterOn();
    for (const double rate : {30.0, 60.0, 120.0}) {
        Noise noise;
        PoseFilterState state{};
        std::vector<double> raw, out;
        for (int n = 0; n < static_cast<int>(20 * rate); ++n) {
            const double yaw = 10.0 + noise.Gaussian(0.5);
            const TrackerPose p = FilterPose(state, TrackerPose{0, 0, 0, yaw, -yaw, 0}, 1.0 / rate, s);
            if (n < rate) continue;  // the first second settles
            raw.push_back(yaw);
            out.push_back(p.yaw);
            EXPECT_EQ(-p.yaw, p.pitch);
        }
        const double ratio = Deviation(raw) / Deviation(out);
        EXPECT_GE(ratio, 3.0) << rate << " poses a second: " << Deviation(raw) << " to " << Deviation(out);
    }
}

// A turn of 90 degrees a second: once under way, the filtered yaw trails the
// head by at most 60 ms, at any rate.
TEST(PoseFilter, AFastTurnIsFollowedWithinSixtyMilliseconds)
{
    const Settings s = FilterOn();
    for (const double rate : {30.0, 60.0, 120.0}) {
        PoseFilterState state{};
        double lagSeconds = 0.0;
        for (int n = 0; n <= static_cast<int>(2 * rate); ++n) {
            const double yaw = -90.0 + 90.0 * n / rate;
            const TrackerPose p = FilterPose(state, TrackerPose{0, 0, 0, yaw, 0, 0}, 1.0 / rate, s);
            if (n >= rate) lagSeconds = std::fmax(lagSeconds, (yaw - p.yaw) / 90.0);
        }
        EXPECT_LE(lagSeconds, 0.060) << rate << " poses a second";
        EXPECT_GT(lagSeconds, 0.0) << rate << ": a filter follows, it does not lead";
    }
}

TEST(PoseFilter, TheFirstPoseAndPosesWithoutTimeAreTakenAsTheyCome)
{
    const Settings s = FilterOn();
    PoseFilterState state{};
    EXPECT_EQ(40.0, FilterPose(state, TrackerPose{0, 0, 0, 40, 0, 0}, 0.02, s).yaw);
    for (const double dt : {0.0, -1.0, std::nan(""), static_cast<double>(INFINITY)}) {
        EXPECT_EQ(-5.0, FilterPose(state, TrackerPose{0, 0, 0, -5, 0, 0}, dt, s).yaw) << dt;
    }
    // A cut-off of none, or a speed response that is no number (the registry
    // holds what a hand put there), still moves the head: slowly, toward the pose.
    Settings held = s;
    held.HeadTrackerMinCutoff = 0.0;
    held.HeadTrackerBeta = std::nan("");
    const double moved = FilterPose(state, TrackerPose{0, 0, 0, 5, 0, 0}, 0.02, held).yaw;
    EXPECT_GT(moved, -5.0);
    EXPECT_LT(moved, 5.0);
}

TEST(PoseFilter, DeadZoneAndResponseCurve)
{
    struct Zone { double value, width, out; };
    const Zone zones[] = {
        {0.5, 1.0, 0.0}, {-1.0, 1.0, 0.0}, {1.5, 1.0, 0.5}, {-1.5, 1.0, -0.5}, {3.0, 0.0, 3.0}, {3.0, -2.0, 3.0},
        {1.0000001, 1.0, 1e-7},
    };
    for (const Zone& z : zones) EXPECT_NEAR(z.out, DeadZone(z.value, z.width), 1e-12) << z.value << " in " << z.width;

    struct Curve { double value, exponent, range, out; };
    const Curve curves[] = {
        {30.0, 1.0, 180.0, 30.0},   {90.0, 2.0, 180.0, 45.0},  {-90.0, 2.0, 180.0, -45.0},
        {180.0, 3.0, 180.0, 180.0}, {0.0, 2.0, 180.0, 0.0},    {50.0, 2.0, 100.0, 25.0},
        {20.0, 2.0, 0.0, 20.0},     {20.0, std::nan(""), 100.0, 20.0},
    };
    for (const Curve& c : curves) {
        EXPECT_NEAR(c.out, ResponseCurve(c.value, c.exponent, c.range), 1e-12) << c.value << "^" << c.exponent;
    }
}

// In the tracker: off, the pose is the one sent; on, its time from one pose's
// arrival to the next is what the frames saw, however many frames that was,
// and the dead zone and the curve shape the part beyond the centre.
TEST(PoseFilter, TheTrackerFiltersOverThePosesOwnTime)
{
    struct Case { const char* why; int framesPerPose; };
    const Case cases[] = {{"a pose a frame", 1}, {"a pose every third frame", 3}};
    for (const Case& t : cases) {
        SimDatagrams port;
        Settings s = FilterOn();
        HeadTrackerState state{};
        PoseFilterState expected{};
        const double frame = 1.0 / 60.0;
        for (int n = 0; n < 60; ++n) {
            const bool sends = n % t.framesPerPose == 0;
            const double yaw = n < 30 ? 0.0 : 20.0;
            if (sends) port.SendPose(TrackerPose{0, 0, 0, yaw, 0, 0});
            UpdateHeadTracker(port, s, frame, state);
            if (sends) {
                const double want = FilterPose(expected, TrackerPose{0, 0, 0, yaw, 0, 0}, frame * t.framesPerPose, s).yaw;
                ASSERT_NEAR(want, state.pose.yaw, 1e-9) << t.why << ", frame " << n;
            }
        }
        EXPECT_EQ(20.0, state.rawPose.yaw) << t.why;
        EXPECT_LT(state.pose.yaw, 20.0) << t.why;
    }

    SimDatagrams port;
    Settings s = FilterOn();
    s.HeadTrackerDeadZoneDeg = 2.0;
    s.HeadTrackerDeadZoneCm = 1.0;
    s.HeadTrackerCurve = 2.0;
    const TrackerOffset o = TrackerOffsetOf(TrackerPose{3.0, 0.5, 0, 92.0, 1.0, 0}, TrackerPose{}, s, 1.0);
    EXPECT_NEAR(45.0, o.angles.y, 1e-9) << "2 degrees of dead zone, then (90 / 180)^2 of 180";
    EXPECT_EQ(0.0, o.angles.x) << "within the dead zone";
    EXPECT_NEAR(100.0 * 0.02 * 0.02 / 30.48, o.eye.x, 1e-12) << "1 cm of dead zone, then (2 / 100)^2 of 100 cm";
    EXPECT_EQ(0.0, o.eye.y);
    s.HeadTrackerFilterOn = 0;
    EXPECT_EQ(92.0, TrackerOffsetOf(TrackerPose{3.0, 0.5, 0, 92.0, 1.0, 0}, TrackerPose{}, s, 1.0).angles.y)
        << "the filter off: no dead zone, no curve";
}
