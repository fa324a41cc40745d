// A circle's glow filled by each pixel's distance to the circle stands in for the two bands of
// thin triangles it replaces: the same light to within a few levels (a bit more where the
// triangles' corners cut the falloff short), no pixel left dark between the shape and its
// glow, and the same bytes on any number of fill threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/painter.h"

namespace sky {
namespace {

constexpr int kW = 160, kH = 120;
constexpr uint32_t kBackground = 0xFF101828u;

std::vector<Vec2> Outline(Vec2 c, float r) {
  const int n = Painter::CircleSegments(r);
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + Vec2{std::cos(t), std::sin(t)} * r);
  }
  return out;
}

// A disc and its glow, as the circle's glow (by distance) or as its two bands.
std::vector<uint32_t> Paint(Vec2 c, float r, float width, bool byDistance, int threads = 1) {
  std::vector<uint32_t> pixels(kW * kH, kBackground);
  Painter painter(nullptr);
  painter.SetFillThreads(threads);
  painter.SetLeastBandPixels(0);
  painter.SetMemoryTarget({pixels.data(), kW, 0, 0, kW, kH, 0, 0});
  const std::vector<Vec2> outline = Outline(c, r);
  const Color glow = Color::Hex(0xFFE080, 0.8f), mid = glow.WithAlpha(0.32f),
              clear = glow.WithAlpha(0);
  if (byDistance) {
    painter.GlowCircle(c, r, outline, glow, width * 0.35f, mid, width, clear);
  } else {
    painter.Band(outline, 0, glow, width * 0.35f, mid);
    painter.Band(outline, width * 0.35f, mid, width, clear);
  }
  painter.FillPolygon(outline, Color::Hex(0x60C0F0));
  painter.ClearMemoryTarget();
  return pixels;
}

int Channel(uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xFF);
}

TEST(CircleGlow, LightsAsItsBandsDoWithNoGap) {
  struct Case {
    Vec2 center;
    float radius, width;
  };
  for (const Case& k :
       {Case{{40.3f, 50.6f}, 3, 7}, Case{{80, 60}, 9, 20}, Case{{81.7f, 58.2f}, 30, 22},
        Case{{150, 20}, 14, 16}}) {  // the last one past the right edge
    const std::vector<uint32_t> halo = Paint(k.center, k.radius, k.width, true);
    const std::vector<uint32_t> bands = Paint(k.center, k.radius, k.width, false);
    int worst = 0;
    double total = 0;
    int gaps = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        for (int shift : {0, 8, 16}) {
          const int d = std::abs(Channel(halo[i], shift) - Channel(bands[i], shift));
          worst = std::max(worst, d);
          total += d;
        }
        // What the inner band lights, the distance lights too.
        const float dist = std::hypot(static_cast<float>(x) + 0.5f - k.center.x,
                                      static_cast<float>(y) + 0.5f - k.center.y);
        if (dist <= k.radius + 0.35f * k.width && bands[i] != kBackground && halo[i] == kBackground)
          ++gaps;
      }
    EXPECT_EQ(gaps, 0) << "radius " << k.radius;
    EXPECT_LE(worst, 40) << "radius " << k.radius;
    EXPECT_LE(total / (kW * kH * 3), 1.0) << "radius " << k.radius;
    EXPECT_NE(halo, std::vector<uint32_t>(halo.size(), kBackground));
    for (int threads : {2, 5})
      EXPECT_EQ(Paint(k.center, k.radius, k.width, true, threads), halo)
          << "radius " << k.radius << ", " << threads << " threads";
  }
}

}  // namespace
}  // namespace sky
