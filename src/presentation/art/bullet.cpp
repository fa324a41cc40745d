// The bullet: a glowing ball with a short tail.

#include "presentation/art/pieces.h"

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Drawn flying toward +x, so the object has to be turned to its direction of travel. Each length
// is a multiple of `radius`.
void AddBulletArt(GameObject& object, float radius, const PieceDef& def) {
  const ShapeStack shape(object, def);
  const float r = radius;
  // The tail narrows to a point 3.6 radii behind the centre and fades to nothing there; its wide
  // end lies under the ball.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-r * 3.6f, 0}, {0, -r * 0.8f}, {0, r * 0.8f}},
         .color = Palette::kBulletGlow.WithAlpha(0),
         .color2 = Palette::kBulletGlow,
         .gradient = Gradient::Horizontal},
        0);
  shape({.kind = ShapeKind::Circle,
         .radius = r,
         .color = Palette::kBullet,
         .glowWidth = r * 1.3f,
         .glowColor = Palette::kBulletGlow,
         .glows = true},
        1);
  shape({.kind = ShapeKind::Circle,
         .radius = r * 0.5f,
         .offset = {r * 0.15f, r * 0.1f},
         .color = Palette::kBulletCore},
        2);
}

}  // namespace sky
