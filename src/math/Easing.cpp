#include "math/Easing.h"

#include <cmath>

#include "math/EyepointMath.h"

namespace orbisight {

void StartEase(EaseClock& clock, double durationSeconds)
{
    clock.elapsedSeconds = 0.0;
    const bool usable = durationSeconds > 0.0 && std::isfinite(durationSeconds);
    clock.durationSeconds = usable ? (durationSeconds > kLongestEaseSeconds ? kLongestEaseSeconds : durationSeconds) : 0.0;
}

// Frames' steps add up with rounding errors (thirty of 1/30 s fall short of a
// second by a few ulps): a glide within a nanosecond of its end has ended, so
// it never lingers a frame past its time.
constexpr double kEaseEndTolerance = 1e-9;

bool EaseRunning(const EaseClock& clock) { return clock.elapsedSeconds < clock.durationSeconds - kEaseEndTolerance; }

double EaseShare(EaseClock& clock, double stepSeconds)
{
    if (!EaseRunning(clock)) return 1.0;
    if (!(stepSeconds > 0.0) || !std::isfinite(stepSeconds)) return 0.0;
    const double before = EaseInOut(clock.elapsedSeconds / clock.durationSeconds);
    clock.elapsedSeconds += stepSeconds;
    if (!EaseRunning(clock)) return 1.0;
    const double after = EaseInOut(clock.elapsedSeconds / clock.durationSeconds);
    // before < 1 while the clock runs, so the division is safe.
    return (after - before) / (1.0 - before);
}

void EaseToward(double& value, double goal, double share)
{
    value = share >= 1.0 ? goal : value + (goal - value) * share;
}

void EaseToward(Vector3& value, const Vector3& goal, double share)
{
    EaseToward(value.x, goal.x, share);
    EaseToward(value.y, goal.y, share);
    EaseToward(value.z, goal.z, share);
}

// The end lands on the goal's direction on the angle's own branch, exactly:
// the goal moved by whole turns, so the head never unwinds a turn it made.
void EaseAngleToward(double& angle, double goal, double share)
{
    if (share >= 1.0) {
        const double turns = std::nearbyint((angle - goal) / 360.0);
        if (std::isfinite(turns)) angle = goal + 360.0 * turns;
        return;
    }
    angle += AngleDifference(goal, angle) * share;
}

}  // namespace orbisight
