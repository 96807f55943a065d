#pragma once
// The one glide of the view: whatever changes on its own (a recalled view, a
// lock taking or letting go of the head, tower mode, the hat's return, the
// tracker's new centre) starts slowly, speeds up and settles, and takes the
// same time and path at any frame rate.
#include "math/Ease.h"
#include "math/VectorMath.h"

namespace orbisight {

// How far into a glide, and how long it lasts (seconds). A zero-filled clock
// has no glide running: what it carries follows its goal at once.
struct EaseClock {
    double elapsedSeconds;
    double durationSeconds;
};

// The longest glide a setting may ask for.
constexpr double kLongestEaseSeconds = 5.0;

// The shape of every glide is EaseInOut (math/Ease.h): the smooth step
// 3t^2 - 2t^3 of the share of the time passed, its speed 0 at both ends and at
// most 1.5 times its average.

// A glide of that length starts now; 0 (or anything not a positive number) cuts.
void StartEase(EaseClock& clock, double durationSeconds);
bool EaseRunning(const EaseClock& clock);

// Moves the clock on by step and gives the share of the way still to go that
// the step covers: 1 once the glide has ended (or for a cut), 0 for a step of
// 0. Taking that share of the remaining way every frame follows
// start + (goal - start) x EaseInOut(elapsed / duration) exactly, however the
// time is cut into frames, and keeps following a goal that moves.
double EaseShare(EaseClock& clock, double stepSeconds);

// That share of the way to goal; the goal itself at a share of 1, exactly.
void EaseToward(double& value, double goal, double share);
void EaseToward(Vector3& value, const Vector3& goal, double share);
// The same for angles in degrees, the shorter way round; the angle is not
// wrapped, and ends on the goal's direction on its own branch.
void EaseAngleToward(double& angle, double goal, double share);

}  // namespace orbisight
