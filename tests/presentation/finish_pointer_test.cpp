// The finish marker's placement: hidden while the finish is on the canvas, else at the edge of the
// free band on the straight line from the canvas's middle toward the finish.

#include <gtest/gtest.h>

#include "presentation/finish_pointer.h"

namespace sky {
namespace {

TEST(FinishPointer, SitsOnTheBandEdgeTowardAnOutOfViewFinish) {
  struct Case {
    const char* name;
    Vec2 finish;  // reference pixels
    bool inView;
    Vec2 centre;  // checked only when out of view
  };
  const Case cases[] = {
      {"middle", {960, 540}, true, {}},
      {"inside the margin", {1850, 1010}, true, {}},
      {"just past the right margin", {1861, 540}, false, {1800, 540}},
      {"far left", {-3000, 540}, false, {120, 540}},
      {"far above", {960, 9000}, false, {960, 850}},
      {"below", {960, -20}, false, {960, 450}},
      // Right and a little up: the side edge is met first, at the height the line reaches there.
      {"right, a little up", {2800, 1000}, false, {1800, 540 + 840 * 460.f / 1840}},
      // Down and right at 45 degrees: the band's low edge is met first.
      {"down-right corner", {3000, -1500}, false, {1050, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FinishPointer::Placement p = FinishPointer::PlaceFor(c.finish);
    EXPECT_EQ(p.inView, c.inView);
    if (c.inView) continue;
    EXPECT_NEAR(p.centre.x, c.centre.x, 0.5f);
    EXPECT_NEAR(p.centre.y, c.centre.y, 0.5f);
    EXPECT_GE(p.centre.x, FinishPointer::kBandMin.x - 0.01f);
    EXPECT_LE(p.centre.x, FinishPointer::kBandMax.x + 0.01f);
    EXPECT_GE(p.centre.y, FinishPointer::kBandMin.y - 0.01f);
    EXPECT_LE(p.centre.y, FinishPointer::kBandMax.y + 0.01f);
    // It points from the middle toward the finish.
    const Vec2 toFinish = (c.finish - Vec2{960, 540}).Normalized();
    EXPECT_NEAR(Vec2::Dot(p.direction, toFinish), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace sky
