#include "pilot/HatLook.h"

#include <cmath>

#include "math/Clamp.h"
#include "math/EyepointMath.h"

namespace orbisight {

namespace {

// The head's turn for each direction, up round to up-left: -1 pitch looks up,
// +1 heading looks right. A diagonal turns both ways at once, as two head keys do.
constexpr int kPitchOf[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kHeadingOf[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};

}  // namespace

void FollowHat(HatLookState& s, int joystick, int hat)
{
    s.joystick = joystick;
    s.hat = hat;
}

void AdvanceHatLook(HatLookState& s, int direction, double step)
{
    if (direction < 0 || direction > 8) direction = 0;
    if (!(step > 0.0) || !std::isfinite(step)) step = 0.0;
    if (direction != 0) {
        s.angles.x += kPitchOf[direction] * kHatLookRate * step;
        s.angles.y += kHeadingOf[direction] * kHatLookRate * step;
        // Held at its bounds: nothing is stored up past them, so the other way turns
        // back at once and the glide home is the short way, straight back.
        s.angles.x = ClampKeepingNaN(s.angles.x, -kHatLookPitchLimit, kHatLookPitchLimit);
        s.angles.y = ClampKeepingNaN(s.angles.y, -kHatLookHeadingLimit, kHatLookHeadingLimit);
        s.returnSpeed = Vector3{0.0, 0.0, 0.0};
    } else if (s.lastDirection != 0 || (s.returnSpeed.x == 0.0 && s.returnSpeed.y == 0.0)) {
        // Let go: back in the same time from however far it looked.
        s.returnSpeed = Vector3{std::fabs(s.angles.x), std::fabs(s.angles.y), 0.0} * (1.0 / kHatLookReturnSeconds);
    }
    if (direction == 0) ApproachLinear(s.angles, Vector3{0.0, 0.0, 0.0}, s.returnSpeed, step);
    s.lastDirection = direction;
    // A look that is not a number (a step gone wrong upstream) ends at once.
    if (!IsFinite(s.angles) || !IsFinite(s.returnSpeed)) {
        s.angles = s.returnSpeed = Vector3{0.0, 0.0, 0.0};
    }
}

}  // namespace orbisight
