// Ground: slate bodies along any outline, light rims along their walkable tops, stones.

#include "presentation/art/pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/random.h"
#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

namespace {

float SignedArea(std::span<const Vec2> points) {
  float area = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 a = points[i], b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

bool InsidePolygon(std::span<const Vec2> polygon, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Vec2 a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.SqrLength();
  const float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return Vec2::Distance(p, a + ab * t);
}

// A seed from the outline's shape, so two copies of the same ground piece look the same and
// the picture is the same on every run.
uint64_t ShapeSeed(std::span<const Vec2> points) {
  uint64_t h = 1469598103934665603ull;
  for (Vec2 p : points) {
    for (float v : {p.x, p.y}) {
      h ^= static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 64.f)));
      h *= 1099511628211ull;
    }
  }
  return h;
}

// The band hanging `thickness` below a run of top edges: the run itself, then the run shifted
// straight down, backwards. Straight down (not along each normal) keeps neighbouring slopes
// joined without gaps or overlaps at their shared corner.
std::vector<Vec2> BandBelow(const std::vector<Vec2>& run, float thickness) {
  std::vector<Vec2> band = run;
  for (auto it = run.rbegin(); it != run.rend(); ++it) band.push_back(*it - Vec2{0, thickness});
  return band;
}

std::vector<Vec2> RectPoints(Vec2 size) {
  const Vec2 h = size * 0.5f;
  return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

}  // namespace

std::vector<int> WalkableEdges(std::span<const Vec2> polygon, float minNormalY) {
  std::vector<int> out;
  const size_t n = polygon.size();
  if (n < 3) return out;
  // Outward is to the right of each edge for counter-clockwise outlines, to the left otherwise.
  const float side = SignedArea(polygon) >= 0 ? 1.f : -1.f;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 d = polygon[(i + 1) % n] - polygon[i];
    const float len = d.Length();
    if (len < 1e-5f) continue;
    const Vec2 normal = Vec2{d.y, -d.x} * (side / len);
    if (normal.y >= minNormalY) out.push_back(static_cast<int>(i));
  }
  return out;
}

GroundArt AddGroundArt(GameObject& object, std::span<const Vec2> polygon, const GroundArtDef& def) {
  GroundArt art;
  const size_t n = polygon.size();
  if (n < 3) return art;
  const Bounds box = Bounds::Of(polygon);
  const ShapeStack shape(object, def.sortingLayer, def.sortingOrder);

  art.body = &shape({.kind = ShapeKind::Polygon,
                     .points = std::vector<Vec2>(polygon.begin(), polygon.end()),
                     .color = Palette::kGroundBottom,
                     .color2 = Palette::kGroundTop,
                     .gradient = Gradient::Vertical,
                     .outlineWidth = def.outlineWidth,
                     .outlineColor = Palette::kGroundEdge},
                    0);

  // Runs of consecutive walkable edges, so a rim follows a bumpy top as one band.
  std::vector<bool> walkable(n, false);
  for (int e : WalkableEdges(polygon, def.minRimNormalY)) walkable[static_cast<size_t>(e)] = true;
  std::vector<std::vector<Vec2>> runs;
  size_t start = 0;
  while (start < n && walkable[start]) ++start;  // begin just after a run could end
  if (start < n) {
    std::vector<Vec2> run;
    for (size_t k = 1; k <= n; ++k) {
      const size_t e = (start + k) % n;
      if (walkable[e]) {
        if (run.empty()) run.push_back(polygon[e]);
        run.push_back(polygon[(e + 1) % n]);
      } else if (!run.empty()) {
        runs.push_back(std::move(run));
        run.clear();
      }
    }
    if (!run.empty()) runs.push_back(std::move(run));
  }

  // A thin platform keeps a visible body under its rim.
  const float t = std::min(def.rimThickness, box.size().y * 0.35f);
  for (const std::vector<Vec2>& run : runs) {
    art.extra.push_back(&shape({.kind = ShapeKind::Polygon,
                                .points = BandBelow(run, t * 2.6f),
                                .color = Palette::kGroundRimShadow.WithAlpha(0),
                                .color2 = Palette::kGroundRimShadow,
                                .gradient = Gradient::Vertical},
                               2));
    art.rims.push_back(&shape(
        {.kind = ShapeKind::Polygon, .points = BandBelow(run, t), .color = Palette::kGroundRim},
        3));
    art.extra.push_back(&shape({.kind = ShapeKind::Polygon,
                                .points = BandBelow(run, t * 0.3f),
                                .color = Palette::kGroundRimShine},
                               4));
  }

  if (def.stones) {
    // Faint stones set into the slate, away from the edges, fading with depth like the body.
    Random random(ShapeSeed(polygon));
    const float area = std::abs(SignedArea(polygon));
    const int wanted = std::clamp(static_cast<int>(area * 0.3f), 0, 40);
    int placed = 0;
    for (int attempt = 0; attempt < wanted * 6 && placed < wanted; ++attempt) {
      const Vec2 p{random.Range(box.min.x, box.max.x), random.Range(box.min.y, box.max.y)};
      const float r = random.Range(0.04f, 0.11f);
      if (!InsidePolygon(polygon, p)) continue;
      float clearance = 1e9f;
      for (size_t i = 0; i < n; ++i)
        clearance = std::min(clearance, DistanceToSegment(p, polygon[i], polygon[(i + 1) % n]));
      if (clearance < r + t * 3 + def.outlineWidth) continue;
      const float depth = box.size().y > 0 ? (p.y - box.min.y) / box.size().y : 1.f;
      const float squash = random.Range(0.55f, 0.8f);
      std::vector<Vec2> stone;
      for (int k = 0; k < 10; ++k) {
        const float a = 36.f * static_cast<float>(k);
        const Vec2 u = Rotate({r, 0}, a);
        stone.push_back(p + Vec2{u.x, u.y * squash});
      }
      art.extra.push_back(
          &shape({.kind = ShapeKind::Polygon,
                  .points = std::move(stone),
                  .color = Palette::kGroundStone.WithAlpha(Palette::kGroundStone.a * depth)},
                 1));
      ++placed;
    }
  }
  return art;
}

GroundArt AddGroundArt(GameObject& object, Vec2 size, const GroundArtDef& def) {
  const std::vector<Vec2> points = RectPoints(size);
  return AddGroundArt(object, points, def);
}

}  // namespace sky
