/*
 * Turns a polygon outline into convex counter-clockwise pieces with a limited number of corners.
 * SplitPolygon drives the work: it drops useless corners, rejects outlines with too little area or
 * crossing sides, and fixes the winding that the later tests rely on. A convex outline goes
 * straight to fan splitting, while a concave one is first cut into triangles, which are then
 * merged back into larger convex pieces. Triangles and merged pieces hold indices into the
 * prepared points and become coordinates just before the fan split. No state is kept between
 * calls.
 */
#include "engine/physics/convex_split.h"

#include <algorithm>
#include <cmath>

namespace sky::detail {
namespace {

// Twice the signed area of triangle o, a, b: positive when the turn is to the left. For (0,0),
// (1,0), (1,1) it gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Removes repeated and collinear corners; collinear ones would only give Box2D needless vertices
// and make ear tests ambiguous.
std::vector<Vec2> Clean(const std::vector<Vec2>& in) {
  std::vector<Vec2> pts;
  pts.reserve(in.size());
  for (Vec2 p : in)
    if (pts.empty() || (p - pts.back()).SqrLength() > kWeldDistance * kWeldDistance)
      pts.push_back(p);
  // The outline is closed implicitly, so a last point that repeats the first is a duplicate too.
  while (pts.size() > 1 && (pts.front() - pts.back()).SqrLength() <= kWeldDistance * kWeldDistance)
    pts.pop_back();
  bool removed = true;
  // Removing a corner gives its neighbours a new angle, so passes repeat until one removes
  // nothing. An outline lying wholly on one line ends with two points, which SplitPolygon then
  // rejects.
  while (removed && pts.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      const Vec2 prev = pts[(i + pts.size() - 1) % pts.size()];
      const Vec2 next = pts[(i + 1) % pts.size()];
      const float len = (next - prev).Length();
      // The cross product is the base length times the corner's height above it, so the limit
      // scales with size: for a base of 2 it is 4e-6, a height of 2e-6. The inner floor keeps the
      // limit above zero for tiny bases. A spike that returns to its start has a zero cross
      // product and goes as well.
      if (std::fabs(Cross(prev, pts[i], next)) <= 1e-6f * std::max(len * len, 1e-6f)) {
        pts.erase(pts.begin() + static_cast<long>(i));
        removed = true;
        // The next corner has moved into this slot and must be tested too. At index 0 the unsigned
        // value wraps and the loop's increment brings it back to 0.
        --i;
      }
    }
  }
  return pts;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b);
  const float d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // The signs must be strictly opposite on both segments, so merely touching at an end is not a
  // crossing.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfCrossing(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

// Expects counter-clockwise order and looks only at turns. A five-pointed star turns left at every
// corner and would pass, so SelfCrossing has to run first.
bool IsConvex(const std::vector<Vec2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-7f) return false;
  return true;
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Points on the border count as inside, so a corner touching a candidate ear blocks it.
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon into triangles of indices.
bool Triangulate(const std::vector<Vec2>& p, std::vector<std::vector<int>>& tris) {
  // Corners still to be clipped, in outline order. For a square, the first ear is {3, 0, 1}, which
  // leaves {1, 2, 3} as the last triangle.
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  size_t guard = 0;
  while (idx.size() > 3) {
    if (++guard > p.size() * p.size() + 8) return false;
    bool clipped = false;
    const size_t m = idx.size();
    for (size_t i = 0; i < m; ++i) {
      const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
      if (Cross(p[ia], p[ib], p[ic]) <= 0) continue;  // reflex corner
      bool ear = true;
      for (int k : idx) {
        if (k == ia || k == ib || k == ic) continue;
        if (InsideTriangle(p[k], p[ia], p[ib], p[ic])) {
          ear = false;
          break;
        }
      }
      if (!ear) continue;
      tris.push_back({ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // A full round without an ear means no progress is possible, so the caller gets a failure
    // instead of an endless loop.
    if (!clipped) return false;
  }
  tris.push_back(idx);
  return true;
}

// Hertel-Mehlhorn: joins neighbouring pieces across their shared diagonal while the union stays
// convex and small enough, so a concave outline becomes a few pieces instead of many triangles
// (fewer internal seams for bodies to catch on).
void MergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& polys, int maxCorners) {
  auto convex = [&](const std::vector<int>& poly) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
      if (Cross(p[poly[i]], p[poly[(i + 1) % n]], p[poly[(i + 2) % n]]) < -1e-7f) return false;
    return true;
  };
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t x = 0; x < polys.size() && !merged; ++x) {
      for (size_t y = x + 1; y < polys.size() && !merged; ++y) {
        auto& P = polys[x];
        auto& Q = polys[y];
        // The two shared corners are counted in both pieces: two triangles join into 3 + 3 - 2 = 4
        // corners.
        if (static_cast<int>(P.size() + Q.size()) - 2 > maxCorners) continue;
        for (size_t i = 0; i < P.size() && !merged; ++i) {
          const int u = P[i], v = P[(i + 1) % P.size()];
          for (size_t j = 0; j < Q.size(); ++j) {
            // Both pieces are counter-clockwise, so a shared diagonal runs in opposite directions
            // in them.
            if (Q[j] != v || Q[(j + 1) % Q.size()] != u) continue;
            std::vector<int> joined;
            // Takes P from v round to u, then the corners of Q between u and v. {0, 1, 2} and {0,
            // 2, 3} share 2-0 and give {0, 1, 2, 3}.
            for (size_t k = 0; k < P.size(); ++k) joined.push_back(P[(i + 1 + k) % P.size()]);
            for (size_t k = 2; k < Q.size(); ++k) joined.push_back(Q[(j + k) % Q.size()]);
            if (convex(joined)) {
              P = std::move(joined);
              // y is greater than x, so erasing it leaves P's reference valid. The search then
              // restarts, because indices and sizes have changed.
              polys.erase(polys.begin() + static_cast<long>(y));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
}

// A convex counter-clockwise polygon as fan pieces of at most `maxCorners` corners.
void FanSplit(const std::vector<Vec2>& poly, int maxCorners, std::vector<std::vector<Vec2>>& out) {
  const size_t n = poly.size();
  if (static_cast<int>(n) <= maxCorners) {
    out.push_back(poly);
    return;
  }
  size_t start = 1;
  while (start + 1 < n) {
    // Each piece has corner 0 plus a run that starts at the previous run's last corner. Ten
    // corners with a limit of 8 give {0, 1..7} and {0, 7, 8, 9}. The limit must be at least 3, or
    // the end would not move forward.
    const size_t end = std::min(start + static_cast<size_t>(maxCorners) - 2, n - 1);
    std::vector<Vec2> piece{poly[0]};
    for (size_t k = start; k <= end; ++k) piece.push_back(poly[k]);
    out.push_back(std::move(piece));
    start = end;
  }
}

}  // namespace

// Shoelace formula: positive for counter-clockwise order, negative for clockwise. A
// counter-clockwise unit square sums to 2 and returns 1.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

bool SplitPolygon(const std::vector<Vec2>& outline, int maxCorners,
                  std::vector<std::vector<Vec2>>& pieces, std::string& error) {
  // Pieces are added only at the very end, so they stay empty whenever this returns false.
  pieces.clear();
  std::vector<Vec2> pts = Clean(outline);
  if (pts.size() < 3) {
    error =
        "needs at least 3 distinct, non-collinear points (has " + std::to_string(pts.size()) + ")";
    return false;
  }
  const float area = SignedArea(pts);
  if (std::fabs(area) < kMinPieceArea) {
    error = "encloses no area";
    return false;
  }
  // The convexity, ear and merge tests all read a left turn as convex, so clockwise input is
  // reversed.
  if (area < 0) std::reverse(pts.begin(), pts.end());
  if (SelfCrossing(pts)) {
    error = "crosses itself";
    return false;
  }
  std::vector<std::vector<Vec2>> convexParts;
  if (IsConvex(pts)) {
    convexParts.push_back(pts);
  } else {
    std::vector<std::vector<int>> polys;
    if (!Triangulate(pts, polys)) {
      error = "could not be split into convex pieces";
      return false;
    }
    MergePieces(pts, polys, maxCorners);
    for (auto& poly : polys) {
      std::vector<Vec2> part;
      for (int i : poly) part.push_back(pts[i]);
      convexParts.push_back(std::move(part));
    }
  }
  for (auto& part : convexParts) {
    std::vector<std::vector<Vec2>> split;
    // Merged pieces already respect the limit; this matters for an outline that was convex from
    // the start.
    FanSplit(part, maxCorners, split);
    for (auto& piece : split)
      if (SignedArea(piece) >= kMinPieceArea) pieces.push_back(std::move(piece));
  }
  if (pieces.empty()) {
    error = "encloses no area";
    return false;
  }
  return true;
}

}  // namespace sky::detail
