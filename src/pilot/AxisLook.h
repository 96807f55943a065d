#pragma once
// The head and zoom driven by joystick axes: a stick held at a deflection
// turns the look that far (absolute) or turns the head at a speed (rate), and
// a lever's place along its travel is the cockpit zoom.
#include "math/VectorMath.h"

namespace orbisight {

struct HeadState;

// Which of the head's angles a stick drives.
enum class HeadAxis { Pitch, Yaw };

struct AxisLookState {
    // The part of the head the absolute sticks hold: pitch (positive looks
    // down) and heading (positive looks right), added to the head's own as the
    // hat's look is, so that a stick let go brings the head back.
    Vector3 angles;
};

// An absolute stick: its deflection (-1 to 1) times the range in degrees.
// Yaw: positive looks right; pitch: positive (the stick pulled back) looks up.
void LookWithStick(AxisLookState& look, HeadAxis axis, double deflection, double rangeDegrees);

// A rate stick: the head itself turns at deflection times rate degrees a
// second over step seconds, as a head key turns it, and stays there; its
// pitch goes no further than the hat's look does.
void TurnHeadWithStick(HeadState& head, HeadAxis axis, double deflection, double rateDegreesPerSecond, double step);

// A lever's place (0 to 1) as the cockpit zoom: the wheel's range end to
// end, in equal ratios, so that each stretch of the travel zooms alike.
double ZoomOfLever(double position);

}  // namespace orbisight
