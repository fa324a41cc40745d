// The turret and its barrel.

#include "presentation/art/pieces.h"

#include <cmath>
#include <vector>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

namespace {

// A rectangle of `length` x `width` starting at `from` and running along `degrees`.
std::vector<Vec2> Bar(Vec2 from, float degrees, float length, float width) {
  // `across` is cut to half the width, so stepping it to both sides of the centre line gives the
  // full width: at 0 degrees and width 0.15 it is (0, 0.075).
  const Vec2 along = Rotate({1, 0}, degrees), across = Rotate({0, 1}, degrees) * (width * 0.5f);
  const Vec2 to = from + along * length;
  // The corners go round the bar in order, so the outline never crosses itself.
  return {from - across, to - across, to + across, from + across};
}

}  // namespace

// Only the two barrel pieces turn with `aimDegrees`; the dome, eye and base stay upright.
void AddTurretArt(GameObject& object, float aimDegrees, const PieceDef& def) {
  const ShapeStack shape(object, def);
  const Color outline = Palette::kTurretOutline;
  const Vec2 pivot{0, -0.15f};
  // Barrel with a muzzle ring, under the dome so its root is hidden.
  shape({.kind = ShapeKind::Polygon,
         .points = Bar(pivot, aimDegrees, 0.5f, 0.15f),
         .color = Palette::kTurretBarrel,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        0);
  // The ring starts 0.38 out and is 0.12 long, so it ends at 0.5, flush with the barrel's tip, and
  // stands 0.03 proud on each side.
  shape({.kind = ShapeKind::Polygon,
         .points = Bar(pivot + Rotate({0.38f, 0}, aimDegrees), aimDegrees, 0.12f, 0.21f),
         .color = Palette::kTurretBodyDark,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        0);
  // Centred on the barrel's pivot, the dome covers the first 0.26 of the barrel at any angle.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.26f,
         .offset = pivot,
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.07f,
         .offset = pivot + Vec2{0, 0.1f},
         .color = Palette::kTurretEye,
         .outlineWidth = 0.012f,
         .outlineColor = outline,
         .glowWidth = 0.1f,
         .glowColor = Palette::kTurretEye.WithAlpha(0.55f),
         .glows = true},
        2);
  // The base's top edge at -0.16 lies just under the pivot, so it covers the dome's lower half.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.46f, -0.5f}, {0.46f, -0.5f}, {0.34f, -0.16f}, {-0.34f, -0.16f}},
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        3);
  shape({.kind = ShapeKind::Rect,
         .size = {0.6f, 0.05f},
         .offset = {0, -0.3f},
         .color = Palette::kTurretEye.WithAlpha(0.8f)},
        4);
  // Strip and rivets can share number 4 because they do not overlap.
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::Circle,
           .radius = 0.035f,
           .offset = {0.3f * static_cast<float>(s), -0.42f},
           .color = Palette::kDoorRivet},
          4);
}

}  // namespace sky
