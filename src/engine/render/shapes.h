#pragma once
// ShapeRenderer: procedural vector art (rects, rounded rects, circles, polygons) with fills,
// gradients, outlines and soft glows, drawn in the local space of its object's transform. Part of
// the render module; render.h is the overview.
//
//   ground.AddComponent<ShapeRenderer>(ShapeDef{
//       .kind = ShapeKind::RoundedRect, .size = {6, 1}, .cornerRadius = 0.15f,
//       .color = Color::Hex(0x2B3145), .outlineWidth = 0.06f, .outlineColor = Color::Hex(0x8FA3C8),
//       .sortingLayer = SortingLayer::Mid});
//
// Geometry is in local units: the transform's position, rotation and scale (mirrored scales
// included) place it in the world. Outline and glow widths are world units whatever the scale,
// so a stretched crate keeps an even rim.

#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/render/drawable.h"
#include "engine/render/render_types.h"

namespace sky {

enum class ShapeKind {
  Rect,         // `size`, centred on `offset`
  RoundedRect,  // `size` with corners of `cornerRadius`
  Circle,       // `radius`
  Polygon,      // `points`, a simple outline, convex or concave
};

enum class Gradient {
  None,        // `color` everywhere
  Vertical,    // `color` at the bottom to `color2` at the top (local space)
  Horizontal,  // `color` at the left to `color2` at the right (local space)
};

struct ShapeDef {
  ShapeKind kind = ShapeKind::Rect;
  Vec2 size{1, 1};
  float cornerRadius = 0.1f;
  float radius = 0.5f;
  std::vector<Vec2> points{};
  Vec2 offset{};  // local centre of rect, rounded rect and circle; polygons are moved by it too

  Color color = Color::White();
  Color color2 = Color::White();
  Gradient gradient = Gradient::None;

  float outlineWidth = 0;  // world units, drawn just inside the edge; 0: none
  Color outlineColor = Color::Black();
  float glowWidth = 0;  // world units beyond the edge, fading out; 0: none
  Color glowColor = Color::White().WithAlpha(0.5f);

  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
  bool visible = true;
  bool glows = false;  // also lit by the camera's post-processing glow
  // Backdrop art: kept in the camera's picture of its backdrop while it stays the same (see
  // Drawable::cacheFingerprint); it must sort before everything drawn afresh to be kept.
  bool cached = false;
};

// The triangles of a concave outline, kept while the outline stays the same: cutting one into
// ears costs far more than filling it.
struct ShapeTriangles {
  std::vector<Vec2> outline;
  std::vector<int> triangles;
};

class ShapeRenderer : public Drawable {
 public:
  explicit ShapeRenderer(ShapeDef def = {}) : settings(std::move(def)) {}

  // Read at every draw: change it to change the look.
  ShapeDef settings;

  SortingLayer sortingLayer() const override { return settings.sortingLayer; }
  int sortingOrder() const override { return settings.sortingOrder; }
  bool visible() const override { return settings.visible; }
  bool glows() const override { return settings.glows; }
  Bounds bounds() const override;
  Bounds drawnBounds() const override;
  void Draw(DrawContext& ctx) const override;
  uint64_t cacheFingerprint() const override;

 private:
  mutable ShapeTriangles triangles_;
};

// The shape's outline in its local space, with `segmentsPerCircle` points on a full circle.
std::vector<Vec2> ShapeOutline(const ShapeDef& def, int segmentsPerCircle = 48);

// Paints a shape whose local space maps to target pixels by `localToPixels` (a rotation, scale
// and translation, possibly mirrored); `pixelsPerUnit` turns outline and glow widths into pixels.
// ShapeRenderer draws through this; the UI toolkit paints its panels with it too. Given `kept`,
// a concave outline is cut into triangles only when it changes.
void PaintShape(Painter& painter, const ShapeDef& def, const Affine2& localToPixels,
                float pixelsPerUnit, ShapeTriangles* kept = nullptr);

}  // namespace sky
