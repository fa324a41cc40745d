#pragma once
// Small numeric helpers the game shares.

#include <cstdint>

#include "engine/math.h"

namespace sky {

// Critically damped smoothing of `current` toward `target` (the published approximation from Game
// Programming Gems 4), with no speed limit. `velocity` is the smoothing state carried between
// calls; `smoothTime` is raised to at least 0.0001 s. A result that would pass the target is the
// target, with the state reset to zero.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime);

// A time in seconds as leaderboard milliseconds: seconds × 1000 in single precision, rounded to
// the nearest integer with ties to even, as a signed 64-bit integer.
int64_t SecondsToScoreMillis(float seconds);

}  // namespace sky
