/*
 * Turns a shape definition into a closed list of points and paints it as a glow, a fill and an
 * outline, in that order, so later layers land over earlier ones. Points are built in local units,
 * and the same list, mapped to pixels, feeds each of the painter's calls. The renderer's methods
 * read the same settings: bounds rebuild the outline in world space, drawing goes through the
 * shared paint routine with the renderer's stored triangles, and the fingerprint hashes the
 * settings and placement so that a change in them shows up as a different number.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sky {
namespace {

// The largest length one local unit can take in pixels.
float MaxAxisScale(const Affine2& m) {
  // The two columns are what a step of one along local x and y becomes, so a stretch of 3 by 1
  // gives 3.
  return std::max(Vec2{m.a, m.b}.Length(), Vec2{m.c, m.d}.Length());
}

// Sweeps a quarter turn and includes both ends, so it appends steps + 1 points; steps must be at
// least 1, as it is a divisor.
void AddArc(std::vector<Vec2>& out, Vec2 center, float radius, float fromDeg, int steps) {
  for (int k = 0; k <= steps; ++k) {
    const float t =
        (fromDeg + 90.f * static_cast<float>(k) / static_cast<float>(steps)) * kDegToRad;
    out.push_back(center + Vec2{std::cos(t), std::sin(t)} * radius);
  }
}

// Whether the outline turns both ways somewhere (as the painter tells concave from convex).
bool Concave(const std::vector<Vec2>& p) {
  bool left = false, right = false;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 a = p[(i + 1) % n] - p[i], b = p[(i + 2) % n] - p[(i + 1) % n];
    // The cross product of two successive edges: its sign gives the turn direction. Straight runs
    // and repeated points give about zero and count as neither.
    const float turn = a.x * b.y - a.y * b.x;
    left |= turn > 1e-6f;
    right |= turn < -1e-6f;
  }
  return left && right;
}

// FNV-1a over the bytes of plain values.
class Fingerprint {
 public:
  template <typename T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ull;
  }
  // Vectors and colors go in one component at a time, so only their values reach the hash.
  void Add(Vec2 v) { Add(v.x), Add(v.y); }
  void Add(Color c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
  // Zero is kept for "not cached" in cacheFingerprint, so a hash that happens to be 0 becomes 1.
  uint64_t value() const { return hash_ ? hash_ : 1; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

std::vector<Vec2> ShapeOutline(const ShapeDef& def, int segmentsPerCircle) {
  std::vector<Vec2> out;
  const Vec2 h = Vec2{std::abs(def.size.x), std::abs(def.size.y)} * 0.5f;
  // The radius stops at half the shorter side, so opposite corners can't overlap: a 4 by 2 box
  // allows at most 1.
  const float r = std::clamp(def.cornerRadius, 0.f, std::min(h.x, h.y));
  // With no radius each arc would collapse into repeated points at its corner, so the plain
  // four-point form is used.
  const ShapeKind kind = def.kind == ShapeKind::RoundedRect && r <= 0 ? ShapeKind::Rect : def.kind;
  switch (kind) {
    case ShapeKind::Rect:
      out = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      break;
    case ShapeKind::RoundedRect: {
      // Each corner gets a quarter of the circle's segments: 32 gives 8 steps, 9 points a corner
      // and 36 in all. The arcs follow the same corner order as the plain rectangle, and the
      // straight sides are the gaps between them.
      const int steps = std::max(1, segmentsPerCircle / 4);
      AddArc(out, {h.x - r, -h.y + r}, r, -90, steps);
      AddArc(out, {h.x - r, h.y - r}, r, 0, steps);
      AddArc(out, {-h.x + r, h.y - r}, r, 90, steps);
      AddArc(out, {-h.x + r, -h.y + r}, r, 180, steps);
      break;
    }
    case ShapeKind::Circle: {
      const int n = std::max(3, segmentsPerCircle);
      for (int i = 0; i < n; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.push_back(Vec2{std::cos(t), std::sin(t)} * std::abs(def.radius));
      }
      break;
    }
    case ShapeKind::Polygon:
      out = def.points;
      break;
  }
  for (Vec2& p : out) p += def.offset;
  return out;
}

void PaintShape(Painter& painter, const ShapeDef& def, const Affine2& localToPixels,
                float pixelsPerUnit, ShapeTriangles* kept) {
  const float axis = MaxAxisScale(localToPixels);
  const float curve = def.kind == ShapeKind::Circle ? std::abs(def.radius) : def.cornerRadius;
  // Segments are chosen from the curve's size in pixels, so a radius of 2 at a scale of 50 is
  // divided as a 100 pixel curve.
  const std::vector<Vec2> local = ShapeOutline(def, Painter::CircleSegments(curve * axis));
  if (local.size() < 3) return;

  std::vector<Vec2> pixels(local.size());
  for (size_t i = 0; i < local.size(); ++i) pixels[i] = localToPixels.Apply(local[i]);

  if (def.glowWidth > 0 && def.glowColor.a > 0) {
    // Two bands give a softer falloff than one straight ramp.
    const float w = def.glowWidth * pixelsPerUnit;
    // At 35% of the width the glow is down to 40% of its alpha, where a straight ramp would still
    // have 65%.
    const Color mid = def.glowColor.WithAlpha(def.glowColor.a * 0.4f);
    const Color clear = def.glowColor.WithAlpha(0);
    // A circle that stays round (no stretch, no shear) glows by distance where its own fill
    // hides the light's inner edge (that reaches a little under it): an opaque fill.
    const Affine2& m = localToPixels;
    const float sx = Vec2{m.a, m.b}.Length(), sy = Vec2{m.c, m.d}.Length();
    const bool opaque = def.color.a >= 1 && (def.gradient == Gradient::None || def.color2.a >= 1);
    // Equal axis lengths rule out stretch, and a dot product near zero rules out shear, both
    // within a thousandth.
    if (def.kind == ShapeKind::Circle && opaque && std::abs(sx - sy) <= 1e-3f * sx &&
        std::abs(m.a * m.c + m.b * m.d) <= 1e-3f * sx * sy)
      painter.GlowCircle(m.Apply(def.offset), std::abs(def.radius) * sx, pixels, def.glowColor,
                         w * 0.35f, mid, w, clear);
    else {
      painter.Band(pixels, 0, def.glowColor, w * 0.35f, mid);
      painter.Band(pixels, w * 0.35f, mid, w, clear);
    }
  }

  // A concave outline's ears, cut in local space (a rotation, scale, shift or mirror keeps
  // them ears) and kept while the outline stays.
  const std::vector<int>* triangles = nullptr;
  if (kept && Concave(local)) {
    // The comparison is on local points, so moving or zooming a polygon reuses its triangles;
    // editing its points or offset cuts them again.
    if (kept->outline != local) {
      kept->outline = local;
      Triangulate(local, kept->triangles);
    }
    // The triangles index into the local outline, and they fit the pixel points because both lists
    // share one order.
    triangles = &kept->triangles;
  }
  auto fill = [&](std::span<const Color> colors) {
    if (triangles)
      painter.FillTriangles(pixels, colors, *triangles);
    else
      painter.FillPolygon(pixels, colors);
  };
  if (def.gradient == Gradient::None) {
    if (def.color.a > 0) fill(std::span<const Color>(&def.color, 1));
  } else {
    // The gradient is measured in local space, so it turns with the shape. With x running from -2
    // to 2, a point at x = 1 gets t = 0.75; a box with no extent along the gradient takes the
    // first color throughout.
    const Bounds box = Bounds::Of(local);
    const bool vertical = def.gradient == Gradient::Vertical;
    const float from = vertical ? box.min.y : box.min.x;
    const float span = vertical ? box.size().y : box.size().x;
    std::vector<Color> colors(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
      const float t = span > 0 ? ((vertical ? local[i].y : local[i].x) - from) / span : 0.f;
      colors[i] = Color::Lerp(def.color, def.color2, t);
    }
    fill(colors);
  }

  // The negative offset lays the band on the other side of the edge from the glow, which is why
  // drawnBounds grows by the glow width alone.
  if (def.outlineWidth > 0 && def.outlineColor.a > 0)
    painter.Band(pixels, -def.outlineWidth * pixelsPerUnit, def.outlineColor, 0, def.outlineColor);
}

Bounds ShapeRenderer::bounds() const {
  const Affine2 world = transform().WorldMatrix();
  std::vector<Vec2> points = ShapeOutline(settings);
  // Each point is transformed before the box is taken, which fits a turned shape closer than
  // turning its local box would.
  for (Vec2& p : points) p = world.Apply(p);
  return Bounds::Of(points);
}

Bounds ShapeRenderer::drawnBounds() const {
  Bounds b = bounds();
  b.Expand(std::max(settings.glowWidth, 0.f));
  return b;
}

uint64_t ShapeRenderer::cacheFingerprint() const {
  if (!settings.cached) return 0;
  const ShapeDef& d = settings;
  Fingerprint f;
  f.Add(d.kind), f.Add(d.size), f.Add(d.cornerRadius), f.Add(d.radius), f.Add(d.offset);
  // The count goes in ahead of the points, marking where the list ends and the next fields begin.
  f.Add(d.points.size());
  for (Vec2 p : d.points) f.Add(p);
  f.Add(d.color), f.Add(d.color2), f.Add(d.gradient);
  f.Add(d.outlineWidth), f.Add(d.outlineColor), f.Add(d.glowWidth), f.Add(d.glowColor);
  // Within a backdrop layer, where the shape sits on the layer: the layer's own sliding is the
  // picture's scroll, not a change.
  const Affine2 world = MatrixBelow(transform(), cacheAnchor());
  for (float v : {world.a, world.b, world.c, world.d, world.tx, world.ty}) f.Add(v);
  return f.value();
}

void ShapeRenderer::Draw(DrawContext& ctx) const {
  PaintShape(ctx.painter, settings, ctx.LocalToPixels(transform()), ctx.pixelsPerUnit, &triangles_);
}

}  // namespace sky
