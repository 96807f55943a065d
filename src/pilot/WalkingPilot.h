#pragma once
// The walking pilot: the user leaves the aircraft on foot and walks in the
// scenery, standing on the ground or on whatever scenery surface lies under
// its feet. While it walks, the host's active view is rebuilt every frame from
// the record saved when it stepped out, marked as the walker's view (kind
// 1250); stepping back in puts the saved record back.
#include <cstdint>

#include "host/HostInterface.h"
#include "host/ViewRecord.h"
#include "math/WalkingGeo.h"
#include "pilot/SurfaceProbe.h"
#include "ports/HostMemory.h"

namespace orbisight {

class HostServices;
struct EyepointContext;
struct PilotController;

// Host variables read when the pilot steps out, in host units.
struct WalkerEntryVariables {
    double latitudeUnits;      // 0x47, in the host's latitude units (/ kLatitudeUnitsPerDegree gives degrees)
    double longitudeRaw;       // 0x48, 2^48 units to the turn
    double headingDeg;         // 0x56
    double groundAltitudeRaw;  // 0x02, metres x 256
};
WalkerEntryVariables ReadWalkerEntryVariables(HostServices& services);

// Once per frame, after the cockpit eyepoint: enters, runs or leaves the walk
// as walkingActive says. 0 when there is no active view record, else 1. Of the
// context it uses the host's memory, and its variables in the frame of
// stepping out only.
int UpdateWalkingPilot(const EyepointContext& context, PilotController& controller);
// The same on the active view record the caller found this frame (0 for none).
int UpdateWalkingPilotAt(const EyepointContext& context, PilotController& controller, HostAddress view);

// What the walker's view shows, and the free camera's: the eye (degrees,
// metres), the body's pitch and bank, the head's heading, pitch (positive
// looks down) and tilt, degrees, and the zoom.
struct EyeViewPose {
    WalkGeoPoint eye;
    double bodyPitch, bank, heading, headPitch, tilt, zoom;
};
// The saved record marked as the walker's kind with the pose in it, written
// over the host's view; the position block behind it, the host's global eye
// and its projection.
void WriteEyeView(const HostModuleTable& host, HostMemory& memory, HostAddress view, const ViewRecordBytes& saved,
                  const EyeViewPose& pose);
// The record saved at entry back over the host's (its rotation only if
// finite); false when the host's record cannot be read for that.
bool RestoreSavedViewRecord(HostMemory& memory, HostAddress view, const ViewRecordBytes& saved);
// The height of the surface under a point, metres above sea level:
// groundAltitude where no scenery object lies under it.
double SurfaceHeightBelow(HostMemory& memory, HostAddress groundData, SceneryIndex& scenery, const WalkGeoPoint& at,
                          double groundAltitude);

// The walker's host fields.
namespace walker_record {

constexpr std::uint32_t kWidth = 0x00;          // i32, read
constexpr std::uint32_t kHeight = 0x0C;         // i32, read
constexpr std::uint32_t kEyePosition = 0xBC;    // 6 x u32, geographic words
constexpr std::uint32_t kHeadPitch = 0xD4;      // i32, 65535 = 360 degrees
constexpr std::uint32_t kHeading = 0xD8;        // i32
constexpr std::uint32_t kTilt = 0xDC;           // i32
constexpr std::uint32_t kEyePositionCopy = 0xE0;  // 6 x u32, the same again
constexpr std::uint32_t kPositionBlock = 0x118;   // u32 pointer to the block below, may be 0

// In the block behind kPositionBlock.
constexpr std::uint32_t kBlockLatitude = 0xA0;   // f64 degrees
constexpr std::uint32_t kBlockLongitude = 0xA8;  // f64 degrees
constexpr std::uint32_t kBlockAltitude = 0xB0;   // f64 kilometres
constexpr std::uint32_t kBlockTileX = 0x128;     // f64
constexpr std::uint32_t kBlockTileY = 0x130;     // f64
constexpr std::uint32_t kBlockTileXWord = 0x138; // i32, the one above x 2^30
constexpr std::uint32_t kBlockTileYWord = 0x13C; // i32
constexpr std::uint32_t kBlockSpan = 0x140;      // written up to here

}  // namespace walker_record

// Walking rates and limits.
constexpr double kWalkMinimumEyeHeightM = 1.7;
constexpr double kWalkCrouchEyeHeightM = 0.75;
constexpr double kWalkDefaultSpeed = 5.0;      // metres per second when the setting is 0
constexpr double kWalkFallSpeed = 10.0;        // metres per second
constexpr double kWalkHeadTurnRate = 90.0;     // degrees per second
constexpr double kWalkHeadPitchRate = 60.0;    // degrees per second, also the tilt's
constexpr double kWalkHeadPitchLimit = 60.0;   // degrees either way, also the tilt's
constexpr double kWalkBobAmplitudeM = 0.03;
constexpr double kWalkBobRate = 600.0;         // degrees of clock time per second
constexpr double kWalkStepOutM = 10.0;         // to the aircraft's left and ahead

}  // namespace orbisight
