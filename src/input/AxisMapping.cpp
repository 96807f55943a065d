/*
 * Turns raw joystick readings into values a continuous command can follow, and finds the axis a
 * user moves during a capture. AxisCommandOf picks the command from the binding's name; AxisMoved
 * and ShapedReading keep their state in the caller's AxisFollow, the latter going through
 * AxisShapeOf to StickDeflection or LeverPosition. Capture stands apart: NoteAxisPositions has to
 * note a controller before AxisMovedFarthest considers it.
 */
#include "input/AxisMapping.h"

#include <cmath>

#include <cstring>

#include "input/InputNames.h"
#include "math/Clamp.h"
#include "input/CommandTable.h"

namespace orbisight {

namespace {

constexpr double kPerStep = 1.0 / (kAxisGreatest - kAxisLeast);

// 0 to 1 along the platform's range.
double Travel(std::int32_t reading) { return ClampKeepingNaN((reading - kAxisLeast) * kPerStep, 0.0, 1.0); }

// Single precision is plenty for a curve a hand feels, and costs a fraction
// of the double one in a frame that shapes a dozen axes.
double Curved(double magnitude, double exponent)
{
    // A curve of 100 times 0.01 is exactly 1.0, so straight bindings skip the power and keep
    // double precision.
    if (exponent == 1.0) return magnitude;
    return std::pow(static_cast<float>(magnitude), static_cast<float>(exponent));
}

// The name's bytes and its terminator: a comparison of known length, which
// the compiler does without a library call (it runs for every axis binding
// in every frame).
template <std::size_t N>
bool Named(const KeyBinding& b, const char (&name)[N])
{
    static_assert(N <= sizeof b.command);
    return std::memcmp(b.command, name, N) == 0;
}

// The names are the table's: one that left it would no longer compile.
static_assert(CommandRow("ZoomAxis") >= 0 && CommandRow("HeadYawAxis") >= 0 && CommandRow("HeadPitchAxis") >= 0);
static_assert(CommandRow("FreeCameraMoveAxis") >= 0 && CommandRow("FreeCameraSideAxis") >= 0 &&
              CommandRow("FreeCameraClimbAxis") >= 0 && CommandRow("FreeCameraTurnAxis") >= 0 &&
              CommandRow("FreeCameraPitchAxis") >= 0);

}  // namespace

AxisCommand AxisCommandOf(const KeyBinding& b)
{
    // The match is case-sensitive: ReadEntry upper-cases a token only from its "=" on, so the name
    // keeps the case it was written in.
    if (Named(b, "ZoomAxis")) return AxisCommand::Zoom;
    if (Named(b, "HeadYawAxis")) return AxisCommand::HeadYaw;
    if (Named(b, "HeadPitchAxis")) return AxisCommand::HeadPitch;
    // The free camera's share one prefix: one comparison passes over them for the others.
    if (std::memcmp(b.command, "FreeCamera", 10) != 0) return AxisCommand::None;
    if (Named(b, "FreeCameraMoveAxis")) return AxisCommand::FreeMove;
    if (Named(b, "FreeCameraSideAxis")) return AxisCommand::FreeSide;
    if (Named(b, "FreeCameraClimbAxis")) return AxisCommand::FreeClimb;
    if (Named(b, "FreeCameraTurnAxis")) return AxisCommand::FreeTurn;
    if (Named(b, "FreeCameraPitchAxis")) return AxisCommand::FreePitch;
    return AxisCommand::None;
}

AxisShape AxisShapeOf(const KeyBinding& b)
{
    const std::int32_t nz = b.nzValue < 0 ? 0 : (b.nzValue > 100 ? 100 : b.nzValue);
    // 0, what a cleared binding holds, means no curve was given and is tested before the limits,
    // so it gives an exponent of 1.
    const std::int32_t curve =
        b.curve == 0 ? 100 : (b.curve < kCurveLeast ? kCurveLeast : (b.curve > kCurveGreatest ? kCurveGreatest : b.curve));
    return AxisShape{(b.flags & kBindingInverse) != 0, nz * 0.01, curve * 0.01};
}

double StickDeflection(std::int32_t reading, const AxisShape& shape)
{
    double d = Travel(reading) * 2.0 - 1.0;
    if (shape.invert) d = -d;
    const double magnitude = std::fabs(d);
    const double zone = ClampKeepingNaN(shape.deadZone, 0.0, 1.0);
    if (magnitude <= zone || zone >= 1.0) return 0.0;
    // With a zone of 0.2 and an exponent of 2, d = -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, curved to
    // 0.25 and returned as -0.25.
    const double beyond = Curved((magnitude - zone) / (1.0 - zone), shape.exponent);
    return d < 0.0 ? -beyond : beyond;
}

double LeverPosition(std::int32_t reading, const AxisShape& shape)
{
    double t = Travel(reading);
    if (shape.invert) t = 1.0 - t;
    const double end = ClampKeepingNaN(shape.deadZone, 0.0, 1.0) / 2.0;
    // A dead zone of 1 makes the two ends meet and the divisor below 0, so the lever becomes a
    // switch; exactly 0.5 reads 1.
    if (end >= 0.5) return t < 0.5 ? 0.0 : 1.0;
    return Curved(ClampKeepingNaN((t - end) / (1.0 - 2.0 * end), 0.0, 1.0), shape.exponent);
}

bool AxisMoved(AxisFollow& f, std::int32_t code, std::int32_t reading)
{
    // The first reading only sets the reference. Clearing the whole follow also drops engaged and
    // the cached shaped value of the former axis.
    if (f.code != code || f.seen == 0) {
        f = AxisFollow{};
        f.code = code;
        f.seen = 1;
        f.reference = reading;
        return false;
    }
    const std::int64_t travel = static_cast<std::int64_t>(reading) - f.reference;
    // The reference stays put here, so a slow creep adds up: from 1000, a reading of 1400 is
    // ignored, but 1656 is 656 away and counts.
    if (travel <= kAxisJitter && travel >= -kAxisJitter) return false;
    f.reference = reading;
    f.engaged = 1;
    return true;
}

double ShapedReading(AxisFollow& f, const KeyBinding& b, std::int32_t reading, AxisUse use, bool& changed)
{
    // The binding's raw fields are compared, which spares working out the shape. The use is not
    // compared, so one follow must keep to one use.
    changed = f.shapedValid == 0 || f.shapedReading != reading || f.shapedFlags != b.flags ||
              f.shapedZone != b.nzValue || f.shapedCurve != b.curve;
    if (!changed) return f.shaped;
    const AxisShape shape = AxisShapeOf(b);
    f.shaped = use == AxisUse::Lever ? LeverPosition(reading, shape) : StickDeflection(reading, shape);
    f.shapedValid = 1;
    f.shapedReading = reading;
    f.shapedFlags = b.flags;
    f.shapedZone = b.nzValue;
    f.shapedCurve = b.curve;
    return f.shaped;
}

void NoteAxisPositions(const JoystickState& joysticks, AxisCaptureStart& start)
{
    for (int i = 0; i < kJoystickSlotCount; ++i) {
        const JoystickSlot& slot = joysticks.slots[i];
        // Repeated calls keep the first positions noted, while a controller that answers late is
        // noted once its axes are read. The caller must clear taken before a new capture.
        if (start.taken[i] != 0 || slot.device == 0 || slot.axesRead == 0) continue;
        std::memcpy(start.at[i], slot.axes, sizeof start.at[i]);
        start.taken[i] = 1;
    }
}

std::int32_t AxisMovedFarthest(const JoystickState& joysticks, const AxisCaptureStart& start)
{
    // Starting one below the threshold lets the single strict comparison below both demand
    // kAxisCaptureTravel and keep the earlier axis on a tie.
    std::int64_t farthest = kAxisCaptureTravel - 1;
    std::int32_t code = 0;
    for (int i = 0; i < kJoystickSlotCount; ++i) {
        const JoystickSlot& slot = joysticks.slots[i];
        if (start.taken[i] == 0 || slot.device == 0 || slot.axesRead == 0) continue;
        for (int a = 0; a < kControllerAxes; ++a) {
            const std::int64_t d = static_cast<std::int64_t>(slot.axes[a]) - start.at[i][a];
            const std::int64_t travel = d < 0 ? -d : d;
            if (travel <= farthest) continue;
            farthest = travel;
            code = kJoystickBase[i] + a;
        }
    }
    return code;
}

}  // namespace orbisight
