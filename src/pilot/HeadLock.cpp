/*
 * Points the head at a direction handed in from elsewhere and, on release, sends it back to its
 * earlier goal, starting a glide when a hold begins, changes target or ends.
 */
#include "math/Easing.h"
#include "pilot/PilotController.h"

namespace orbisight {

void HoldHead(HeadState& head, HeadLockState& lock, const HeadDirection& direction, std::uint64_t target)
{
    // Saved at the first hold only; saving again at a change of target would replace the way back
    // with a held direction.
    if (lock.holding == 0) lock.headBefore = head.headTarget;
    if (lock.holding == 0 || lock.target != target) StartEase(head.headGlide, head.transitionSeconds);
    lock.holding = 1;
    lock.target = target;
    // The bank stays the head's own.
    head.headTarget.x = direction.pitchDegrees;
    head.headTarget.y = direction.headingDegrees;
}

void ReleaseHead(HeadState& head, HeadLockState& lock)
{
    if (lock.holding == 0) return;
    lock.holding = 0;
    head.headTarget = lock.headBefore;
    StartEase(head.headGlide, head.transitionSeconds);
}

bool HeadHeldElsewhere(const PilotController& c) { return c.lock.holding != 0 || EaseRunning(c.head.headGlide); }

}  // namespace orbisight
