#pragma once
// The user's real head, as a head tracker program (opentrack's "UDP over
// network" output) sends it: one pose per datagram, added to the pilot's head.
#include <cstdint>

#include "math/VectorMath.h"

namespace orbisight {

struct ModuleLog;

class Datagrams;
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
// Datagrams taken per frame at most; a flood waits for the next frames. A
// tracker sends a few hundred a second, a few per frame; each costs a system call.
constexpr int kTrackerDatagramsPerFrame = 64;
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

struct HeadTrackerState {
    std::int32_t listening;
    std::uint16_t listeningPort;
    std::int32_t listeningFromNetwork;
    double retryIn;  // seconds before the next try to listen
    std::int32_t havePose;
    TrackerPose pose;    // the newest valid pose
    TrackerPose centre;  // the pose that counts as looking ahead
    double silence;      // seconds since the newest valid pose, counted up to the end of the fade
    double poseAge;      // seconds since the newest valid pose, as the user is shown it
    double level;        // how much of the pose is applied, 0 to 1
    TrackerOffset offset;
    std::uint32_t accepted;
    std::uint32_t ignored;
    std::int32_t portRefused;  // the port whose refusal the log already has, 0 for none
    ModuleLog* log;            // where a port that cannot be opened is said; may be nullptr
};

// The port the settings name, or the default one for a number no port has.
std::uint16_t PortOf(const Settings& settings);

// A valid pose from a datagram: exactly 48 bytes of finite values within
// ±180 degrees and ±100 cm. false (pose untouched) for anything else.
bool DecodeTrackerDatagram(const std::uint8_t* bytes, std::int32_t length, TrackerPose& pose);

// The pose with the centre taken off, scaled and inverted per axis as the
// settings say, in the eyepoint's terms, and weighed by level.
TrackerOffset TrackerOffsetOf(const TrackerPose& pose, const TrackerPose& centre, const Settings& settings,
                              double level);

// Once per frame: listens or stops as the settings say, takes what has arrived
// (never waiting, at most a bounded number), keeps the newest valid pose and
// glides the tracker's part in or out.
void UpdateHeadTracker(Datagrams& port, const Settings& settings, double frameSeconds, HeadTrackerState& state);

// The newest pose becomes the one that counts as looking ahead.
void CentreHeadTracker(HeadTrackerState& state);

// Whether the tracker is on and listening (what the menu's check mark shows).
bool HeadTrackerRunning(const Settings& settings, const HeadTrackerState& state);

void CloseHeadTracker(Datagrams& port, HeadTrackerState& state);

}  // namespace orbisight
