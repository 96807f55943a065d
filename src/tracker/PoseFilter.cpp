/*
 * Smooths a head pose and shapes the part of it that moves the view. FilterPose sends six axes
 * through OneEuro, whose estimates live in the caller's PoseFilterState, so poses must come in
 * order, each with the time since the one before. DeadZone and ResponseCurve keep no state and
 * work on one value at a time.
 */
#include "tracker/PoseFilter.h"

#include <cmath>

#include "math/VectorMath.h"
#include "settings/Settings.h"
#include "tracker/HeadTracker.h"

namespace orbisight {

namespace {

double LowPass(double previous, double x, double alpha) { return previous + alpha * (x - previous); }

}  // namespace

double SmoothingFactor(double cutoffHz, double dtSeconds)
{
    // Both arguments must be above zero. At 1 Hz and 0.1 s, tau is about 0.159 s and the result
    // about 0.39, so the estimate moves 39% of the way.
    const double tau = 1.0 / (kTwoPi * cutoffHz);
    return 1.0 / (1.0 + tau / dtSeconds);
}

double OneEuro(AxisFilter& axis, double x, double dtSeconds, const OneEuroParameters& p)
{
    // Measured from the last estimate, not the last raw sample, so this must come before
    // axis.value moves.
    const double speed = (x - axis.value) / dtSeconds;
    axis.speed = LowPass(axis.speed, speed, SmoothingFactor(kDerivativeCutoffHz, dtSeconds));
    const double cutoff = p.minCutoffHz + p.beta * std::fabs(axis.speed);
    axis.value = LowPass(axis.value, x, SmoothingFactor(cutoff, dtSeconds));
    return axis.value;
}

TrackerPose FilterPose(PoseFilterState& state, const TrackerPose& raw, double dtSeconds, const Settings& s)
{
    const double in[6] = {raw.x, raw.y, raw.z, raw.yaw, raw.pitch, raw.roll};
    // A cut-off of no hertz would hold the head still for good: below the
    // lowest cut-off it counts as that.
    const OneEuroParameters p{s.HeadTrackerMinCutoff > kLowestCutoffHz ? s.HeadTrackerMinCutoff : kLowestCutoffHz,
                              s.HeadTrackerBeta > 0.0 ? s.HeadTrackerBeta : 0.0};
    // Keeps a zero time from reaching the division in OneEuro.
    const bool usable = dtSeconds > 0.0 && std::isfinite(dtSeconds) && std::isfinite(p.minCutoffHz) && std::isfinite(p.beta);
    double out[6];
    for (int i = 0; i < 6; ++i) {
        AxisFilter& axis = state.axes[i];
        if (state.primed == 0 || !usable) {
            axis = AxisFilter{in[i], 0.0};
        } else {
            OneEuro(axis, in[i], dtSeconds, p);
        }
        // A filter that lost its way (no finite estimate) starts again from the pose.
        if (!std::isfinite(axis.value) || !std::isfinite(axis.speed)) axis = AxisFilter{in[i], 0.0};
        out[i] = axis.value;
    }
    state.primed = 1;
    return TrackerPose{out[0], out[1], out[2], out[3], out[4], out[5]};
}

double DeadZone(double value, double width)
{
    // Negated so that a NaN width also means no zone. With width 2, -5 becomes -3.
    if (!(width > 0.0)) return value;
    const double beyond = std::fabs(value) - width;
    if (!(beyond > 0.0)) return 0.0;
    return value < 0.0 ? -beyond : beyond;
}

double ResponseCurve(double value, double exponent, double range)
{
    if (exponent == 1.0 || !(range > 0.0) || !(exponent > 0.0)) return value;
    // With exponent 2 and range 180, 90 becomes 45; nothing is clamped, so 360 becomes 720.
    const double share = std::fabs(value) / range;
    const double shaped = range * std::pow(share, exponent);
    return value < 0.0 ? -shaped : shaped;
}

}  // namespace orbisight
