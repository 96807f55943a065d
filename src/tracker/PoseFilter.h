#pragma once
// Smoothing the user's head as a raw tracker sends it (a phone or a webcam
// sending straight to the port, without opentrack's own filters): per axis a
// one-euro filter (Casiez, Roussel and Vogel, CHI 2012), a low-pass whose
// cut-off rises with the axis's speed, so that a head at rest stays still and
// a head turning fast is followed with little lag; then, on the part beyond
// the centre, a dead zone and a response curve.
#include <cstdint>

namespace orbisight {

struct TrackerPose;
struct Settings;

// The speed estimate's own cut-off: the filter's usual choice.
constexpr double kDerivativeCutoffHz = 1.0;
// A cut-off at rest set lower than this counts as this.
constexpr double kLowestCutoffHz = 0.05;

// One axis: its estimate and the estimate of its speed (units a second).
struct AxisFilter {
    double value;
    double speed;
};

struct PoseFilterState {
    std::int32_t primed;  // 0 until the first pose: that one is taken as it is
    AxisFilter axes[6];   // x, y, z, yaw, pitch, roll
};

struct OneEuroParameters {
    double minCutoffHz;  // the cut-off at rest
    double beta;         // how much the cut-off rises, in hertz per unit a second
};

// The share of the way a low-pass of that cut-off moves in dt seconds.
double SmoothingFactor(double cutoffHz, double dtSeconds);
// One sample x, dt seconds after the one before, through the axis's filter.
double OneEuro(AxisFilter& axis, double x, double dtSeconds, const OneEuroParameters& parameters);
// The six axes of a pose that arrived dt seconds after the one before; the
// first pose (or one after a time that is no time) is taken as it is.
TrackerPose FilterPose(PoseFilterState& state, const TrackerPose& raw, double dtSeconds, const Settings& settings);

// Nothing within width of the centre; beyond it the value goes on from 0, so
// the edge of the zone is no jump.
double DeadZone(double value, double width);
// value's share of range raised to exponent (1 is linear, more is gentler
// near the centre), its sign kept; range itself stays range.
double ResponseCurve(double value, double exponent, double range);

}  // namespace orbisight
