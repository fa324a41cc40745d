// The finish: rings around an eight-pointed star.

#include "presentation/art/pieces.h"

#include <cmath>
#include <vector>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

namespace {

// Draws the finish as concentric layers, each sized as a fraction of one radius, so the whole
// picture scales together. Star supplies the outlines for both the small sparkles and the large
// central star: it alternates outer and inner radius around the origin, stepping 180 / points
// degrees.
std::vector<Vec2> Star(int points, float outer, float inner, float startDegrees) {
  std::vector<Vec2> out;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = startDegrees + 180.f * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(Rotate({r, 0}, a));
  }
  return out;
}

}  // namespace

void AddFinishArt(GameObject& object, float radius, const PieceDef& def) {
  const ShapeStack shape(object, def, /*glows=*/true);
  const float R = radius;
  shape({.kind = ShapeKind::Circle,
         .radius = R,
         .color = Palette::kFinishGold.WithAlpha(0.08f),
         .outlineWidth = 0.07f * R,
         .outlineColor = Palette::kFinishGold,
         .glowWidth = 0.4f * R,
         .glowColor = Palette::kFinishGlow},
        0);
  shape({.kind = ShapeKind::Circle,
         .radius = R * 0.74f,
         .color = Palette::kFinishCyan.WithAlpha(0.14f),
         .outlineWidth = 0.045f * R,
         .outlineColor = Palette::kFinishCyan},
        1);
  // Sparkles between the rings: they make the turning visible.
  for (int k = 0; k < 4; ++k) {
    // The sparkles sit on the diagonals at 0.87R, midway between the ring radii 0.74R and R. With
    // tips 0.1R long along the axes, they reach from about 0.80R to 0.94R and so stay between the
    // two.
    const Vec2 c = Rotate({R * 0.87f, 0}, 45.f + 90.f * static_cast<float>(k));
    std::vector<Vec2> sparkle = Star(4, 0.1f * R, 0.035f * R, 0);
    // Star builds around the origin, so the points are moved out to c here.
    for (Vec2& p : sparkle) p += c;
    shape({.kind = ShapeKind::Polygon, .points = std::move(sparkle), .color = Palette::kFinishCore},
          2);
  }
  // Sixteen corners 22.5 degrees apart; starting at 90 puts a tip on the vertical axis.
  shape({.kind = ShapeKind::Polygon,
         .points = Star(8, R * 0.64f, R * 0.3f, 90),
         .color = Palette::kFinishGoldDeep,
         .color2 = Palette::kFinishGold,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.03f * R,
         .outlineColor = Palette::kFinishGoldDeep},
        3);
  shape({.kind = ShapeKind::Circle,
         .radius = R * 0.17f,
         .color = Palette::kFinishCore,
         .glowWidth = 0.12f * R,
         .glowColor = Palette::kFinishCyan.WithAlpha(0.6f)},
        4);
}

}  // namespace sky
