#pragma once
// Where the pilot's eye can go in the cockpit: the neck the head turns on, the
// box the eye stays in, and the lean and duck of the head.
//
// All lengths are feet in the aircraft's frame (x right, y up, z toward the
// nose). The box's "forward" is +z: a pilot reaches toward the panel much
// farther than the seat back lets him lean back.
#include <cstdint>

#include "math/EyepointMath.h"

namespace orbisight {

struct HeldCommands;

// The neck: the pivot every head rotation turns about lies this far behind
// and below the eye. Both 0 turn the head about the eye itself.
struct NeckState {
    double forwardFt;  // copy of NeckForward
    double downFt;     // copy of NeckDown
};

// The box around the eye's reference position (the cockpit view's own eye, as
// the views store it), and the eye as the last update left it.
struct CockpitBox {
    std::int32_t on;  // copy of CockpitBoxOn
    double forwardFt;
    double backFt;
    double upFt;
    double downFt;
    double sideFt;
    Vector3 reference;
    Vector3 lastEye;
};

// The head's lean and duck in the cockpit while their keys are held: each a
// share of the way in (lean -1 left to 1 right, crouch 0 to 1), moved at a
// constant rate and shown through an ease, so both start and stop gently and
// take the same time at any frame rate.
struct LeanState {
    double tilt;
    double crouch;
};

struct CockpitReach {
    NeckState neck;
    CockpitBox box;
    LeanState lean;
};

constexpr double kLeanDegrees = 30.0;
constexpr double kCrouchFeet = 0.5;
constexpr double kLeanSeconds = 0.4;  // from upright to the full lean, or back

// The eye moved from `from` to `to`, kept to the box: on each axis a move may
// not carry the eye past a face, and an eye already outside (a glide in from
// an old view, the box just switched on) may come back but not go farther out.
// With the box off only the cockpit's outer bound holds.
Vector3 KeepInBox(const CockpitBox& box, const Vector3& from, const Vector3& to);

// The box centres on the eye (a view stored or recalled, the host's own eye
// adopted). The eye the last update left stays: an eye gliding in from outside
// the new box is let in, not pulled onto its face.
void CentreBox(CockpitBox& box, const Vector3& eye);

// How far the eye swings from the turn of the head about the neck: the eye's
// place seen from the pivot turned by the head's rotation (the view's rows, head
// to aircraft), less the same unturned.
Vector3 NeckSwing(const NeckState& neck, const Matrix4& headRotation);

// The lean and the duck follow their held keys by one step of `seconds`.
void AdvanceLean(LeanState& lean, const HeldCommands& held, double seconds);
// The head's bank from the lean, degrees (a lean to the right banks it negative,
// as the walking pilot's tilt), and the eye's drop from the duck, feet.
double LeanBankDegrees(const LeanState& lean);
double CrouchDropFeet(const LeanState& lean);

}  // namespace orbisight
