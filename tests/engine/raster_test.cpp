// The painter's own fill into memory pictures: a convex polygon filled by rows gives exactly the
// pixels of its fan of triangles filled one by one, whatever its size, winding, colour, blending
// or place on (or off) the picture, and refuses what it cannot fill that way.

#include "engine/render/raster.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

namespace sky {
namespace {

constexpr int kW = 96, kH = 64;

struct Picture32 {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0xFF203040u);
  RasterTarget Target(int x0 = 0, int y0 = 0, int x1 = kW, int y1 = kH, int ox = 0, int oy = 0) {
    return {pixels.data(), kW, x0, y0, x1, y1, ox, oy};
  }
};

SDL_Vertex At(float x, float y, SDL_Color c) {
  SDL_Vertex v{};
  v.position = {x, y};
  v.color = c;
  return v;
}

// A corner whose colour the case fills in.
SDL_Vertex At(float x, float y) {
  return At(x, y, SDL_Color{0, 0, 0, 0});
}

std::vector<SDL_Vertex> Regular(float cx, float cy, float r, int n, float turn, bool clockwise,
                                SDL_Color c) {
  std::vector<SDL_Vertex> out;
  for (int i = 0; i < n; ++i) {
    const float t = turn + (clockwise ? 1.f : -1.f) * 6.2831853f * static_cast<float>(i) / n;
    out.push_back(At(cx + r * std::cos(t), cy + r * std::sin(t), c));
  }
  return out;
}

// The fan's triangles one by one, and the polygon by rows, on two copies of one picture.
void ExpectSameAsFan(const std::vector<SDL_Vertex>& poly, RasterBlend blend, RasterTarget where,
                     const char* what) {
  Picture32 fan, rows;
  auto aim = [&](Picture32& p) {
    RasterTarget t = where;
    t.pixels = p.pixels.data();
    return t;
  };
  for (size_t i = 1; i + 1 < poly.size(); ++i)
    FillTriangle(aim(fan), poly[0], poly[i], poly[i + 1], blend);
  std::vector<const SDL_Vertex*> corners;
  for (const SDL_Vertex& v : poly) corners.push_back(&v);
  ASSERT_TRUE(FillConvex(aim(rows), corners, blend)) << what;
  int differing = 0;
  for (size_t i = 0; i < fan.pixels.size(); ++i) differing += fan.pixels[i] != rows.pixels[i];
  EXPECT_EQ(differing, 0) << what;
  EXPECT_NE(fan.pixels, Picture32{}.pixels) << what << ": the case draws nothing";
}

TEST(Raster, ConvexPolygonsFillTheirFansPixels) {
  const SDL_Color solid{200, 90, 30, 255}, soft{69, 224, 255, 102};
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> poly;
    RasterBlend blend;
    RasterTarget where;
  };
  Picture32 p;
  const Case cases[] = {
      {"disc, opaque", Regular(40.3f, 30.7f, 21.4f, 28, 0.1f, false, solid), RasterBlend::Replace,
       p.Target()},
      {"disc the other way, blended", Regular(40.3f, 30.7f, 21.4f, 28, 0.1f, true, soft),
       RasterBlend::Over, p.Target()},
      {"triangle",
       {At(3.5f, 60.2f), At(90.9f, 2.1f), At(50.f, 63.9f)},
       RasterBlend::Replace,
       p.Target()},
      {"axis-aligned square",
       {At(10, 10), At(30, 10), At(30, 30), At(10, 30)},
       RasterBlend::Replace,
       p.Target()},
      {"thin sliver",
       {At(20.2f, 1.f), At(24.4f, 1.f), At(26.1f, 62.f), At(21.9f, 62.f)},
       RasterBlend::Over,
       p.Target()},
      {"hexagon past every edge", Regular(48, 32, 70, 6, 0.3f, false, soft), RasterBlend::Over,
       p.Target()},
      {"clipped and moved by a viewport", Regular(30, 20, 25, 12, 0.2f, false, solid),
       RasterBlend::Replace, p.Target(7, 5, 70, 41, 6, 4)},
      {"corners collinear along an edge",
       {At(10, 10), At(30, 10), At(50, 10), At(50, 40), At(10, 40)},
       RasterBlend::Over,
       p.Target()},
      {"corners on the same pixel",
       {At(10.2f, 10.1f), At(10.7f, 10.6f), At(60.f, 12.f), At(40.f, 50.f)},
       RasterBlend::Replace,
       p.Target()},
  };
  for (const Case& c : cases) {
    std::vector<SDL_Vertex> poly = c.poly;
    if (poly[0].color.a == 0)  // the cases written as bare points take the translucent colour
      for (SDL_Vertex& v : poly) v.color = soft;
    ExpectSameAsFan(poly, c.blend, c.where, c.what);
  }
}

TEST(Raster, RandomConvexPolygonsFillTheirFansPixels) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> centre(-10, 100), radius(0.5f, 60), angle(0, 6.3f);
  std::uniform_int_distribution<int> corners(3, 40), alpha(0, 255);
  for (int round = 0; round < 300; ++round) {
    const SDL_Color c{static_cast<uint8_t>(round * 37), static_cast<uint8_t>(round * 11), 200,
                      static_cast<uint8_t>(alpha(rng))};
    auto poly = Regular(centre(rng), centre(rng) * 0.7f, radius(rng), corners(rng), angle(rng),
                        round % 2 == 0, c);
    Picture32 fan, rows;
    const RasterBlend blend = round % 3 == 0 ? RasterBlend::Replace : RasterBlend::Over;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      FillTriangle(fan.Target(), poly[0], poly[i], poly[i + 1], blend);
    std::vector<const SDL_Vertex*> ptrs;
    for (const SDL_Vertex& v : poly) ptrs.push_back(&v);
    // Small polygons may stop being convex once cut to whole pixels: those are refused.
    if (!FillConvex(rows.Target(), ptrs, blend)) continue;
    ASSERT_EQ(fan.pixels, rows.pixels) << "round " << round;
  }
}

// A gradient (colours an affine function of the position, rounded at the corners) fills the
// fan's pixels, each within two levels of the fan's colour, on any target and either way round.
TEST(Raster, ConvexGradientsFillTheirFansPixelsToWithinTwoLevels) {
  for (int round = 0; round < 60; ++round) {
    auto poly = Regular(20.f + static_cast<float>(round % 7) * 9.3f, 30.3f,
                        6.f + static_cast<float>(round % 5) * 8.1f, 4 + round % 29,
                        0.37f * static_cast<float>(round), round % 2 == 0, SDL_Color{});
    // Two colours blended along a direction that turns from round to round.
    const float gx = std::cos(0.7f * static_cast<float>(round)),
                gy = std::sin(0.7f * static_cast<float>(round));
    const uint8_t alpha = round % 3 == 0 ? 255 : static_cast<uint8_t>(90 + round);
    for (SDL_Vertex& v : poly) {
      const float t =
          std::clamp(0.5f + (v.position.x * gx + v.position.y * gy - 40.f) / 120.f, 0.f, 1.f);
      auto mix = [&](float from, float to) {
        return static_cast<uint8_t>(std::lround(from + (to - from) * t));
      };
      v.color = {mix(20, 240), mix(200, 40), mix(90, 160), alpha};
    }
    const RasterBlend blend = alpha == 255 ? RasterBlend::Replace : RasterBlend::Over;
    Picture32 fan, rows;
    for (size_t i = 1; i + 1 < poly.size(); ++i)
      FillTriangle(fan.Target(), poly[0], poly[i], poly[i + 1], blend);
    std::vector<const SDL_Vertex*> ptrs;
    for (const SDL_Vertex& v : poly) ptrs.push_back(&v);
    if (!FillConvex(rows.Target(), ptrs, blend)) continue;  // not convex once cut to pixels
    const uint32_t untouched = Picture32{}.pixels[0];
    int worst = 0;
    for (size_t i = 0; i < fan.pixels.size(); ++i) {
      ASSERT_EQ(fan.pixels[i] == untouched, rows.pixels[i] == untouched)
          << "round " << round << ": a pixel one fills and the other leaves, " << i;
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((fan.pixels[i] >> shift) & 255) -
                                         static_cast<int>((rows.pixels[i] >> shift) & 255)));
    }
    EXPECT_LE(worst, 2) << "round " << round;
  }
}

TEST(Raster, ConvexFillRefusesWhatItsFanWouldFillDifferently) {
  const SDL_Color a{255, 0, 0, 255}, b{0, 0, 255, 255};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> poly;
  };
  const Case cases[] = {
      {"colours that are no gradient", {At(0, 0, a), At(40, 0, b), At(40, 40, a), At(0, 40, b)}},
      {"a concave notch", {At(0, 0, a), At(40, 0, a), At(20, 10, a), At(40, 40, a), At(0, 40, a)}},
      {"an outline that winds twice",
       Regular(40, 30, 20, 5, 0, false, a)},  // rearranged below into a star
      {"a corner off the numbers", {At(0, 0, a), At(nan, 0, a), At(40, 40, a)}},
      {"an edge doubling back", {At(0, 0, a), At(40, 0, a), At(20, 0, a), At(20, 30, a)}},
  };
  for (const Case& c : cases) {
    std::vector<SDL_Vertex> poly = c.poly;
    if (std::string_view(c.what) == "an outline that winds twice")
      poly = {c.poly[0], c.poly[2], c.poly[4], c.poly[1], c.poly[3]};
    Picture32 picture;
    std::vector<const SDL_Vertex*> ptrs;
    for (const SDL_Vertex& v : poly) ptrs.push_back(&v);
    EXPECT_FALSE(FillConvex(picture.Target(), ptrs, RasterBlend::Replace)) << c.what;
    EXPECT_EQ(picture.pixels, Picture32{}.pixels) << c.what << ": drew while refusing";
  }
}

// An outline's ring: the same regular polygon inside it, its sides `width` in (the corners
// moved along their mitres), and the quads between the two cut as the painter's bands cut them.
struct Ring {
  std::vector<SDL_Vertex> outer, inner;
};
Ring RegularRing(float cx, float cy, float r, float width, int n, float turn, bool clockwise,
                 SDL_Color c) {
  const float inset = width / std::cos(3.14159265f / static_cast<float>(n));
  return {Regular(cx, cy, r, n, turn, clockwise, c),
          Regular(cx, cy, r - inset, n, turn, clockwise, c)};
}

void FillBandTriangles(const RasterTarget& target, const Ring& ring, RasterBlend blend) {
  const size_t n = ring.outer.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t next = (k + 1) % n;
    FillTriangle(target, ring.inner[k], ring.inner[next], ring.outer[k], blend);
    FillTriangle(target, ring.inner[next], ring.outer[next], ring.outer[k], blend);
  }
}

bool FillAsRing(const RasterTarget& target, const Ring& ring, RasterBlend blend) {
  std::vector<const SDL_Vertex*> outer, inner;
  for (const SDL_Vertex& v : ring.outer) outer.push_back(&v);
  for (const SDL_Vertex& v : ring.inner) inner.push_back(&v);
  return FillRing(target, outer, inner, blend);
}

// A ring in one colour filled by rows gives the band's bytes exactly (no pixel drawn twice even
// where blended), on any target, either way round, down to rings a pixel thick.
TEST(Raster, RingsFillTheirBandsPixels) {
  const SDL_Color solid{143, 163, 200, 255}, soft{69, 224, 255, 102};
  struct Case {
    const char* what;
    Ring ring;
    RasterBlend blend;
    RasterTarget where;
  };
  Picture32 p;
  const Case cases[] = {
      {"disc outline", RegularRing(40.3f, 30.7f, 21.4f, 3.f, 28, 0.1f, false, solid),
       RasterBlend::Replace, p.Target()},
      {"the other way, blended", RegularRing(40.3f, 30.7f, 21.4f, 3.f, 28, 0.1f, true, soft),
       RasterBlend::Over, p.Target()},
      {"thick triangle", RegularRing(50.5f, 35.2f, 28.f, 9.f, 3, 0.4f, false, soft),
       RasterBlend::Over, p.Target()},
      {"thin square", RegularRing(30.f, 30.f, 20.f, 1.f, 4, 0.785398f, true, solid),
       RasterBlend::Replace, p.Target()},
      {"past every edge", RegularRing(48, 32, 70, 12.f, 6, 0.3f, false, soft), RasterBlend::Over,
       p.Target()},
      {"clipped and moved by a viewport", RegularRing(30, 20, 25, 4.f, 12, 0.2f, false, solid),
       RasterBlend::Replace, p.Target(7, 5, 70, 41, 6, 4)},
  };
  for (const Case& c : cases) {
    Picture32 band, rows;
    auto aim = [&](Picture32& picture) {
      RasterTarget t = c.where;
      t.pixels = picture.pixels.data();
      return t;
    };
    FillBandTriangles(aim(band), c.ring, c.blend);
    ASSERT_TRUE(FillAsRing(aim(rows), c.ring, c.blend)) << c.what;
    int differing = 0;
    for (size_t i = 0; i < band.pixels.size(); ++i) differing += band.pixels[i] != rows.pixels[i];
    EXPECT_EQ(differing, 0) << c.what;
    EXPECT_NE(band.pixels, Picture32{}.pixels) << c.what << ": the case draws nothing";
  }
  // Many small rings, as outlines of scattered shapes come: where they are filled as rings they
  // give the band's bytes; the few that are not must be refused, not filled differently.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> centre(-10, 100), radius(1, 40), angle(0, 6.3f),
      width(0.5f, 6);
  std::uniform_int_distribution<int> corners(3, 40);
  int filled = 0;
  for (int round = 0; round < 300; ++round) {
    const Ring ring =
        RegularRing(centre(rng), centre(rng) * 0.7f, radius(rng), width(rng), corners(rng),
                    angle(rng), round % 2 == 0, round % 3 == 0 ? solid : soft);
    const RasterBlend blend = round % 3 == 0 ? RasterBlend::Replace : RasterBlend::Over;
    Picture32 band, rows;
    FillBandTriangles(band.Target(), ring, blend);
    if (!FillAsRing(rows.Target(), ring, blend)) {
      ASSERT_EQ(rows.pixels, Picture32{}.pixels) << "round " << round << ": drew while refusing";
      continue;
    }
    ++filled;
    ASSERT_EQ(band.pixels, rows.pixels) << "round " << round;
  }
  EXPECT_GT(filled, 200);
}

// Filled band by band of rows, told the whole picture, a ring gives the whole fill's answer in
// every band (even where the rows that decide it lie in another band) and the whole fill's
// pixels in all of them together.
TEST(Raster, RingsCutIntoBandsOfRowsDecideAndFillAsAWhole) {
  const SDL_Color soft{69, 224, 255, 102};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> centre(-10, 100), radius(1, 40), angle(0, 6.3f),
      width(0.5f, 16);
  std::uniform_int_distribution<int> corners(3, 40);
  const int cuts[] = {0, 9, 10, 33, 63, kH};
  int refused = 0;
  // Regular rings, and four-sided ones drawn at random, some crossing themselves.
  std::uniform_real_distribution<float> across(-10, 100), down(-10, 75), shrink(0.1f, 0.7f);
  auto quad = [&] {
    Ring ring;
    float cx = 0, cy = 0;
    for (int k = 0; k < 4; ++k) {
      ring.outer.push_back(At(across(rng), down(rng), soft));
      cx += ring.outer.back().position.x / 4, cy += ring.outer.back().position.y / 4;
    }
    const float t = shrink(rng);
    for (const SDL_Vertex& v : ring.outer)
      ring.inner.push_back(
          At(v.position.x + (cx - v.position.x) * t, v.position.y + (cy - v.position.y) * t, soft));
    return ring;
  };
  for (int round = 0; round < 1000; ++round) {
    const Ring ring = round % 2
                          ? quad()
                          : RegularRing(centre(rng), centre(rng) * 0.7f, radius(rng), width(rng),
                                        corners(rng), angle(rng), round % 4 == 0, soft);
    Picture32 whole, banded;
    const RasterTarget all = banded.Target();
    const bool filled = FillAsRing(whole.Target(), ring, RasterBlend::Over);
    refused += !filled;
    std::vector<const SDL_Vertex*> outer, inner;
    for (const SDL_Vertex& v : ring.outer) outer.push_back(&v);
    for (const SDL_Vertex& v : ring.inner) inner.push_back(&v);
    // Where it is refused, the band's triangles go instead; a band they do not reach may take
    // the ring as filled (there is nothing to draw either way).
    Picture32 triangles;
    FillBandTriangles(triangles.Target(), ring, RasterBlend::Over);
    for (size_t b = 0; b + 1 < std::size(cuts); ++b) {
      const RasterTarget band = banded.Target(0, cuts[b], kW, cuts[b + 1]);
      const bool taken = FillRing(band, outer, inner, RasterBlend::Over, &all);
      if (taken == filled) continue;
      ASSERT_TRUE(taken) << "round " << round << ", rows " << cuts[b] << " to " << cuts[b + 1];
      const auto first = static_cast<ptrdiff_t>(cuts[b]) * kW;
      const auto end = static_cast<ptrdiff_t>(cuts[b + 1]) * kW;
      ASSERT_TRUE(std::equal(triangles.pixels.begin() + first, triangles.pixels.begin() + end,
                             Picture32{}.pixels.begin() + first))
          << "round " << round << ": rows " << cuts[b] << " to " << cuts[b + 1]
          << " taken as filled, yet the triangles reach them";
    }
    ASSERT_EQ(banded.pixels, whole.pixels) << "round " << round;
  }
  EXPECT_GT(refused, 0) << "no case turns an outline inside out";
}

// What the ring fill cannot give the band's bytes for, it refuses, drawing nothing.
TEST(Raster, RingFillRefusesRingsItsBandWouldFillDifferently) {
  const SDL_Color a{255, 0, 0, 255}, b{0, 0, 255, 255};
  auto turned = [](Ring ring) {  // the inner outline wound the other way round
    std::reverse(ring.inner.begin(), ring.inner.end());
    return ring;
  };
  Ring twoColours = RegularRing(40, 30, 20, 3, 8, 0, false, a);
  twoColours.inner[2].color = b;
  Ring concave = RegularRing(40, 30, 20, 3, 8, 0, false, a);
  concave.outer[3].position = {40, 30};
  struct Case {
    const char* what;
    Ring ring;
  };
  const Case cases[] = {
      {"two colours", twoColours},
      {"an outline wider than the shape (the inner one turned inside out)",
       RegularRing(40, 30, 10, 14, 6, 0.2f, false, a)},
      {"inner outline wound against the outer", turned(RegularRing(40, 30, 20, 3, 8, 0, false, a))},
      {"a concave outer outline", concave},
      {"corner counts that differ",
       {Regular(40, 30, 20, 8, 0, false, a), Regular(40, 30, 17, 7, 0, false, a)}},
  };
  for (const Case& c : cases) {
    Picture32 picture;
    EXPECT_FALSE(FillAsRing(picture.Target(), c.ring, RasterBlend::Replace)) << c.what;
    EXPECT_EQ(picture.pixels, Picture32{}.pixels) << c.what << ": drew while refusing";
  }
}

}  // namespace
}  // namespace sky
