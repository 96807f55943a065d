#pragma once
// Looking round with a joystick's hat: while it is pushed the head turns its
// way at the head keys' rate; let go, the look glides back to the view's own head.
#include <cstdint>

#include "math/Easing.h"
#include "math/VectorMath.h"

namespace orbisight {

constexpr double kHatLookRate = 35.0;          // degrees per second, as the head keys
constexpr double kHatLookReturnSeconds = 0.5;  // the glide back at the default transition time
// How far the look goes from the view's own head, either way: as far round as
// a seated pilot turns to look behind, and short of straight up or down, where
// a view's heading is lost.
constexpr double kHatLookHeadingLimit = 135.0;  // degrees
constexpr double kHatLookPitchLimit = 80.0;     // degrees

struct HatLookState {
    // The hat a HatLook binding last ran for: joystick and hat, 1 to 4 each; 0 for none.
    std::int32_t joystick;
    std::int32_t hat;
    std::int32_t lastDirection;  // where the hat was pushed at the last frame, 0 to 8
    Vector3 angles;              // the look's part of the head: pitch (positive looks down), heading
    EaseClock returnGlide;       // the way back, from where the hat was let go
};

// From now on the look follows that hat.
void FollowHat(HatLookState& state, int joystick, int hat);

// One frame of step seconds with the hat pushed direction (0 centred, 1 up to
// 8 up-left, clockwise); let go, the look glides home in returnSeconds.
void AdvanceHatLook(HatLookState& state, int direction, double step, double returnSeconds);

}  // namespace orbisight
