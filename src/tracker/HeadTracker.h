#pragma once
// The user's real head, as a head tracker program (opentrack's "UDP over
// network" output) sends it: one pose per datagram, added to the pilot's head.
#include <atomic>
#include <cstdint>

#include "math/Easing.h"
#include "math/VectorMath.h"
#include "ports/Datagrams.h"
#include "tracker/PoseFilter.h"

namespace orbisight {

struct ModuleLog;
struct Settings;

// A pose as sent: centimetres (x right, y up, z toward the screen) and degrees
// (yaw positive to the right, pitch positive up, roll positive clockwise as the
// user sees it).
struct TrackerPose {
    double x, y, z;
    double yaw, pitch, roll;
};

constexpr std::uint32_t kTrackerDatagramSize = 48;  // six little-endian doubles
constexpr double kTrackerAngleLimit = 180.0;        // degrees
constexpr double kTrackerPositionLimit = 100.0;     // centimetres
constexpr std::uint16_t kDefaultTrackerPort = 4242;
// A tracker that sent nothing valid for this long has stopped or lost the face:
// its part glides back to zero over the fade time, and comes back the same way.
constexpr double kTrackerSilenceSeconds = 0.5;
constexpr double kTrackerFadeSeconds = 0.5;
// After a failed try to listen (the port taken), the next try comes this much later.
constexpr double kTrackerRetrySeconds = 5.0;

// The tracker's part of the pilot's head, in the eyepoint's terms.
struct TrackerOffset {
    Vector3 angles;  // pitch (positive looks down), heading (positive right), bank (positive tilts left), degrees
    Vector3 eye;     // feet: x right, y up, z ahead
};

// The newest valid pose, handed from the receiving thread to the frame
// without a lock: a sequence number, odd while the pose is being written, and
// the pose's words. The frame reads it in a few loads, however many datagrams
// arrive; a flood only keeps the receiving thread busy.
struct TrackerSlot {
    std::atomic<std::uint32_t> sequence;
    std::atomic<std::uint32_t> words[12];
    std::atomic<std::uint32_t> accepted;  // valid poses published
    std::atomic<std::uint32_t> ignored;   // datagrams that were not one
};

// What the receiving thread does with each datagram: a valid pose into the
// slot, anything else counted and dropped.
class TrackerReceiver final : public DatagramSink {
public:
    void Take(const std::uint8_t* bytes, std::int32_t length) override;
    TrackerSlot slot;
};

// The pose written into the slot (by the one receiving thread).
void PublishTrackerPose(TrackerSlot& slot, const TrackerPose& pose);
// The newest pose when one was published since the sequence number seen (which
// it then moves on); false when none was, or the writer was busy with one
// (it is then taken next frame).
bool TakeNewestTrackerPose(const TrackerSlot& slot, std::uint32_t& seen, TrackerPose& pose);

struct HeadTrackerState {
    TrackerReceiver receiver;
    std::uint32_t seen;  // the slot's sequence number last taken
    std::int32_t listening;
    std::uint16_t listeningPort;
    std::int32_t listeningFromNetwork;
    double retryIn;  // seconds before the next try to listen
    std::int32_t havePose;
    TrackerPose pose;     // the newest valid pose, filtered when the filter is on
    TrackerPose rawPose;  // the newest valid pose as it came
    PoseFilterState filter;
    TrackerPose centre;  // the pose that counts as looking ahead
    // The centre the offset is taken from: it glides to a new centre, so
    // centring turns the view over the transition time, not in one frame.
    TrackerPose appliedCentre;
    EaseClock centreGlide;
    double transitionSeconds;  // copy of TransitionTime
    double silence;      // seconds since the newest valid pose, counted up to the end of the fade
    double poseAge;      // seconds since the newest valid pose, as the user is shown it
    double level;        // how much of the pose is applied, 0 to 1
    TrackerOffset offset;
    std::uint32_t accepted;  // the slot's counts, copied each frame
    std::uint32_t ignored;
    std::int32_t portRefused;  // the port whose refusal the log already has, 0 for none
    ModuleLog* log;            // where a port that cannot be opened is said; may be nullptr
};

// The port the settings name, or the default one for a number no port has.
std::uint16_t PortOf(const Settings& settings);

// A valid pose from a datagram: exactly 48 bytes of finite values within
// ±180 degrees and ±100 cm. false (pose untouched) for anything else.
bool DecodeTrackerDatagram(const std::uint8_t* bytes, std::int32_t length, TrackerPose& pose);

// The pose with the centre taken off, through the dead zone and the response
// curve when the filter is on, scaled and inverted per axis as the settings
// say, in the eyepoint's terms, and weighed by level.
TrackerOffset TrackerOffsetOf(const TrackerPose& pose, const TrackerPose& centre, const Settings& settings,
                              double level);

// Once per frame: listens or stops as the settings say, takes the newest valid
// pose the receiving thread published (never waiting) and glides the
// tracker's part in or out.
void UpdateHeadTracker(Datagrams& port, const Settings& settings, double frameSeconds, HeadTrackerState& state);

// The newest pose becomes the one that counts as looking ahead; the view
// glides there over the transition time.
void CentreHeadTracker(HeadTrackerState& state);

// Whether the tracker is on and listening (what the menu's check mark shows).
bool HeadTrackerRunning(const Settings& settings, const HeadTrackerState& state);

void CloseHeadTracker(Datagrams& port, HeadTrackerState& state);

}  // namespace orbisight
