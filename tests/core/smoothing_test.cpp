#include <gtest/gtest.h>

#include <cmath>

#include "core/smoothing.h"

namespace sky {
namespace {

TEST(ScoreMillis, MultipliesInSinglePrecisionAndRoundsHalfToEven) {
  struct Case {
    float seconds;
    int64_t millis;
  };
  const Case cases[] = {
      // Exact halves go to the even neighbour.
      {0.0625f, 62},
      {0.1875f, 188},
      {1.0625f, 1062},
      {-0.0625f, -62},
      {0.f, 0},
      {12.345f, 12345},
      {61.5f, 61500},
      // The product is rounded to single precision before it is rounded to an integer.
      {1e9f, 999999995904LL},
  };
  for (const Case& c : cases) EXPECT_EQ(SecondsToScoreMillis(c.seconds), c.millis) << c.seconds;
}

TEST(SmoothDamp, ApproachesWithoutOvershootAndResetsAtTheTarget) {
  Vec3 v{};
  Vec3 pos{0, 0, 0};
  const Vec3 target{10, 0, 0};
  float last = 0;
  for (int i = 0; i < 200; ++i) {
    pos = SmoothDamp(pos, target, v, 0.05f, 0.02f);
    EXPECT_LE(pos.x, 10.f);
    EXPECT_GE(pos.x, last);
    last = pos.x;
  }
  EXPECT_NEAR(pos.x, 10.f, 1e-3);

  // One step of the published formula by hand.
  Vec3 state{1, 0, 0};
  const Vec3 r = SmoothDamp({0, 0, 0}, {2, 0, 0}, state, 0.5f, 0.1f);
  const float omega = 4.f, x = 0.4f;
  const float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float tmp = (1.f + omega * -2.f) * 0.1f;
  EXPECT_FLOAT_EQ(state.x, (1.f - omega * tmp) * k);
  EXPECT_FLOAT_EQ(r.x, 2.f + (-2.f + tmp) * k);
}

}  // namespace
}  // namespace sky
