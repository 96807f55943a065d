#include "pilot/CockpitReach.h"

#include <cmath>

#include "math/Ease.h"
#include "pilot/PilotController.h"

namespace orbisight {

namespace {

// One axis of the box: a move that ends past a face stops on it, unless the
// eye was farther out already, where it stays.
double KeepAxis(double from, double to, double low, double high)
{
    if (to > high && to > from) return from > high ? from : high;
    if (to < low && to < from) return from < low ? from : low;
    return to;
}

// Moves a share toward its goal at the lean's rate, never past it.
void ShareToward(double& share, double goal, double seconds)
{
    const double most = seconds / kLeanSeconds;
    if (!(most > 0.0)) return;
    const double d = goal - share;
    share = std::fabs(d) <= most ? goal : share + (d > 0.0 ? most : -most);
}

double Eased(double share) { return share < 0.0 ? -EaseInOut(-share) : EaseInOut(share); }

}  // namespace

Vector3 KeepInBox(const CockpitBox& box, const Vector3& from, const Vector3& to)
{
    Vector3 kept = to;
    if (box.on != 0) {
        const Vector3& r = box.reference;
        kept.x = KeepAxis(from.x, to.x, r.x - box.sideFt, r.x + box.sideFt);
        kept.y = KeepAxis(from.y, to.y, r.y - box.downFt, r.y + box.upFt);
        kept.z = KeepAxis(from.z, to.z, r.z - box.backFt, r.z + box.forwardFt);
    }
    return Vector3{ClampEyeAxis(kept.x), ClampEyeAxis(kept.y), ClampEyeAxis(kept.z)};
}

void CentreBox(CockpitBox& box, const Vector3& eye) { box.reference = eye; }

Vector3 NeckSwing(const NeckState& neck, const Matrix4& headRotation)
{
    const Vector3 eyeFromPivot{0.0, neck.downFt, neck.forwardFt};
    return TransformPoint(eyeFromPivot, headRotation) - eyeFromPivot;
}

void AdvanceLean(LeanState& lean, const HeldCommands& held, double seconds)
{
    // Both tilt keys held cancel out; a released key lets the head come upright.
    const double tiltGoal = (held.PilotTiltRight != 0 ? 1.0 : 0.0) - (held.PilotTiltLeft != 0 ? 1.0 : 0.0);
    ShareToward(lean.tilt, tiltGoal, seconds);
    ShareToward(lean.crouch, held.PilotCrouch != 0 ? 1.0 : 0.0, seconds);
}

double LeanBankDegrees(const LeanState& lean) { return -kLeanDegrees * Eased(lean.tilt); }

double CrouchDropFeet(const LeanState& lean) { return kCrouchFeet * Eased(lean.crouch); }

}  // namespace orbisight
