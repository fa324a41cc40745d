#pragma once
// LineRenderer: a line through two or more world-space points, with a width, a colour running
// from start to end, an optional soft glow and a pattern. Beams show and hide their line with
// SetEnabled. Part of the render module; render.h is the overview.
//
//   auto& lr = beam.AddComponent<LineRenderer>(LineDef{
//       .width = 0.08f, .startColor = Color::Hex(0xFF6A3D), .endColor = Color::Hex(0xFFB347),
//       .glowWidth = 0.25f, .glowColor = Color::Hex(0xFF6A3D, 0.5f),
//       .pattern = LinePattern::Dashed, .glows = true, .sortingLayer = SortingLayer::Effects});
//   lr.SetPosition(0, shootPoint);
//   lr.SetPosition(1, hitPoint);

#include <span>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/render/drawable.h"
#include "engine/render/render_types.h"

namespace sky {

// Each kind of beam has its own pattern as well as its own colour, so that players who do not
// tell the colours apart still tell the beams apart.
enum class LinePattern {
  Solid,
  Dashed,    // dashes of three fifths of the pattern length, then gaps
  Dotted,    // round dots one line width across, one per pattern length
  Chevrons,  // arrowheads pointing from the first point toward the last
};

struct LineDef {
  std::vector<Vec3> positions{{0, 0, 0}, {0, 0, 0}};  // world space; z is carried, not drawn
  float width = 0.1f;                                 // world units
  Color startColor = Color::White();
  Color endColor = Color::White();
  float glowWidth = 0;  // world units beyond each side, fading out; 0: none
  Color glowColor = Color::White().WithAlpha(0.5f);
  LinePattern pattern = LinePattern::Solid;
  float patternLength = 0;  // one repeat of the pattern in world units; 0: from the width
  float patternOffset = 0;  // shifts the pattern along the line (animate it to make it flow)
  bool glows = false;       // also lit by the camera's post-processing glow
  SortingLayer sortingLayer = SortingLayer::Default;
  int sortingOrder = 0;
  bool visible = true;
};

class LineRenderer : public Drawable {
 public:
  explicit LineRenderer(LineDef def = {}) : settings(std::move(def)) {}

  // Read at every draw.
  LineDef settings;

  int positionCount() const { return static_cast<int>(settings.positions.size()); }
  // Grows with points at the origin, or drops points from the end.
  void SetPositionCount(int count);
  // An index outside 0..positionCount()-1 is logged as an error and ignored.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;  // the origin for a bad index (logged)
  void SetPositions(std::span<const Vec3> positions);

  // Pins point `index` to `object`: the point is drawn where the object is drawn (its blended
  // pose, see DrawPose), in the place relative to the object it had when last set, so a line
  // between moving bodies never trails them by a step. Set the point after pinning it (each
  // SetPosition measures that place anew); a null object unpins it.
  void PinPosition(int index, GameObject* object);
  // Where point `index` is drawn at the interpolation `alpha`: its set position, or for a pinned
  // point that follows its object's drawn pose. The origin for a bad index.
  Vec3 DrawnPosition(int index, float alpha) const;

  // The repeat of the pattern in world units (patternLength, or one derived from the width).
  float PatternPeriod() const;

  SortingLayer sortingLayer() const override { return settings.sortingLayer; }
  int sortingOrder() const override { return settings.sortingOrder; }
  bool visible() const override { return settings.visible; }
  bool glows() const override { return settings.glows; }
  Bounds bounds() const override;
  Bounds drawnBounds() const override;
  void Draw(DrawContext& ctx) const override;

 private:
  struct Pin {
    Ref<GameObject> object;
    Vec2 local{};  // the point in the object's space, as last set
  };
  std::vector<Pin> pins_;  // by point; empty while nothing is pinned
};

}  // namespace sky
