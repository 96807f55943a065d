#include "math/Easing.h"
#include "pilot/PilotController.h"

namespace orbisight {

void HoldHead(PilotController& c, const HeadDirection& direction, std::uint64_t target)
{
    HeadLockState& lock = c.lock;
    if (lock.holding == 0) lock.headBefore = c.head.headTarget;
    if (lock.holding == 0 || lock.target != target) StartEase(c.head.headGlide, c.head.transitionSeconds);
    lock.holding = 1;
    lock.target = target;
    // The bank stays the head's own.
    c.head.headTarget.x = direction.pitchDegrees;
    c.head.headTarget.y = direction.headingDegrees;
}

void ReleaseHead(PilotController& c)
{
    HeadLockState& lock = c.lock;
    if (lock.holding == 0) return;
    lock.holding = 0;
    c.head.headTarget = lock.headBefore;
    StartEase(c.head.headGlide, c.head.transitionSeconds);
}

}  // namespace orbisight
