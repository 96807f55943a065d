#include "tracker/HeadTracker.h"

#include <cmath>
#include <cstring>

#include "math/Clamp.h"
#include "math/EyepointMath.h"
#include "ports/Datagrams.h"
#include "settings/ModuleLog.h"
#include "settings/Settings.h"

namespace orbisight {

namespace {

constexpr double kCentimetresPerFoot = 30.48;

double LittleEndianDouble(const std::uint8_t* bytes)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | bytes[i];
    double value;
    static_assert(sizeof value == sizeof bits, "an IEEE double is eight bytes");
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool Within(double value, double limit) { return std::isfinite(value) && std::fabs(value) <= limit; }


// One axis: its part beyond the centre, scaled, its sign flipped when inverted.
double Axis(double value, double centre, double scale, std::int32_t invert)
{
    const double v = (value - centre) * scale;
    return invert != 0 ? -v : v;
}

constexpr std::uint32_t kPoseWords = 12;

void PoseWords(const TrackerPose& pose, std::uint32_t (&words)[kPoseWords])
{
    const double values[6] = {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll};
    static_assert(sizeof values == sizeof words, "six doubles in twelve words");
    std::memcpy(words, values, sizeof words);
}

TrackerPose WordsPose(const std::uint32_t (&words)[kPoseWords])
{
    double v[6];
    std::memcpy(v, words, sizeof v);
    return TrackerPose{v[0], v[1], v[2], v[3], v[4], v[5]};
}

// A writer that keeps the slot busy longer than this many looks is left for the next frame.
constexpr int kSlotReadTries = 4;

void StopListening(Datagrams& port, HeadTrackerState& state)
{
    if (state.listening != 0) port.Close();
    state.listening = 0;
}

// Listens while the tracker is on, on the port and interfaces the settings name;
// a change of either starts listening anew. A failed try is repeated only after a while.
void KeepListening(Datagrams& port, const Settings& s, double frameSeconds, HeadTrackerState& state)
{
    if (s.HeadTrackerOn == 0) {
        StopListening(port, state);
        state.retryIn = 0.0;
        return;
    }
    const std::uint16_t wanted = PortOf(s);
    const std::int32_t fromNetwork = s.HeadTrackerFromNetwork != 0 ? 1 : 0;
    if (state.listening != 0 && (state.listeningPort != wanted || state.listeningFromNetwork != fromNetwork)) {
        StopListening(port, state);
        state.retryIn = 0.0;
    }
    if (state.listening != 0) return;
    state.retryIn -= frameSeconds;
    if (state.retryIn > 0.0) return;
    if (port.Listen(wanted, fromNetwork != 0, state.receiver)) {
        state.listening = 1;
        state.listeningPort = wanted;
        state.listeningFromNetwork = fromNetwork;
        state.silence = kTrackerSilenceSeconds;  // nothing heard yet
        // A pose from before does not count as heard now.
        state.seen = state.receiver.slot.sequence.load(std::memory_order_acquire) & ~1u;
        state.portRefused = 0;
    } else {
        state.retryIn = kTrackerRetrySeconds;
        // Once for each port, not at every retry.
        if (state.portRefused != wanted) {
            LogLine(state.log, "Head tracker: UDP port %u could not be opened (in use, or no network); trying again every few seconds",
                    static_cast<unsigned>(wanted));
            state.portRefused = wanted;
        }
    }
}

// The part glides toward 1 while poses arrive and toward 0 once they stop.
void Glide(double& level, bool applied, double frameSeconds)
{
    const double step = frameSeconds / kTrackerFadeSeconds;
    level = applied ? level + step : level - step;
    if (!(level > 0.0)) level = 0.0;
    if (level > 1.0) level = 1.0;
}

}  // namespace

std::uint16_t PortOf(const Settings& s)
{
    return s.HeadTrackerPort >= 1 && s.HeadTrackerPort <= 65535 ? static_cast<std::uint16_t>(s.HeadTrackerPort)
                                                                 : kDefaultTrackerPort;
}

void TrackerReceiver::Take(const std::uint8_t* bytes, std::int32_t length)
{
    TrackerPose pose;
    if (DecodeTrackerDatagram(bytes, length, pose)) {
        PublishTrackerPose(slot, pose);
        slot.accepted.fetch_add(1, std::memory_order_relaxed);
    } else {
        slot.ignored.fetch_add(1, std::memory_order_relaxed);
    }
}

// The sequence number odd while the words change: a reader that sees it odd,
// or changed after its loads, knows its copy may be torn.
void PublishTrackerPose(TrackerSlot& slot, const TrackerPose& pose)
{
    std::uint32_t words[kPoseWords];
    PoseWords(pose, words);
    const std::uint32_t s = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::uint32_t i = 0; i < kPoseWords; ++i) slot.words[i].store(words[i], std::memory_order_relaxed);
    slot.sequence.store(s + 2, std::memory_order_release);
}

bool TakeNewestTrackerPose(const TrackerSlot& slot, std::uint32_t& seen, TrackerPose& pose)
{
    for (int attempt = 0; attempt < kSlotReadTries; ++attempt) {
        const std::uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before == seen) return false;
        if ((before & 1u) != 0) continue;
        std::uint32_t words[kPoseWords];
        for (std::uint32_t i = 0; i < kPoseWords; ++i) words[i] = slot.words[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
        seen = before;
        pose = WordsPose(words);
        return true;
    }
    return false;
}

bool DecodeTrackerDatagram(const std::uint8_t* bytes, std::int32_t length, TrackerPose& pose)
{
    if (length != static_cast<std::int32_t>(kTrackerDatagramSize)) return false;
    double v[6];
    for (int i = 0; i < 6; ++i) v[i] = LittleEndianDouble(bytes + 8 * i);
    for (int i = 0; i < 3; ++i) {
        if (!Within(v[i], kTrackerPositionLimit) || !Within(v[i + 3], kTrackerAngleLimit)) return false;
    }
    pose = TrackerPose{v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

TrackerOffset TrackerOffsetOf(const TrackerPose& p, const TrackerPose& c, const Settings& s, double level)
{
    const double x = Axis(p.x, c.x, s.HeadTrackerScaleX, s.HeadTrackerInvertX);
    const double y = Axis(p.y, c.y, s.HeadTrackerScaleY, s.HeadTrackerInvertY);
    const double z = Axis(p.z, c.z, s.HeadTrackerScaleZ, s.HeadTrackerInvertZ);
    const double yaw = Axis(p.yaw, c.yaw, s.HeadTrackerScaleYaw, s.HeadTrackerInvertYaw);
    const double pitch = Axis(p.pitch, c.pitch, s.HeadTrackerScalePitch, s.HeadTrackerInvertPitch);
    const double roll = Axis(p.roll, c.roll, s.HeadTrackerScaleRoll, s.HeadTrackerInvertRoll);
    // The pilot's head pitches down for positive values and banks to the left:
    // the tracker's up and clockwise are the other way round. A scale from the
    // registry may be anything, so each part stays within a half turn and the
    // cockpit's bound of the eye.
    constexpr double limit = kTrackerAngleLimit;
    TrackerOffset o;
    o.angles = Vector3{ClampKeepingNaN(-pitch, -limit, limit), ClampKeepingNaN(yaw, -limit, limit),
                       ClampKeepingNaN(-roll, -limit, limit)} *
               level;
    o.eye = Vector3{ClampEyeAxis(x / kCentimetresPerFoot), ClampEyeAxis(y / kCentimetresPerFoot),
                    ClampEyeAxis(z / kCentimetresPerFoot)} *
            level;
    if (!IsFinite(o.angles) || !IsFinite(o.eye)) return TrackerOffset{};
    return o;
}

void UpdateHeadTracker(Datagrams& port, const Settings& s, double frameSeconds, HeadTrackerState& state)
{
    if (!(frameSeconds >= 0.0)) frameSeconds = 0.0;
    // A socket that failed by itself ends its receiving: listened on anew after a while.
    if (state.listening != 0 && !port.Receiving()) {
        StopListening(port, state);
        state.retryIn = kTrackerRetrySeconds;
    }
    KeepListening(port, s, frameSeconds, state);
    TrackerPose pose;
    const bool fresh = state.listening != 0 && TakeNewestTrackerPose(state.receiver.slot, state.seen, pose);
    state.accepted = state.receiver.slot.accepted.load(std::memory_order_relaxed);
    state.ignored = state.receiver.slot.ignored.load(std::memory_order_relaxed);
    if (fresh) {
        state.pose = pose;
        state.havePose = 1;
        state.silence = 0.0;
        state.poseAge = 0.0;
    } else {
        if (state.silence < kTrackerSilenceSeconds + kTrackerFadeSeconds) state.silence += frameSeconds;
        state.poseAge += frameSeconds;
    }
    const bool applied = state.listening != 0 && state.havePose != 0 && state.silence <= kTrackerSilenceSeconds;
    Glide(state.level, applied, frameSeconds);
    state.offset = state.havePose != 0 ? TrackerOffsetOf(state.pose, state.centre, s, state.level) : TrackerOffset{};
}

void CentreHeadTracker(HeadTrackerState& state)
{
    if (state.havePose != 0) state.centre = state.pose;
}

bool HeadTrackerRunning(const Settings& s, const HeadTrackerState& state)
{
    return s.HeadTrackerOn != 0 && state.listening != 0;
}

void CloseHeadTracker(Datagrams& port, HeadTrackerState& state)
{
    StopListening(port, state);
}

}  // namespace orbisight
