#include "pilot/AxisLook.h"

#include <cmath>

#include "math/Clamp.h"
#include "pilot/HatLook.h"
#include "pilot/MouseControl.h"
#include "pilot/PilotController.h"

namespace orbisight {

namespace {

double Finite(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

void LookWithStick(AxisLookState& look, HeadAxis axis, double deflection, double rangeDegrees)
{
    const double angle = Finite(deflection * rangeDegrees);
    if (axis == HeadAxis::Yaw) {
        look.angles.y = angle;
    } else {
        look.angles.x = -angle;
    }
}

void TurnHeadWithStick(HeadState& head, HeadAxis axis, double deflection, double rateDegreesPerSecond, double step)
{
    const double turn = Finite(deflection * rateDegreesPerSecond * step);
    if (turn == 0.0) return;
    if (axis == HeadAxis::Yaw) {
        head.headAngles.y += turn;
    } else {
        // Held short of straight up or down, where the heading is lost; a
        // head already beyond (a key took it there) is not pulled back.
        const double pitch = head.headAngles.x - turn;
        if (std::fabs(pitch) <= kHatLookPitchLimit || std::fabs(pitch) < std::fabs(head.headAngles.x)) {
            head.headAngles.x = pitch;
        } else if (std::fabs(head.headAngles.x) < kHatLookPitchLimit) {
            head.headAngles.x = pitch < 0.0 ? -kHatLookPitchLimit : kHatLookPitchLimit;
        }
    }
    // The head is where the stick put it: no glide pulls it back to an old goal.
    head.headTarget = head.headAngles;
}

double ZoomOfLever(double position)
{
    const double t = ClampNaNToZero(position, 0.0, 1.0);
    // The ends exactly: the host keeps the zoom in 64ths cut toward zero, and
    // a hair under the greatest would show one step short of it.
    if (t >= 1.0) return kGreatestZoom;
    static const double kRangeLog = std::log(kGreatestZoom / kLeastZoom);
    return kLeastZoom * std::exp(t * kRangeLog);
}

}  // namespace orbisight
