/*
 * Stores a line's points and paints them as a solid or patterned stroke with an optional glow.
 * Draw takes each point from DrawnPosition, which follows a pinned object's blended pose, converts
 * it to pixels and gives the result to a LineBuilder. The builder measures the line once and then
 * places dashes, dots and arrowheads by their distance along it. Setting a pinned point measures
 * its place in the object's space again, so the stored positions and the pins stay in step.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"

namespace sky {
namespace {

// Shapes drawn along the line, in pixels.
class LineBuilder {
 public:
  // Keeps a reference to `def`, which must outlive the builder. Lines thinner than a pixel are
  // drawn one pixel wide, so they stay visible when zoomed out.
  LineBuilder(Painter& painter, const LineDef& def, std::vector<Vec2> points, float ppu)
      : painter_(painter), def_(def), points_(std::move(points)) {
    halfWidth_ = std::max(def.width * ppu, 1.f) * 0.5f;
    glow_ = std::max(def.glowWidth, 0.f) * ppu;
    lengths_.push_back(0);
    for (size_t i = 1; i < points_.size(); ++i)
      lengths_.push_back(lengths_.back() + Vec2::Distance(points_[i - 1], points_[i]));
  }

  float length() const { return lengths_.back(); }

  // The gradient runs by distance, not by point, so unevenly spaced points do not distort it. A
  // line without length takes the start colour.
  Color ColorAt(float s) const {
    const float t = length() > 0 ? std::clamp(s / length(), 0.f, 1.f) : 0.f;
    return Color::Lerp(def_.startColor, def_.endColor, t);
  }

  // Position and unit direction at distance s along the line.
  std::pair<Vec2, Vec2> At(float s) const {
    // Needs at least two points. The search stops at the last segment, and t is clamped, so a
    // distance past either end gives that end point. With lengths 0, 30, 50, s = 40 picks the
    // second segment at t = 0.5.
    size_t i = 1;
    while (i + 1 < points_.size() && lengths_[i] < s) ++i;
    const float segment = lengths_[i] - lengths_[i - 1];
    const Vec2 dir = (points_[i] - points_[i - 1]).Normalized();
    const float t = segment > 0 ? std::clamp((s - lengths_[i - 1]) / segment, 0.f, 1.f) : 0.f;
    return {points_[i - 1] + (points_[i] - points_[i - 1]) * t, dir};
  }

  // The stretch of line from s0 to s1 as one quad per segment it crosses.
  void Stretch(float s0, float s1) {
    for (size_t i = 1; i < points_.size(); ++i) {
      // Cuts the stretch to this segment. With lengths 0, 30, 50, a dash from 20 to 40 becomes
      // 20..30 and 30..40, bending round the corner. Empty or reversed ranges and segments without
      // length are skipped.
      const float a = std::max(s0, lengths_[i - 1]), b = std::min(s1, lengths_[i]);
      if (b <= a) continue;
      const Vec2 pa = At(a).first, pb = At(b).first;
      // The direction comes from the segment itself, because At on a shared corner returns the
      // direction of the segment before it.
      const Vec2 dir = (points_[i] - points_[i - 1]).Normalized();
      const Vec2 n = Vec2{-dir.y, dir.x} * halfWidth_;
      const Vec2 quad[4] = {pa + n, pb + n, pb - n, pa - n};
      const Color ca = ColorAt(a), cb = ColorAt(b);
      // In the order of the quad's corners: the first and last lie at a, the middle two at b.
      const Color colors[4] = {ca, cb, cb, ca};
      painter_.FillPolygon(quad, colors);
    }
  }

  // Circles at the inner points fill the wedge that two quads leave open on the outside of a bend.
  // The two ends get none and stay square.
  void Joins() {
    for (size_t i = 1; i + 1 < points_.size(); ++i)
      painter_.FillCircle(points_[i], halfWidth_, ColorAt(lengths_[i]));
  }

  void Dot(float s) {
    const auto [p, dir] = At(s);
    const int n = Painter::CircleSegments(halfWidth_);
    std::vector<Vec2> circle(n);
    for (int i = 0; i < n; ++i) {
      const float t = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
      circle[i] = p + Vec2{std::cos(t), std::sin(t)} * halfWidth_;
    }
    painter_.FillPolygon(circle, ColorAt(s));
  }

  // An arrowhead pointing along the line, as tall as the line is wide.
  void Chevron(float s) {
    const auto [p, dir] = At(s);
    const Vec2 across{-dir.y, dir.x};
    const float h = halfWidth_, arm = halfWidth_ * 0.9f, depth = halfWidth_ * 0.9f;
    auto at = [&](float u, float v) { return p + dir * u + across * v; };
    const Vec2 outline[6] = {at(-depth - arm, h), at(-depth, h),        at(depth, 0),
                             at(-depth, -h),      at(-depth - arm, -h), at(depth - arm, 0)};
    const Color c = ColorAt(s);
    // The outline has a notch at its sixth corner, so it is split along the axis into two convex
    // quads, which the painter can fill without triangulating. For a half width of 10 the head
    // reaches from 18 pixels behind s to 9 ahead, with the notch at s.
    const Vec2 top[4] = {outline[0], outline[1], outline[2], outline[5]};
    const Vec2 bottom[4] = {outline[5], outline[2], outline[3], outline[4]};
    painter_.FillPolygon(top, c);
    painter_.FillPolygon(bottom, c);
  }

  // One soft glow along the whole line, under the pattern: cheaper than a glow per piece and
  // steadier to look at. Under a pattern the line's own track is lit too, so the gaps glow.
  void Glow(bool litTrack) {
    if (glow_ <= 0 || def_.glowColor.a <= 0) return;
    // The light falls off quickly and then fades slowly: a glow of alpha 0.5 reaching 20 pixels
    // has 0.5 at the line's edge, 0.2 at 7 pixels and 0 at 20.
    const Color mid = def_.glowColor.WithAlpha(def_.glowColor.a * 0.4f);
    for (size_t i = 1; i < points_.size(); ++i) {
      // A segment between repeated points has no direction to build a quad from.
      if (lengths_[i] <= lengths_[i - 1]) continue;
      const Vec2 dir = (points_[i] - points_[i - 1]).Normalized();
      const Vec2 n = Vec2{-dir.y, dir.x} * halfWidth_;
      const Vec2 quad[4] = {points_[i - 1] + n, points_[i] + n, points_[i] - n, points_[i - 1] - n};
      painter_.Glow(quad, def_.glowColor, glow_ * 0.35f, mid, glow_, def_.glowColor.WithAlpha(0));
      if (litTrack) painter_.FillPolygon(quad, def_.glowColor.WithAlpha(def_.glowColor.a * 0.5f));
    }
  }

 private:
  Painter& painter_;
  const LineDef& def_;
  std::vector<Vec2> points_;
  // For each point, its distance from the first one along the line, in pixels; it starts with 0
  // and never decreases.
  std::vector<float> lengths_;
  float halfWidth_ = 0.5f;
  float glow_ = 0;
};

// More pattern pieces than this on one line are drawn as a solid line instead.
constexpr float kMaxPieces = 4000;

}  // namespace

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the line.
  settings.positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3{});
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + name() + "': SetPosition index " + std::to_string(index) +
               " is outside 0.." + std::to_string(positionCount() - 1));
    return;
  }
  settings.positions[static_cast<size_t>(index)] = position;
  // pins_ may be shorter than the list of points; a point beyond its end is not pinned. The place
  // is measured against the object's real pose, while DrawnPosition applies it to the drawn one.
  if (static_cast<size_t>(index) < pins_.size())
    if (const GameObject* o = pins_[static_cast<size_t>(index)].object.Get())
      pins_[static_cast<size_t>(index)].local = o->transform().InverseTransformPoint(position.xy());
}

void LineRenderer::PinPosition(int index, GameObject* object) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + name() + "': PinPosition index " + std::to_string(index) +
               " is outside 0.." + std::to_string(positionCount() - 1));
    return;
  }
  const size_t i = static_cast<size_t>(index);
  // Grows only as far as needed; the entries added in between have no object, and DrawnPosition
  // treats them as unpinned.
  if (pins_.size() <= i) pins_.resize(i + 1);
  pins_[i].object = object;
  if (object)
    pins_[i].local = object->transform().InverseTransformPoint(settings.positions[i].xy());
}

Vec3 LineRenderer::DrawnPosition(int index, float alpha) const {
  if (index < 0 || index >= positionCount()) return {};
  const size_t i = static_cast<size_t>(index);
  const Vec3 p = settings.positions[i];
  if (i >= pins_.size()) return p;
  const GameObject* o = pins_[i].object.Get();
  // Without an object to follow, the point falls back to its last set position.
  if (!o) return p;
  const Vec2 drawn = DrawPose(o->transform(), alpha).Apply(pins_[i].local);
  // Only x and y follow the object; z stays as it was set.
  return {drawn.x, drawn.y, p.z};
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on '" + name() + "': GetPosition index " + std::to_string(index) +
               " is outside 0.." + std::to_string(positionCount() - 1));
    return {};
  }
  return settings.positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
  settings.positions.assign(positions.begin(), positions.end());
  for (size_t i = 0; i < pins_.size() && i < settings.positions.size(); ++i)
    if (const GameObject* o = pins_[i].object.Get())
      pins_[i].local = o->transform().InverseTransformPoint(settings.positions[i].xy());
}

float LineRenderer::PatternPeriod() const {
  if (settings.patternLength > 0) return settings.patternLength;
  // The minimum keeps the derived period above zero for a line without width. A width of 0.1 gives
  // 0.5 for dashes, 0.25 for dots and 0.3 for chevrons.
  const float w = std::max(settings.width, 1e-4f);
  switch (settings.pattern) {
    case LinePattern::Dashed:
      return 5 * w;
    case LinePattern::Dotted:
      return 2.5f * w;
    case LinePattern::Chevrons:
      return 3 * w;
    case LinePattern::Solid:
      break;
  }
  return w;
}

Bounds LineRenderer::bounds() const {
  if (settings.positions.empty()) return {};
  // Starts from the first point, as a default box could draw the origin into the result.
  Bounds b{settings.positions[0].xy(), settings.positions[0].xy()};
  for (const Vec3& p : settings.positions) b.Encapsulate(p.xy());
  b.Expand(settings.width * 0.5f);
  return b;
}

Bounds LineRenderer::drawnBounds() const {
  Bounds b = bounds();
  // A negative glow width counts as none, as it does in LineBuilder, and must not shrink the box
  // used for culling.
  b.Expand(std::max(settings.glowWidth, 0.f));
  return b;
}

void LineRenderer::Draw(DrawContext& ctx) const {
  if (settings.positions.size() < 2) return;
  std::vector<Vec2> points;
  for (int i = 0; i < positionCount(); ++i)
    points.push_back(ctx.WorldToPixel(DrawnPosition(i, ctx.alpha).xy()));
  LineBuilder line(ctx.painter, settings, std::move(points), ctx.pixelsPerUnit);
  const float length = line.length();
  if (length <= 0) return;

  const float period = PatternPeriod() * ctx.pixelsPerUnit;
  LinePattern pattern = settings.pattern;
  // Repeats under 2 pixels would blur together, and a very long line would queue too many pieces:
  // 10000 pixels at a period of 2 make 5000, over the limit. The first test also keeps a zero
  // period out of the division.
  if (period < 2 || length / period > kMaxPieces) pattern = LinePattern::Solid;
  // Must come before the pattern, since the painter fills in the order of the calls and the glow
  // belongs underneath.
  line.Glow(pattern != LinePattern::Solid);
  if (pattern == LinePattern::Solid) {
    line.Stretch(0, length);
    line.Joins();
    return;
  }
  // fmod keeps the sign of the offset, so the phase lies between -period and period. Starting one
  // period earlier covers the line's beginning: with a period of 50 and a phase of 40, the dash
  // from -10 to 20 still shows its part from 0 to 20.
  const float phase = std::fmod(settings.patternOffset * ctx.pixelsPerUnit, period);
  for (float start = phase - period; start < length; start += period) {
    switch (pattern) {
      case LinePattern::Dashed:
        // A dash wholly before the line ends up with its end below its start, and Stretch draws
        // nothing for it.
        line.Stretch(std::max(start, 0.f), std::min(start + period * 0.6f, length));
        break;
      case LinePattern::Dotted:
      case LinePattern::Chevrons: {
        const float s = start + period * 0.5f;
        // Dots and arrowheads are not cut at the line's ends: one is drawn whole when its centre
        // lies on the line, otherwise left out.
        if (s < 0 || s > length) break;
        if (pattern == LinePattern::Dotted)
          line.Dot(s);
        else
          line.Chevron(s);
        break;
      }
      case LinePattern::Solid:
        break;
    }
  }
}

}  // namespace sky
