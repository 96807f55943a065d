#include "cameras/FlyBy.h"

#include <cmath>

#include "ports/RandomSource.h"
#include "settings/Settings.h"
#include "host/FlightState.h"

namespace orbisight {

namespace {

constexpr std::int32_t kPlacementRight = 0;
constexpr std::int32_t kPlacementLeft = 1;
constexpr std::int32_t kPlacementRandom = 2;
constexpr int kRandomLeftAtMost = 16384;  // draws 0 to 32767: about half go left

constexpr double kKnotsToMetresPerSecond = kMetresPerArcMinute / 3600.0;

void ChooseSide(std::int32_t placement, RandomSource& random, std::int32_t& side)
{
    if (placement == kPlacementRight) side = 1;
    if (placement == kPlacementLeft) side = -1;
    if (placement == kPlacementRandom) side = random.Next() <= kRandomLeftAtMost ? -1 : 1;
}

// Half the way the aircraft flies in one cycle, so that it passes the camera
// at mid-cycle; never closer than the least distance.
double PlacementDistance(double speed, const Settings& s)
{
    const double distance = speed * kKnotsToMetresPerSecond * s.FlyByDuration * 0.5;
    const double least = s.FlyByMinDistance * kMetresPerFoot;
    return least > distance ? least : distance;
}

}  // namespace

GeoPosition PlaceFlyByCamera(const FlightState& flight, const Settings& s, FlyByState& state)
{
    Vector3 v{0.0, 0.0, state.distanceMetres};
    RotateY(v, s.FlyByAngle * kDegreesToRadians);
    v.x *= state.side;
    if (s.FlyByTravelling != 0) v.x = 0.0;  // on the path itself; it slides aside later
    RotateX(v, flight.pitch * kDegreesToRadians);
    RotateY(v, flight.track * kDegreesToRadians);
    GeoPosition p = OffsetToGeo(flight.position, v);
    // Only half of the climb or descent over the distance: the camera sits
    // between the aircraft's height now and where its path would take it.
    p.altitudeFeet = v.y * 0.5 * kFeetPerMetre + flight.position.altitudeFeet + s.FlyByRelAltitude;
    state.placement = p;
    state.placementHeadingDegrees = flight.heading;
    return p;
}

GeoPosition UpdateTravelling(const FlightState& flight, const Settings& s, const FlyByState& state)
{
    const double g = GreatCircleDistance(state.placement, flight.position);
    Vector3 v{0.0, 0.0, 0.0};
    const double least = std::fabs(s.FlyByMinDistance * kMetresPerFoot);
    if (least >= g) v.x = (least - g) * state.side;
    RotateY(v, state.placementHeadingDegrees * kDegreesToRadians);
    GeoPosition p = OffsetToGeo(state.placement, v);
    p.altitudeFeet = state.placement.altitudeFeet;
    return p;
}

int FlyByCycle(const FlightState& flight, const Settings& s, std::int32_t inCockpit, FlyByState& state,
               RandomSource& random, GeoPosition& camera)
{
    // While the host shows a cockpit view the cycle waits at its start, so a
    // fly-by always begins when the user switches to an outside view. Nothing
    // of the camera shows from the cockpit: it is neither placed nor written
    // there; the first outside frame places it.
    if (inCockpit != 0) {
        state.countdownSeconds = 0.0f;
        return 0;
    }
    state.countdownSeconds = state.countdownSeconds - flight.frameInterval;
    int moved = 0;
    if (state.countdownSeconds < 0.0f) {
        state.countdownSeconds = static_cast<float>(s.FlyByDuration);
        ChooseSide(s.FlyByCameraPlacement, random, state.side);
        state.distanceMetres = PlacementDistance(flight.speed, s);
        camera = PlaceFlyByCamera(flight, s, state);
        moved = 1;
    }
    if (s.FlyByTravelling != 0) {
        camera = UpdateTravelling(flight, s, state);
        moved = 1;
    }
    return moved;
}

}  // namespace orbisight
