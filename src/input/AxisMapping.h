#pragma once
// What a joystick axis bound to a continuous command says: its reading shaped
// by the binding (invert, dead zone, curve) into a stick's deflection or a
// lever's place, and whether it has moved at all, since an axis that rests
// where it was found must drive nothing.
#include <cstdint>

#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "ports/Joysticks.h"

namespace orbisight {

// The commands that follow an axis, by a binding's command name.
enum class AxisCommand { None, Zoom, HeadYaw, HeadPitch, FreeMove, FreeSide, FreeClimb, FreeTurn, FreePitch };
AxisCommand AxisCommandOf(const KeyBinding& binding);

struct AxisShape {
    bool invert;
    double deadZone;  // the share of the travel, 0 to 1
    double exponent;  // 1 for a straight line
};

// The shape a binding's INVERSE, NZ and CURVE items give.
AxisShape AxisShapeOf(const KeyBinding& binding);

// A stick: -1 to 1 about the middle of its travel. Within the dead zone round
// the middle it reads 0; beyond it the rest of the travel spans the whole
// range, so nothing jumps at the zone's edge; then the curve, sign kept.
double StickDeflection(std::int32_t reading, const AxisShape& shape);

// A lever: 0 at its least end to 1 at its greatest; half the dead zone at
// each end holds that end, then the curve.
double LeverPosition(std::int32_t reading, const AxisShape& shape);

// Readings closer than this to the last one noticed are the sensor's jitter:
// about one percent of the travel.
constexpr std::int32_t kAxisJitter = 655;

// Whether one binding's axis has been moved. An axis counts as moved once it
// has travelled beyond the jitter from where it was first read; it then
// drives its command until something else (a key, the mouse, a view change)
// takes the value over, and drives it again only at its next move.
struct AxisFollow {
    std::int32_t code;       // the axis this follows; another resets it
    std::int32_t seen;       // read at least once
    std::int32_t reference;  // the reading last noticed
    std::int32_t engaged;    // moved, and not taken over since
    // The last shaped reading, kept while the reading and the binding's shape
    // stay as they were: most frames a hand is not on the axis.
    std::int32_t shapedValid;
    std::int32_t shapedReading;
    std::uint32_t shapedFlags;
    std::int32_t shapedZone;
    std::int32_t shapedCurve;
    double shaped;
};

// Takes this frame's reading of code's axis; true when it moved beyond the
// jitter since the reading last noticed (which it then becomes). It also
// engages the follow.
bool AxisMoved(AxisFollow& follow, std::int32_t code, std::int32_t reading);

// The binding's shape applied to the reading, as a lever's place or a stick's
// deflection; worked out again only when the reading or the shape changed
// since the last time (changed then says so).
enum class AxisUse { Stick, Lever };
double ShapedReading(AxisFollow& follow, const KeyBinding& binding, std::int32_t reading, AxisUse use, bool& changed);

// Capturing an axis by moving it: where every axis of every controller stood
// when the capture began, and the travel that counts as a deliberate move, a
// quarter of the range (a bump of a stick while reaching for a key travels
// less).
constexpr std::int32_t kAxisCaptureTravel = (kAxisGreatest - kAxisLeast) / 4;
struct AxisCaptureStart {
    std::int32_t taken[4];  // the controller had answered when its axes were noted
    std::int32_t at[4][kControllerAxes];
};
// Notes where the axes of controllers not yet noted stand.
void NoteAxisPositions(const JoystickState& joysticks, AxisCaptureStart& start);
// The code of the axis that has travelled farthest from where it was noted,
// when that is at least kAxisCaptureTravel; 0 otherwise. The lowest code wins
// a tie.
std::int32_t AxisMovedFarthest(const JoystickState& joysticks, const AxisCaptureStart& start);

}  // namespace orbisight
