// The painter's fill into memory cut into bands of rows on several threads: the same bytes as
// one thread gives, whatever the number of threads, for a picture whose height they do not
// divide, with shapes, outlines, glows and gradients crossing the bands' edges.

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/render/painter.h"

namespace sky {
namespace {

constexpr int kW = 211, kH = 517;

// A varied queue: discs, convex and concave polygons in one colour and in gradients, outlines
// (some wider than their shape, so their inner outline turns inside out), soft glows around
// rotated rectangles, shaded triangles, and shapes reaching past the picture's edges.
void PaintScene(Painter& painter, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(-20, kW + 20), y(-20, kH + 20), size(2, 60), unit(0, 1),
      turn(0, 6.2831853f);
  auto colour = [&](float alpha) { return Color{unit(rng), unit(rng), unit(rng), alpha}; };
  auto regular = [&](Vec2 c, float r, int n, float start) {
    std::vector<Vec2> points;
    for (int i = 0; i < n; ++i) {
      const float t = start + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      points.push_back(c + Vec2{std::cos(t), std::sin(t)} * r);
    }
    return points;
  };
  auto rectangle = [&](Vec2 c, float w, float h, float angle) {
    const Vec2 u{std::cos(angle), std::sin(angle)}, v{-u.y, u.x};
    return std::vector<Vec2>{c - u * w - v * h, c + u * w - v * h, c + u * w + v * h,
                             c - u * w + v * h};
  };
  for (int i = 0; i < 60; ++i) {
    const Vec2 c{x(rng), y(rng)};
    const float r = size(rng);
    switch (i % 6) {
      case 0:
        painter.FillCircle(c, r, colour(i % 12 == 0 ? 1.f : 0.6f));
        break;
      case 1: {
        const std::vector<Vec2> shape = regular(c, r, 3 + i % 9, turn(rng));
        const Color from = colour(1), to = colour(0.8f);
        std::vector<Color> colors;
        for (size_t k = 0; k < shape.size(); ++k)
          colors.push_back(Color::Lerp(from, to, static_cast<float>(k) / 8.f));
        painter.FillPolygon(shape, i % 4 == 1 ? std::vector<Color>{colour(1)} : colors);
        break;
      }
      case 2: {  // a concave star, in one colour or a gradient along it
        std::vector<Vec2> star = regular(c, r, 10, turn(rng));
        for (size_t k = 0; k < star.size(); k += 2) star[k] = c + (star[k] - c) * 0.4f;
        std::vector<Color> colors;
        for (size_t k = 0; k < star.size(); ++k) colors.push_back(colour(0.9f));
        painter.FillPolygon(star, i % 4 == 2 ? colors : std::vector<Color>{colour(0.7f)});
        break;
      }
      case 3: {  // outlines, thin and soft, or wider than the shape
        const std::vector<Vec2> shape = rectangle(c, r, r * 0.5f, turn(rng));
        const float width = i % 4 == 3 ? r * 1.5f : 2.5f;
        painter.Band(shape, -width, colour(0.8f), 0, colour(0.8f));
        painter.Band(regular(c, r * 0.7f, 7, 0.3f), 0, colour(1), 3, colour(1));
        break;
      }
      case 4:  // glows: by distance around rectangles, as bands around other outlines
        painter.Glow(rectangle(c, r, 3 + r * 0.1f, turn(rng)), colour(0.6f), 4, colour(0.3f), 12,
                     colour(0));
        painter.Glow(regular(c, r * 0.5f, 5, 0.1f), colour(0.5f), 3, colour(0.2f), 8, colour(0));
        break;
      default:
        painter.Triangle(c, c + Vec2{r, size(rng)}, c + Vec2{-size(rng), r * 2}, colour(1),
                         colour(0.5f), colour(0.9f));
        break;
    }
  }
}

std::vector<uint32_t> Paint(int threads, const RasterTarget& where, unsigned seed) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0xFF182030u);
  Painter painter(nullptr);
  painter.SetFillThreads(threads);
  painter.SetLeastBandPixels(0);  // bands even for this small a picture
  RasterTarget target = where;
  target.pixels = pixels.data();
  painter.SetMemoryTarget(target);
  PaintScene(painter, seed);
  painter.Flush();
  PaintScene(painter, seed + 1);  // a second flush on the same threads
  painter.ClearMemoryTarget();
  return pixels;
}

TEST(BandFill, GivesOneThreadsBytesForAnyNumberOfThreads) {
  const RasterTarget whole{nullptr, kW, 0, 0, kW, kH, 0, 0};
  const RasterTarget clipped{nullptr, kW, 5, 13, kW - 9, kH - 4, 7, 11};  // a viewport's part
  for (const RasterTarget& where : {whole, clipped}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      const std::vector<uint32_t> one = Paint(1, where, seed);
      ASSERT_NE(one, std::vector<uint32_t>(one.size(), 0xFF182030u)) << "seed " << seed;
      for (int threads : {2, 3, 7, Painter::MachineFillThreads()}) {
        const std::vector<uint32_t> banded = Paint(threads, where, seed);
        size_t differing = 0;
        for (size_t i = 0; i < one.size(); ++i) differing += one[i] != banded[i];
        EXPECT_EQ(differing, 0u) << threads << " threads, seed " << seed << ", viewport at "
                                 << where.x0 << "," << where.y0;
      }
    }
  }
}

// The work handed out in bands: each band once, its rows alone, all of them.
TEST(BandFill, BandsCoverEveryRowOnce) {
  for (int threads : {1, 2, 3, 7}) {
    Painter painter(nullptr);
    painter.SetFillThreads(threads);
    painter.SetLeastBandPixels(0);
    for (int rows : {1, 63, 130, kH}) {
      std::vector<int> visits(static_cast<size_t>(rows) + 10, 0);
      std::mutex mutex;
      painter.ForEachBand({nullptr, kW, 0, 10, kW, 10 + rows, 0, 0}, [&](const RasterTarget& band) {
        std::lock_guard lock(mutex);
        for (int y = band.y0; y < band.y1; ++y) ++visits[y];
      });
      for (int y = 0; y < rows + 10; ++y)
        EXPECT_EQ(visits[y], y >= 10 ? 1 : 0)
            << threads << " threads, " << rows << " rows, row " << y;
    }
  }
}

// Bands only for plenty of pixels: a small picture is filled on the calling thread in one call,
// a screenful in a band for each thread.
TEST(BandFill, SmallWorkStaysOnTheCallingThread) {
  Painter painter(nullptr);
  painter.SetFillThreads(4);
  for (auto [width, height, bands] : {std::tuple{211, 517, 1}, {1920, 1080, 4}}) {
    std::mutex mutex;
    int calls = 0;
    bool onCaller = false;
    const auto caller = std::this_thread::get_id();
    painter.ForEachBand({nullptr, width, 0, 0, width, height, 0, 0}, [&](const RasterTarget&) {
      std::lock_guard lock(mutex);
      ++calls;
      onCaller |= std::this_thread::get_id() == caller;
    });
    EXPECT_EQ(calls, bands) << width << " x " << height;
    EXPECT_TRUE(onCaller);
  }
}

}  // namespace
}  // namespace sky
