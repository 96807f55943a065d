// The head tracker: opentrack's datagrams decoded and checked, the newest pose
// kept, its part glided out when the tracker falls silent, and that part added
// to the pilot's head in the written view.
#include <gtest/gtest.h>

#include "math/Easing.h"

#include <cmath>
#include <cstring>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "math/EyepointMath.h"
#include "settings/ModuleLog.h"
#include "settings/Settings.h"
#include "simhost/SimHost.h"
#include "simhost/SimDatagrams.h"
#include "tracker/HeadTracker.h"
#include "../pilot/CockpitFixture.h"

using namespace orbisight;
using namespace orbisight::sim;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFrame = 1.0 / 30.0;

Settings TrackerOn()
{
    Settings s;
    SetDefaultSettings(s);
    s.HeadTrackerOn = 1;
    return s;
}

struct Tracker {
    SimDatagrams port;
    Settings settings = TrackerOn();
    HeadTrackerState state{};

    void Frame(double seconds = kFrame) { UpdateHeadTracker(port, settings, seconds, state); }
    void Frames(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) Frame();
    }
};

}  // namespace

TEST(HeadTracker, DecodesSixLittleEndianDoublesAndRefusesAnythingElse)
{
    TrackerPose pose{};
    const TrackerPose sent{1.5, -2.25, 100.0, -180.0, 45.5, 180.0};
    const std::vector<std::uint8_t> bytes = SimDatagrams::PoseBytes(sent);
    ASSERT_TRUE(DecodeTrackerDatagram(bytes.data(), 48, pose));
    EXPECT_EQ(1.5, pose.x);
    EXPECT_EQ(-2.25, pose.y);
    EXPECT_EQ(100.0, pose.z);
    EXPECT_EQ(-180.0, pose.yaw);
    EXPECT_EQ(45.5, pose.pitch);
    EXPECT_EQ(180.0, pose.roll);
    // The first byte is the lowest of x's eight.
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x3F, bytes[7]);

    struct Case {
        const char* what;
        TrackerPose pose;
        std::int32_t length;
    };
    const Case refused[] = {
        {"47 bytes", sent, 47},
        {"49 bytes (longer than the buffer)", sent, 49},
        {"nothing", sent, 0},
        {"NaN", {kNaN, 0, 0, 0, 0, 0}, 48},
        {"infinity", {0, 0, 0, 0, -kInf, 0}, 48},
        {"beyond 180 degrees", {0, 0, 0, 180.001, 0, 0}, 48},
        {"beyond 100 cm", {0, 0, -100.5, 0, 0, 0}, 48},
    };
    for (const Case& c : refused) {
        TrackerPose out{7, 7, 7, 7, 7, 7};
        std::vector<std::uint8_t> b = SimDatagrams::PoseBytes(c.pose);
        b.resize(64);
        EXPECT_FALSE(DecodeTrackerDatagram(b.data(), c.length, out)) << c.what;
        EXPECT_EQ(7.0, out.yaw) << c.what << ": the pose is left alone";
    }
}

TEST(HeadTracker, AxesSignsScalesAndInversions)
{
    struct Case {
        const char* what;
        TrackerPose pose;
        void (*configure)(Settings&);
        Vector3 angles;  // pitch (down), heading (right), bank (left)
        Vector3 eye;     // feet
    };
    auto none = [](Settings&) {};
    const Case cases[] = {
        {"yaw right turns the head right", {0, 0, 0, 20, 0, 0}, none, {0, 20, 0}, {0, 0, 0}},
        {"pitch up looks up", {0, 0, 0, 0, 10, 0}, none, {-10, 0, 0}, {0, 0, 0}},
        {"roll clockwise tilts right", {0, 0, 0, 0, 0, 5}, none, {0, 0, -5}, {0, 0, 0}},
        {"centimetres become feet", {30.48, -15.24, 60.96, 0, 0, 0}, none, {0, 0, 0}, {1, -0.5, 2}},
        {"scaled", {30.48, 0, 0, 10, 0, 0},
         [](Settings& s) { s.HeadTrackerScaleX = 2.0; s.HeadTrackerScaleYaw = 1.5; }, {0, 15, 0}, {2, 0, 0}},
        {"inverted", {0, 30.48, 0, 0, 10, 5},
         [](Settings& s) { s.HeadTrackerInvertY = 1; s.HeadTrackerInvertPitch = 1; s.HeadTrackerInvertRoll = 1; },
         {10, 0, 5}, {0, -1, 0}},
        {"a huge scale stays within a half turn and the cockpit", {50, 0, 0, 90, 0, 0},
         [](Settings& s) { s.HeadTrackerScaleX = 1e300; s.HeadTrackerScaleYaw = 1e300; }, {0, 180, 0}, {120, 0, 0}},
    };
    for (const Case& c : cases) {
        Settings s = TrackerOn();
        c.configure(s);
        const TrackerOffset o = TrackerOffsetOf(c.pose, TrackerPose{}, s, 1.0);
        EXPECT_NEAR(c.angles.x, o.angles.x, 1e-12) << c.what;
        EXPECT_NEAR(c.angles.y, o.angles.y, 1e-12) << c.what;
        EXPECT_NEAR(c.angles.z, o.angles.z, 1e-12) << c.what;
        EXPECT_NEAR(c.eye.x, o.eye.x, 1e-12) << c.what;
        EXPECT_NEAR(c.eye.y, o.eye.y, 1e-12) << c.what;
        EXPECT_NEAR(c.eye.z, o.eye.z, 1e-12) << c.what;
    }
    // The centre is taken off first; the level weighs the rest.
    const TrackerOffset half = TrackerOffsetOf({0, 0, 0, 30, 0, 0}, {0, 0, 0, 10, 0, 0}, TrackerOn(), 0.5);
    EXPECT_DOUBLE_EQ(10.0, half.angles.y);
}

TEST(HeadTracker, ListensOnlyWhileOnAndKeepsTheNewestValidPose)
{
    Tracker t;
    t.settings.HeadTrackerOn = 0;
    t.Frame();
    EXPECT_EQ(0, t.port.listens);

    t.settings.HeadTrackerOn = 1;
    t.Frame();
    EXPECT_TRUE(t.port.listening);
    EXPECT_EQ(4242, t.port.port);
    EXPECT_FALSE(t.port.fromNetwork) << "this machine only, unless the user says otherwise";

    t.port.SendPose({0, 0, 0, 10, 0, 0});
    t.port.SendPose({0, 0, 0, 20, 0, 0});
    t.port.Send({1, 2, 3});                                   // garbage after the newest valid one
    t.port.Send(std::vector<std::uint8_t>(200, 0));           // oversized
    t.port.SendPose({0, 0, 0, kNaN, 0, 0});
    t.Frames(0.5);
    EXPECT_EQ(20.0, t.state.pose.yaw);
    EXPECT_EQ(2u, t.state.accepted);
    EXPECT_EQ(3u, t.state.ignored);
    EXPECT_NEAR(20.0, t.state.offset.angles.y, 1e-9) << "glided in within half a second";

    // A flood is the receiving thread's work: the frame takes only the newest pose.
    for (int i = 0; i < 1000; ++i) t.port.SendPose({0, 0, 0, i * 0.1, 0, 0});
    t.Frame();
    EXPECT_NEAR(99.9, t.state.pose.yaw, 1e-9) << "the last one sent is the pose";
    EXPECT_EQ(1002u, t.state.accepted);

    // Another port, or the network, means listening anew; off closes.
    t.settings.HeadTrackerPort = 5000;
    t.settings.HeadTrackerFromNetwork = 1;
    t.Frame();
    EXPECT_EQ(5000, t.port.port);
    EXPECT_TRUE(t.port.fromNetwork);
    t.settings.HeadTrackerPort = 70000;  // no such port: the default
    t.Frame();
    EXPECT_EQ(4242, t.port.port);
    t.settings.HeadTrackerOn = 0;
    t.Frame();
    EXPECT_FALSE(t.port.listening);
    EXPECT_FALSE(HeadTrackerRunning(t.settings, t.state));
}

TEST(HeadTracker, APortTakenLeavesItOffAndIsTriedAgainLater)
{
    Tracker t;
    t.port.portTaken = true;
    t.Frames(1.0);
    EXPECT_EQ(1, t.port.listens) << "not once per frame";
    EXPECT_FALSE(HeadTrackerRunning(t.settings, t.state));
    EXPECT_EQ(0.0, t.state.offset.angles.y);

    t.port.portTaken = false;
    t.Frames(kTrackerRetrySeconds);
    EXPECT_EQ(2, t.port.listens);
    EXPECT_TRUE(HeadTrackerRunning(t.settings, t.state));
}

TEST(HeadTracker, ASocketThatFailsIsListenedOnAgainLater)
{
    Tracker t;
    t.Frame();
    ASSERT_TRUE(HeadTrackerRunning(t.settings, t.state));
    t.port.socketFailed = true;
    t.Frame();
    EXPECT_FALSE(HeadTrackerRunning(t.settings, t.state));
    EXPECT_EQ(1, t.port.closes);
    t.Frames(kTrackerRetrySeconds - 0.1);
    EXPECT_EQ(1, t.port.listens) << "not at once";
    t.Frames(0.2);
    EXPECT_EQ(2, t.port.listens);
    EXPECT_TRUE(HeadTrackerRunning(t.settings, t.state));
}

// The slot between the receiving thread and the frame: a writer publishing as
// fast as it can, and a reader that must only ever see whole poses, the
// newest one each time, never one older than it saw before. (Each pose sent
// holds one number in all six places; a torn copy would mix two.)
TEST(HeadTracker, TheSlotHandsOverWholePosesBetweenThreads)
{
    TrackerSlot slot{};
    constexpr int kPoses = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= kPoses; ++i) {
            const double v = i * 1e-4;
            PublishTrackerPose(slot, TrackerPose{v, v, v, v, v, v});
        }
        done = true;
    });
    std::uint32_t seen = 0;
    double newest = 0.0;
    long taken = 0, torn = 0, older = 0;
    for (;;) {
        const bool last = done.load();
        TrackerPose p{};
        if (TakeNewestTrackerPose(slot, seen, p)) {
            ++taken;
            if (!(p.x == p.y && p.y == p.z && p.z == p.yaw && p.yaw == p.pitch && p.pitch == p.roll)) ++torn;
            if (p.x < newest) ++older;
            newest = p.x;
        } else if (last) {
            break;  // the writer is done and its last pose taken
        }
    }
    writer.join();
    EXPECT_EQ(0, torn);
    EXPECT_EQ(0, older);
    EXPECT_GT(taken, 0);
    EXPECT_EQ(kPoses * 1e-4, newest) << "the last one published is the last one taken";
    EXPECT_EQ(2u * kPoses, slot.sequence.load());
}

TEST(HeadTracker, APortThatCannotBeOpenedIsLoggedOnceForEachPort)
{
    Tracker t;
    sim::SimPlatform files;
    files.UseTemporaryFolder();
    ModuleLog log{};
    OpenModuleLog(log, files, "C:\\Sim");
    t.state.log = &log;
    t.port.portTaken = true;
    t.Frames(3 * kTrackerRetrySeconds);
    t.settings.HeadTrackerPort = 47610;
    t.Frames(3 * kTrackerRetrySeconds);
    const std::string logged = files.FileText("C:\\Sim\\Orbisight.log");
    // Each line begins with the simulated platform's date and time.
    EXPECT_EQ("2027-01-05 14:03:07 Head tracker: UDP port 4242 could not be opened (in use, or no network); trying "
              "again every few seconds\r\n"
              "2027-01-05 14:03:07 Head tracker: UDP port 47610 could not be opened (in use, or no network); trying "
              "again every few seconds\r\n",
              logged);
}

TEST(HeadTracker, SilenceGlidesThePartOutAndPosesBringItBack)
{
    Tracker t;
    t.Frame();
    for (int i = 0; i < 30; ++i) {
        t.port.SendPose({30.48, 0, 0, 40, 0, 0});
        t.Frame();
    }
    EXPECT_DOUBLE_EQ(40.0, t.state.offset.angles.y);

    // Half a second of silence changes nothing; the next half second fades it out.
    t.Frames(0.5);
    EXPECT_DOUBLE_EQ(40.0, t.state.offset.angles.y);
    t.Frames(0.25);
    EXPECT_NEAR(20.0, t.state.offset.angles.y, 40.0 / 15.0);
    EXPECT_GT(t.state.offset.eye.x, 0.0);
    t.Frames(0.3);
    EXPECT_EQ(0.0, t.state.offset.angles.y);
    EXPECT_EQ(0.0, t.state.offset.eye.x);

    // Poses again: it glides back in, not with a jump.
    t.port.SendPose({0, 0, 0, 40, 0, 0});
    t.Frame();
    EXPECT_GT(t.state.offset.angles.y, 0.0);
    EXPECT_LT(t.state.offset.angles.y, 10.0);
    for (int i = 0; i < 20; ++i) {
        t.port.SendPose({0, 0, 0, 40, 0, 0});
        t.Frame();
    }
    EXPECT_DOUBLE_EQ(40.0, t.state.offset.angles.y);

    // Centred: the present pose is looking ahead, reached over the transition
    // time on the eased path (no frame's step past twice the average), and
    // exactly on its end.
    CentreHeadTracker(t.state);
    const double seconds = t.settings.TransitionTime;
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    double previous = 40.0;
    for (int n = 1; n <= frames; ++n) {
        t.port.SendPose({0, 0, 0, 45, 0, 0});
        t.Frame();
        const double offset = t.state.offset.angles.y;
        if (n < frames) {
            EXPECT_NEAR(45.0 - 40.0 * EaseInOut(n * kFrame / seconds), offset, 1e-9) << "frame " << n;
        }
        EXPECT_LE(previous - offset, 2.0 * 40.0 / frames) << "frame " << n;
        previous = offset;
    }
    EXPECT_DOUBLE_EQ(5.0, t.state.offset.angles.y);
}

TEST(HeadTracker, ItsPartIsAddedToTheHeadInTheWrittenView)
{
    Cockpit k;
    k.Frame();
    k.c.head.headAngles = {0.0, 30.0, 0.0};  // where keys or a preset left the head
    k.c.head.headTarget = k.c.head.headAngles;
    k.c.head.eyePosition = {1.0, 3.0, 119.0};
    k.c.head.eyeTarget = k.c.head.eyePosition;
    k.c.tracker = TrackerOffset{{-10.0, 15.0, 0.0}, {0.5, 0.0, 3.0}};
    k.Direct();
    // The rotation is the head's plus the tracker's, the record's head heading too.
    k.ExpectRotation(MatrixMultiply(RotationMatrixX(-10 * kDegreesToRadians), RotationMatrixY(45 * kDegreesToRadians)),
                     "head 30 + tracker 15, looking 10 up");
    EXPECT_NEAR(45.0, k.scene.Record<std::int16_t>(vr::kHeadHeading) / 65536.0 * 360.0, 0.01);
    // The eye is moved by the tracker, within the cockpit's 120 feet.
    EXPECT_EQ(static_cast<std::int16_t>(1.5 * 256), k.Offset(0));
    EXPECT_EQ(static_cast<std::int16_t>((120.0 - 5.0) * 256), k.Offset(2));
    // The head itself is still the pilot's own.
    EXPECT_DOUBLE_EQ(30.0, k.c.head.headAngles.y);
    EXPECT_DOUBLE_EQ(119.0, k.c.head.eyePosition.z);

    // A change by the host is adopted without taking the tracker's part into the head.
    k.scene.SetRecord<std::int16_t>(vr::kZoom, 128);
    k.Frame();
    EXPECT_NEAR(30.0, k.c.head.headAngles.y, 1e-4);
    EXPECT_NEAR(-0.0, k.c.head.headAngles.x, 1e-4);
    EXPECT_NEAR(1.0, k.c.head.eyePosition.x, 1.0 / 256);
    EXPECT_NEAR(119.0, k.c.head.eyePosition.z, 1.0 / 256) << "the record held the bounded eye, 1 foot of which was the tracker's";
}
