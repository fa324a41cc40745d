#include "engine/render/painter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <thread>

#include "engine/render/band_pool.h"

namespace sky {
namespace {

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

Vec2 ToVec(SDL_FPoint p) {
  return {p.x, p.y};
}

float SignedArea(std::span<const Vec2> p) {
  float sum = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) sum += Cross(p[i], p[(i + 1) % n]);
  return sum * 0.5f;
}

// Rounded to the nearest level, halves up, as std::lround would (in double the half is added
// exactly), without its call: every vertex takes four. Not a number counts as 0.
uint8_t ToByte(float v) {
  if (!(v > 0)) return 0;
  return static_cast<uint8_t>(static_cast<double>(std::min(v, 1.f) * 255.f) + 0.5);
}

// Inside or on the edges of the counter-clockwise (positive area) triangle abc.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// The outline without repeated points (which have no edge direction).
void Clean(std::span<const Vec2> in, std::vector<Vec2>& out) {
  out.clear();
  for (Vec2 p : in)
    if (out.empty() || (p - out.back()).SqrLength() > 1e-6f) out.push_back(p);
  while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= 1e-6f) out.pop_back();
}

}  // namespace

bool Triangulate(std::span<const Vec2> points, std::vector<int>& out) {
  out.clear();
  const int n = static_cast<int>(points.size());
  if (n < 3) return true;
  const float area = SignedArea(points);
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = area >= 0 ? i : n - 1 - i;  // work counter-clockwise

  while (v.size() > 3) {
    const int m = static_cast<int>(v.size());
    bool clipped = false;
    for (int i = 0; i < m && !clipped; ++i) {
      const int ia = v[(i + m - 1) % m], ib = v[i], ic = v[(i + 1) % m];
      const Vec2 a = points[ia], b = points[ib], c = points[ic];
      if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat: not an ear
      bool empty = true;
      for (int k = 0; k < m && empty; ++k) {
        const int ik = v[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        const Vec2 p = points[ik];
        if (p == a || p == b || p == c) continue;  // a touching copy of a corner
        if (InTriangle(p, a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      v.erase(v.begin() + i);
      clipped = true;
    }
    if (!clipped) {
      // Only flat corners left (a degenerate remainder) or a crossing outline: fan what is left.
      bool flat = true;
      for (int i = 0; i < m && flat; ++i)
        if (std::abs(Cross(points[v[i]] - points[v[(i + m - 1) % m]],
                           points[v[(i + 1) % m]] - points[v[i]])) > 1e-6f)
          flat = false;
      for (int i = 1; i + 1 < m; ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
      return flat;
    }
  }
  out.insert(out.end(), {v[0], v[1], v[2]});
  return true;
}

Painter::Painter(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface) {
  SDL_RendererInfo info{};
  if (window && renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
      std::string_view(info.name) == "software")
    window_ = window;
}

// The memory the current target's pixels live in, when we may write them ourselves: the
// offscreen surface, or the window's surface under SDL's software renderer (asked anew each
// time, as a resized window gets a new one). 32-bit pixels with alpha, or with the alpha byte
// unused: the colour channels come out the same either way.
SDL_Surface* Painter::DirectSurface() const {
  SDL_Surface* s = surface_ ? surface_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!s) return nullptr;
  const uint32_t format = s->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}
Painter::~Painter() = default;

int Painter::AddVertex(Vec2 p, Color c) {
  SDL_Vertex v{};
  v.position = {p.x, p.y};
  v.color = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  vertices_.push_back(v);
  return static_cast<int>(vertices_.size()) - 1;
}

void Painter::Triangle(Vec2 a, Vec2 b, Vec2 c, Color ca, Color cb, Color cc) {
  const int i = AddVertex(a, ca);
  AddVertex(b, cb);
  AddVertex(c, cc);
  indices_.insert(indices_.end(), {i, i + 1, i + 2});
}

// Opaque rectangles that sit square on the pixel grid (backgrounds, most ground) are filled as
// rectangles, and their vertical or horizontal gradients as one-pixel strips: the software
// renderer fills rectangles many times faster than triangles. Pixels are covered when their
// centre lies inside, as triangles cover them.
bool Painter::FillOpaqueRect(std::span<const Vec2> p, std::span<const Color> colors) {
  if (p.size() != 4 || memory_) return false;
  for (const Color& c : colors)
    if (ToByte(c.a) != 255) return false;
  auto colorAt = [&](size_t i) { return colors[std::min(i, colors.size() - 1)]; };
  // Corners in order around the rect: edges alternate between horizontal and vertical.
  const bool firstHorizontal = p[0].y == p[1].y;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % 4];
    if ((i % 2 == 0) == firstHorizontal ? a.y != b.y : a.x != b.x) return false;
  }
  const Bounds box = Bounds::Of(p);
  const int x0 = static_cast<int>(std::ceil(box.min.x - 0.5f));
  const int x1 = static_cast<int>(std::ceil(box.max.x - 0.5f));
  const int y0 = static_cast<int>(std::ceil(box.min.y - 0.5f));
  const int y1 = static_cast<int>(std::ceil(box.max.y - 0.5f));
  if (x1 <= x0 || y1 <= y0) return true;

  // The colour at each corner of the box; a gradient must run along one axis only.
  Color corner[4];  // min-min, max-min, max-max, min-max
  for (int i = 0; i < 4; ++i) {
    const int k = (p[i].x == box.max.x ? 1 : 0) + (p[i].y == box.max.y ? 2 : 0);
    corner[k == 3 ? 2 : (k == 2 ? 3 : k)] = colorAt(i);
  }
  const bool alongY = corner[0] == corner[1] && corner[3] == corner[2];
  const bool alongX = corner[0] == corner[3] && corner[1] == corner[2];
  if (!alongX && !alongY) return false;

  Flush();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  auto fill = [&](Color c, int x, int y, int w, int h) {
    SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), 255);
    const SDL_Rect r{x, y, w, h};
    SDL_RenderFillRect(renderer_, &r);
  };
  // Strips outside the clip rectangle would draw nothing: they are not asked for.
  int rowsFrom = y0, rowsTo = y1, colsFrom = x0, colsTo = x1;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    rowsFrom = std::max(y0, clip.y), rowsTo = std::min(y1, clip.y + clip.h);
    colsFrom = std::max(x0, clip.x), colsTo = std::min(x1, clip.x + clip.w);
  }
  if (alongX && alongY) {
    fill(corner[0], x0, y0, x1 - x0, y1 - y0);
  } else if (alongY) {
    const float span = box.max.y - box.min.y;
    for (int y = rowsFrom; y < rowsTo; ++y)
      fill(Color::Lerp(corner[0], corner[3], (static_cast<float>(y) + 0.5f - box.min.y) / span), x0,
           y, x1 - x0, 1);
  } else {
    const float span = box.max.x - box.min.x;
    for (int x = colsFrom; x < colsTo; ++x)
      fill(Color::Lerp(corner[0], corner[1], (static_cast<float>(x) + 0.5f - box.min.x) / span), x,
           y0, 1, y1 - y0);
  }
  return true;
}

void Painter::FillPolygon(std::span<const Vec2> points, std::span<const Color> colors) {
  const size_t n = points.size();
  if (n < 3 || colors.empty()) return;
  if (FillOpaqueRect(points, colors)) return;
  auto colorAt = [&](size_t i) { return colors[std::min(i, colors.size() - 1)]; };

  bool positive = false, negative = false;
  for (size_t i = 0; i < n; ++i) {
    const float turn =
        Cross(points[(i + 1) % n] - points[i], points[(i + 2) % n] - points[(i + 1) % n]);
    positive |= turn > 1e-6f;
    negative |= turn < -1e-6f;
  }
  const int base = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < n; ++i) AddVertex(points[i], colorAt(i));
  if (!(positive && negative)) {
    const size_t begin = indices_.size();
    for (int i = 1; i + 1 < static_cast<int>(n); ++i)
      indices_.insert(indices_.end(), {base, base + i, base + i + 1});
    for (int i = 0; i < static_cast<int>(n); ++i) convexPoints_.push_back(base + i);
    MarkConvex(begin, n);
    return;
  }
  Triangulate(points, scratch_);
  for (int i : scratch_) indices_.push_back(base + i);
}

void Painter::FillTriangles(std::span<const Vec2> points, std::span<const Color> colors,
                            std::span<const int> triangles) {
  const size_t n = points.size();
  if (n < 3 || colors.empty()) return;
  const int base = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < n; ++i) AddVertex(points[i], colors[std::min(i, colors.size() - 1)]);
  const size_t begin = indices_.size();
  auto inside = [&](int i) { return i >= 0 && static_cast<size_t>(i) < n; };
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    if (inside(triangles[t]) && inside(triangles[t + 1]) && inside(triangles[t + 2]))
      indices_.insert(indices_.end(),
                      {base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]});
  if (colors.size() > 1) {  // a gradient may go by rows, the triangles sharing its colours
    for (int i = 0; i < static_cast<int>(n); ++i) convexPoints_.push_back(base + i);
    MarkConvex(begin, n);
    convex_.back().gradient = true;
  }
}

int Painter::CircleSegments(float pixelRadius) {
  const int n = static_cast<int>(std::ceil(2 * kPi * std::max(pixelRadius, 0.f) / 5.f));
  return (std::clamp(n, 12, 128) + 3) / 4 * 4;  // a multiple of 4 keeps circles symmetric
}

void Painter::FillCircle(Vec2 center, float radius, Color color) {
  if (radius <= 0) return;
  const int n = CircleSegments(radius);
  const int c = AddVertex(center, color);
  for (int i = 0; i < n; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    AddVertex(center + Vec2{std::cos(t), std::sin(t)} * radius, color);
  }
  const size_t begin = indices_.size();
  for (int i = 0; i < n; ++i) indices_.insert(indices_.end(), {c, c + 1 + i, c + 1 + (i + 1) % n});
  for (int i = 0; i < n; ++i) convexPoints_.push_back(c + 1 + i);
  MarkConvex(begin, static_cast<size_t>(n));
}

// The triangles from `indexBegin` to the end of the queue fill the convex polygon whose last
// `points` entries of convexPoints_ were just added, in one colour if the fill may go by rows.
void Painter::MarkConvex(size_t indexBegin, size_t points) {
  convex_.push_back(
      {indexBegin, indices_.size(), convexPoints_.size() - points, convexPoints_.size()});
}

void Painter::Band(std::span<const Vec2> closedPolygon, float d0, Color c0, float d1, Color c1) {
  Clean(closedPolygon, ring_);
  const int n = static_cast<int>(ring_.size());
  if (n < 3 || d0 == d1) return;
  const float side = SignedArea(ring_) >= 0 ? 1.f : -1.f;
  auto outward = [&](Vec2 e) { return Vec2{e.y * side, -e.x * side}.Normalized(); };

  const int base = static_cast<int>(vertices_.size());
  int entries = 0;
  auto emit = [&](Vec2 p, Vec2 dir, Vec2 miter) {
    AddVertex(d0 > 0 ? p + dir * d0 : p + miter * d0, c0);
    AddVertex(d1 > 0 ? p + dir * d1 : p + miter * d1, c1);
    ++entries;
  };
  for (int i = 0; i < n; ++i) {
    const Vec2 p = ring_[i];
    const Vec2 e1 = p - ring_[(i + n - 1) % n], e2 = ring_[(i + 1) % n] - p;
    const Vec2 n1 = outward(e1), n2 = outward(e2);
    Vec2 miter = n1 + n2;
    if (miter.SqrLength() < 1e-8f) {
      miter = n1;  // the outline doubles back on itself
    } else {
      miter = miter.Normalized();
      miter = miter / std::max(Vec2::Dot(miter, n1), 0.25f);  // long spikes are cut off
    }
    const bool convex = Cross(e1, e2) * side > 0;
    if (!convex || (d0 <= 0 && d1 <= 0)) {
      emit(p, miter, miter);
      continue;
    }
    // A rounded corner: directions swept from one edge normal to the next.
    const float angle = std::acos(std::clamp(Vec2::Dot(n1, n2), -1.f, 1.f));
    const int steps = std::max(1, static_cast<int>(std::ceil(angle / (kPi / 10))));
    const float turn = Cross(n1, n2) >= 0 ? 1.f : -1.f;
    for (int k = 0; k <= steps; ++k)
      emit(p, Rotate(n1, turn * angle * kRadToDeg * static_cast<float>(k) / steps), miter);
  }
  // A translucent triangle costs the software renderer its whole bounding box, so long straight
  // stretches of a soft band are cut into short pieces.
  const bool translucent = ToByte(c0.a) != 255 || ToByte(c1.a) != 255;
  constexpr float kPiece = 48;
  // In one colour the whole ring may go by rows at once, between its two outlines.
  const bool ring = c0 == c1 && d0 < d1;
  const size_t ringRun = convex_.size();
  if (ring) {
    const size_t first = convexPoints_.size();
    for (int j = 0; j < entries; ++j) convexPoints_.push_back(base + 2 * j + 1);
    for (int j = 0; j < entries; ++j) convexPoints_.push_back(base + 2 * j);
    convex_.push_back({indices_.size(), indices_.size(), first, convexPoints_.size()});
    convex_.back().ringSplit = first + static_cast<size_t>(entries);
  }
  for (int j = 0; j < entries; ++j) {
    const int a = base + 2 * j, b = base + 2 * ((j + 1) % entries);
    const Vec2 ia = ToVec(vertices_[a].position), ib = ToVec(vertices_[b].position);
    const Vec2 oa = ToVec(vertices_[a + 1].position), ob = ToVec(vertices_[b + 1].position);
    const int pieces =
        translucent ? std::min(64, static_cast<int>(Vec2::Distance(oa, ob) / kPiece) + 1) : 1;
    int prevInner = a, prevOuter = a + 1;
    for (int k = 1; k <= pieces; ++k) {
      int inner = b, outer = b + 1;
      if (k < pieces) {
        const float t = static_cast<float>(k) / static_cast<float>(pieces);
        inner = AddVertex(ia + (ib - ia) * t, c0);
        outer = AddVertex(oa + (ob - oa) * t, c1);
      }
      const size_t begin = indices_.size();
      indices_.insert(indices_.end(), {prevInner, inner, prevOuter, inner, outer, prevOuter});
      if (c0 == c1) {
        convexPoints_.insert(convexPoints_.end(), {prevInner, inner, outer, prevOuter});
        MarkConvex(begin, 4);
      }
      prevInner = inner;
      prevOuter = outer;
    }
  }
  if (ring) convex_[ringRun].indexEnd = indices_.size();
}

void Painter::Glow(std::span<const Vec2> points, Color c0, float d1, Color c1, float d2, Color c2) {
  const size_t begin = indices_.size(), runs = convex_.size();
  Band(points, 0, c0, d1, c1);
  Band(points, d1, c1, d2, c2);
  if (points.size() != 4 || !(d1 > 0 && d2 > d1)) return;
  const Vec2 side1 = points[1] - points[0], side2 = points[2] - points[1];
  const float len1 = side1.Length(), len2 = side2.Length();
  if (len1 <= 0 || len2 <= 0) return;
  // A rectangle: the sides square, the fourth corner where they put it.
  if (std::abs(Vec2::Dot(side1, side2)) > 1e-3f * len1 * len2 ||
      (points[3] - (points[0] + side2)).SqrLength() > 1e-4f * (len1 * len1 + len2 * len2))
    return;
  const Vec2 center = points[0] + (side1 + side2) * 0.5f, axis = side1 / len1;
  AddHalo({.centerX = center.x,
           .centerY = center.y,
           .axisX = axis.x,
           .axisY = axis.y,
           .halfU = len1 * 0.5f,
           .halfV = len2 * 0.5f,
           .d1 = d1,
           .d2 = d2},
          c0, c1, c2, begin, runs);
}

void Painter::GlowCircle(Vec2 center, float radius, std::span<const Vec2> outline, Color c0,
                         float d1, Color c1, float d2, Color c2) {
  const size_t begin = indices_.size(), runs = convex_.size();
  Band(outline, 0, c0, d1, c1);
  Band(outline, d1, c1, d2, c2);
  if (!(d1 > 0 && d2 > d1) || !(radius > 0) || outline.size() < 3) return;
  // The light falls off from the outline's sides, inside the circle through its corners, and
  // reaches a pixel and a half further in at full strength, under the shape drawn over it: its
  // corners cut to whole pixels pull its edge in by up to that, and no pixel between its edge
  // and the glow is left dark.
  const float inside = std::max(0.f, radius * std::cos(kPi / static_cast<float>(outline.size())));
  AddHalo({.centerX = center.x,
           .centerY = center.y,
           .halfU = inside,
           .halfV = inside,
           .radius = inside,
           .inset = 1.5f,
           .d1 = d1,
           .d2 = d2},
          c0, c1, c2, begin, runs);
}

void Painter::AddHalo(RasterHalo halo, Color c0, Color c1, Color c2, size_t begin, size_t runs) {
  // A halo blends one colour whose alpha falls off; glows that change colour keep their bands.
  const uint8_t r = ToByte(c0.r), g = ToByte(c0.g), b = ToByte(c0.b);
  for (const Color& c : {c1, c2})
    if (ToByte(c.r) != r || ToByte(c.g) != g || ToByte(c.b) != b) return;
  halo.alpha0 = static_cast<float>(ToByte(c0.a));
  halo.alpha1 = static_cast<float>(ToByte(c1.a));
  halo.alpha2 = static_cast<float>(ToByte(c2.a));
  halo.r = r;
  halo.g = g;
  halo.b = b;
  halos_.push_back(halo);
  convex_.resize(runs);  // the bands' own stretches lie inside this one
  convex_.push_back({begin, indices_.size(), 0, 0, static_cast<int>(halos_.size()) - 1});
}

Vec2 Painter::targetSize() const {
  if (memory_)
    return {static_cast<float>(memoryTarget_.x1 - memoryTarget_.x0),
            static_cast<float>(memoryTarget_.y1 - memoryTarget_.y0)};
  int w = 0, h = 0;
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer_))
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
  else
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Only a target we can place pixels on exactly as SDL would: not a scaled renderer, not another
// pixel format.
const RasterTarget* Painter::LockTarget() {
  if (memory_) return &memoryTarget_;
  if (SDL_GetRenderTarget(renderer_)) return nullptr;
  SDL_Surface* surface = DirectSurface();
  if (!surface) return nullptr;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  int logicalW = 0, logicalH = 0;
  SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
  if (sx != 1 || sy != 1 || logicalW != 0 || logicalH != 0) return nullptr;

  // SDL draws inside the viewport, cut by the clip rectangle (which is relative to it).
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_Rect area = viewport;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    clip.x += viewport.x;
    clip.y += viewport.y;
    if (!SDL_IntersectRect(&viewport, &clip, &area)) area = {};
  }
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_Rect inside{};
  if (!SDL_IntersectRect(&area, &whole, &inside)) inside = {};

  SDL_RenderFlush(renderer_);  // what SDL still holds lies under what comes now
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return nullptr;
  lockedSurface_ = surface;
  locked_ = {.pixels = static_cast<uint32_t*>(surface->pixels),
             .stride = surface->pitch / 4,
             .x0 = inside.x,
             .y0 = inside.y,
             .x1 = inside.x + inside.w,
             .y1 = inside.y + inside.h,
             .originX = viewport.x,
             .originY = viewport.y};
  return &locked_;
}

void Painter::UnlockTarget() {
  if (lockedSurface_ && SDL_MUSTLOCK(lockedSurface_)) SDL_UnlockSurface(lockedSurface_);
  lockedSurface_ = nullptr;
}

void Painter::SetMemoryTarget(const RasterTarget& target) {
  Flush();
  memoryTarget_ = target;
  memory_ = true;
}

void Painter::ClearMemoryTarget() {
  Flush();
  memory_ = false;
}

// Filling the queue into the surface ourselves, when it is the target: SDL's software renderer
// spends most of its time per triangle (a scratch surface for each blended one), we spend it per
// covered pixel. Anything we cannot place exactly as SDL would (a scaled renderer, another pixel
// format) stays with SDL.
bool Painter::FillDirect() {
  const RasterTarget* target = LockTarget();
  if (!target) return false;
  FillQueue(*target);
  UnlockTarget();
  return true;
}

// One stretch of the queue filled at once; false if it has to go triangle by triangle.
bool Painter::FillRun(const RasterTarget& target, const RasterTarget* whole, const Convex& run,
                      Scratch& scratch) const {
  if (run.halo >= 0) {
    FillHalo(target, halos_[static_cast<size_t>(run.halo)]);
    return true;
  }
  std::vector<const SDL_Vertex*>& corners = scratch.corners;
  corners.clear();
  for (size_t k = run.pointsBegin; k < run.pointsEnd; ++k)
    corners.push_back(&vertices_[convexPoints_[k]]);
  bool opaque = true;
  for (const SDL_Vertex* v : corners) opaque = opaque && v->color.a == 255;
  const RasterBlend blend = opaque ? RasterBlend::Replace : RasterBlend::Over;
  if (run.ringSplit > 0) {
    const std::span<const SDL_Vertex* const> all(corners);
    const size_t outer = run.ringSplit - run.pointsBegin;
    return FillRing(target, all.first(outer), all.subspan(outer), blend, whole);
  }
  if (run.gradient) {
    scratch.cut.clear();
    for (size_t k = run.indexBegin; k < run.indexEnd; ++k)
      scratch.cut.push_back(&vertices_[indices_[k]]);
    return FillGradientTriangles(target, corners, scratch.cut, blend);
  }
  return FillConvex(target, corners, blend);
}

// Every fill below draws only inside the target's rows and decides how to fill a stretch the
// same way in every band (a ring is judged on the whole picture), so a band gets exactly the
// pixels the whole fill gives its rows.
void Painter::FillBand(const RasterTarget& target, const RasterTarget* whole,
                       Scratch& scratch) const {
  size_t convex = 0;
  for (size_t i = 0; i + 2 < indices_.size();) {
    // A stretch that starts here goes at once if it can (a convex polygon by rows, a ring, a
    // halo); a band's quads are stretches too, inside the band's, for when the band cannot.
    bool filled = false;
    while (!filled && convex < convex_.size() && convex_[convex].indexBegin == i) {
      const Convex& run = convex_[convex++];
      // Whole stretches that cannot reach the band's rows, however they would be filled.
      const RunRows& reach = whole ? runRows_[convex - 1] : RunRows{};
      if (reach.y1 <= target.y0 || reach.y0 >= target.y1 || FillRun(target, whole, run, scratch))
        filled = true, i = run.indexEnd;
    }
    if (filled) {
      while (convex < convex_.size() && convex_[convex].indexBegin < i) ++convex;
      continue;
    }
    const SDL_Vertex& a = vertices_[indices_[i]];
    const SDL_Vertex& b = vertices_[indices_[i + 1]];
    const SDL_Vertex& c = vertices_[indices_[i + 2]];
    const bool opaque = a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
    FillTriangle(target, a, b, c, opaque ? RasterBlend::Replace : RasterBlend::Over);
    i += 3;
  }
}

int Painter::MachineFillThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMostFillThreads);
}

void Painter::SetLeastBandPixels(double pixels) {
  leastBandPixels_ = std::max(0.0, pixels);
}

void Painter::SetFillThreads(int threads) {
  threads = std::clamp(threads, 1, kMostFillThreads);
  if (threads == fillThreads_) return;
  fillThreads_ = threads;
  pool_.reset();
}

// A band is worth a thread only for plenty of pixels: waking a helper costs microseconds, and
// every band sets up every queued triangle again (the same pixels in any band need the same
// edges). Bands get at least a few dozen rows and a quarter of a million pixels of fill, and
// only as many as keep that repeated set-up under a fifth of the fill; a short queue is filled
// on this thread alone.
int Painter::BandsFor(const RasterTarget& target, size_t triangles, double pixels) const {
  constexpr int kFewestRows = 64;
  constexpr double kSetUpPixels = 96;  // a triangle's set-up, in pixels filled meanwhile
  if (fillThreads_ <= 1) return 1;
  double most = leastBandPixels_ > 0 ? pixels / leastBandPixels_ : fillThreads_;
  if (triangles > 0 && leastBandPixels_ > 0)
    most = std::min(most, 1 + pixels * 0.2 / (kSetUpPixels * static_cast<double>(triangles)));
  const int rows = (target.y1 - target.y0) / kFewestRows;
  return std::clamp(static_cast<int>(std::min(most, static_cast<double>(rows))), 1, fillThreads_);
}

void Painter::Split(const RasterTarget& target, int bands,
                    const std::function<void(const RasterTarget&, int)>& fill) {
  if (bands <= 1) {
    fill(target, 0);
    return;
  }
  if (!pool_) pool_ = std::make_unique<BandPool>(fillThreads_ - 1);
  const int rows = target.y1 - target.y0;
  pool_->Run(bands, [&](int band) {
    RasterTarget part = target;
    part.y0 = target.y0 + rows * band / bands;
    part.y1 = target.y0 + rows * (band + 1) / bands;
    fill(part, band);
  });
}

void Painter::ForEachBand(const RasterTarget& target,
                          const std::function<void(const RasterTarget&)>& fill) {
  const double pixels =
      static_cast<double>(std::max(0, target.x1 - target.x0)) * std::max(0, target.y1 - target.y0);
  Split(target, BandsFor(target, 0, pixels), [&](const RasterTarget& part, int) { fill(part); });
}

// The rows of the target each stretch of the queue may touch, as triangles or at once: those
// of its vertices (cut to whole pixels they move by less than one), a halo's reach beyond them.
void Painter::FindRunRows(const RasterTarget& target) {
  runRows_.resize(convex_.size());
  for (size_t r = 0; r < convex_.size(); ++r) {
    const Convex& run = convex_[r];
    float lo = INFINITY, hi = -INFINITY;
    for (size_t k = run.indexBegin; k < run.indexEnd; ++k) {
      const float y = vertices_[indices_[k]].position.y;
      lo = std::min(lo, y), hi = std::max(hi, y);
      if (!std::isfinite(y)) lo = -INFINITY, hi = INFINITY;
    }
    if (run.halo >= 0) {
      const RasterHalo& h = halos_[static_cast<size_t>(run.halo)];
      const float reach =
          std::abs(h.axisY) * (h.halfU + h.d2) + std::abs(h.axisX) * (h.halfV + h.d2);
      lo = std::min(lo, h.centerY - reach), hi = std::max(hi, h.centerY + reach);
      if (!std::isfinite(reach) || !std::isfinite(h.centerY)) lo = -INFINITY, hi = INFINITY;
    }
    constexpr float kFar = 1 << 30;
    const float origin = static_cast<float>(target.originY);
    runRows_[r] = {static_cast<int>(std::clamp(std::floor(lo) + origin - 2, -kFar, kFar)),
                   static_cast<int>(std::clamp(std::ceil(hi) + origin + 3, -kFar, kFar))};
  }
}

void Painter::FillQueue(const RasterTarget& target) {
  // The pixels the queue may fill: its triangles' boxes, inside the target.
  double pixels = 0;
  if (fillThreads_ > 1)
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
      const SDL_FPoint& a = vertices_[indices_[i]].position;
      const SDL_FPoint& b = vertices_[indices_[i + 1]].position;
      const SDL_FPoint& c = vertices_[indices_[i + 2]].position;
      const float x0 = std::max(static_cast<float>(target.x0), std::min({a.x, b.x, c.x}));
      const float x1 = std::min(static_cast<float>(target.x1), std::max({a.x, b.x, c.x}));
      const float y0 = std::max(static_cast<float>(target.y0), std::min({a.y, b.y, c.y}));
      const float y1 = std::min(static_cast<float>(target.y1), std::max({a.y, b.y, c.y}));
      if (x1 > x0 && y1 > y0) pixels += static_cast<double>(x1 - x0) * (y1 - y0) * 0.5;
    }
  const int bands = BandsFor(target, indices_.size() / 3, pixels);
  if (bandScratch_.size() < static_cast<size_t>(bands)) bandScratch_.resize(bands);
  const RasterTarget* whole = bands > 1 ? &target : nullptr;
  if (whole) FindRunRows(target);
  Split(target, bands, [&](const RasterTarget& part, int band) {
    FillBand(part, whole, bandScratch_[static_cast<size_t>(band)]);
  });
}

// Runs of opaque triangles go to SDL without blending: the software renderer blends each
// blended triangle through a scratch surface of its own, while opaque ones are written straight
// into the target, with the same result. The order of the triangles is kept.
void Painter::Flush() {
  if (!indices_.empty() && !FillDirect()) {
    const size_t triangles = indices_.size() / 3;
    auto opaque = [&](size_t t) {
      return vertices_[indices_[3 * t]].color.a == 255 &&
             vertices_[indices_[3 * t + 1]].color.a == 255 &&
             vertices_[indices_[3 * t + 2]].color.a == 255;
    };
    for (size_t t = 0; t < triangles;) {
      const bool solid = opaque(t);
      run_.clear();
      for (; t < triangles && opaque(t) == solid; ++t)
        for (int k = 0; k < 3; ++k) run_.push_back(vertices_[indices_[3 * t + k]]);
      SDL_SetRenderDrawBlendMode(renderer_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderGeometry(renderer_, nullptr, run_.data(), static_cast<int>(run_.size()), nullptr,
                         0);
    }
  }
  vertices_.clear();
  indices_.clear();
  convex_.clear();
  convexPoints_.clear();
  halos_.clear();
}

}  // namespace sky
