/*
 * Computes one spring step and the score rounding; state lives only in the caller's velocity and,
 * briefly, in the rounding mode.
 */
#include "core/smoothing.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace sky {

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it. At x = 0 it is 1, so a zero deltaTime moves nothing.
  const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vec3 delta = current - target;
  const Vec3 tmp = (velocity + delta * omega) * deltaTime;
  velocity = (velocity - tmp * omega) * k;
  Vec3 result = target + (delta + tmp) * k;
  const Vec3 toTarget = target - current;
  const Vec3 past = result - target;
  // A positive dot product means the result lies beyond the target as seen from the starting
  // point.
  if (toTarget.x * past.x + toTarget.y * past.y + toTarget.z * past.z > 0) {
    result = target;
    velocity = {};
  }
  return result;
}

int64_t SecondsToScoreMillis(float seconds) {
  const float millis = seconds * 1000.f;  // the product is taken in single precision
  // nearbyint rounds in the current mode; round-to-nearest is ties-to-even.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const float rounded = std::nearbyint(millis);
  std::fesetround(saved);
  return static_cast<int64_t>(rounded);
}

}  // namespace sky
