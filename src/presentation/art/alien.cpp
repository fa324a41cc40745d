// The alien: one big eye, antennae and little feet.

#include "presentation/art/pieces.h"

#include <cmath>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Builds the alien from back to front: the number after each shape is its order, from 0 for the
// antenna stalks to 6 for the grin.
void AddAlienArt(GameObject& object, Vec2 size, const PieceDef& def) {
  // Radii and line widths follow the shorter side, so circles stay round in an oblong piece while
  // positions stretch with it.
  const float m = std::min(size.x, size.y);
  // Turns fractions of the piece into units, measured from its centre: 0.5 is the right or top
  // edge. It serves for sizes too, so at(0.86, 0.72) is 86 % of the width by 72 % of the height.
  auto at = [&](float x, float y) { return Vec2{x * size.x, y * size.y}; };
  const ShapeStack shape(object, def);
  const Color outline = Palette::kAlienOutline;
  // Antennae behind the head, their tips glowing.
  for (int s : {-1, 1}) {
    const float sx = static_cast<float>(s);
    const Vec2 root = at(0.13f * sx, 0.24f), tip = at(0.26f * sx, 0.42f);
    // This unit vector runs along the stalk. Turned a quarter and scaled it becomes n, half the
    // stalk's thickness, so the stalk is 0.05 m thick at any slant.
    const Vec2 across = (tip - root).Normalized();
    const Vec2 n = Vec2{-across.y, across.x} * (0.025f * m);
    shape({.kind = ShapeKind::Polygon,
           .points = {root - n, tip - n, tip + n, root + n},
           .color = Palette::kAlienBodyDark,
           .outlineWidth = 0.015f * m,
           .outlineColor = outline},
          0);
    shape({.kind = ShapeKind::Circle,
           .radius = 0.06f * m,
           .offset = tip,
           .color = Palette::kAlienAntenna,
           .outlineWidth = 0.018f * m,
           .outlineColor = outline,
           .glowWidth = 0.09f * m,
           .glowColor = Palette::kAlienAntenna.WithAlpha(0.5f),
           .glows = true},
          1);
  }
  // The feet reach up to -0.35 of the height and the body down to -0.38, so the body, drawn later,
  // covers their tops and leaves no gap.
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::RoundedRect,
           .size = at(0.24f, 0.13f),
           .cornerRadius = 0.06f * m,
           .offset = at(0.2f * static_cast<float>(s), -0.415f),
           .color = Palette::kAlienBodyDark,
           .outlineWidth = 0.03f * m,
           .outlineColor = outline},
          1);
  shape({.kind = ShapeKind::RoundedRect,
         .size = at(0.86f, 0.72f),
         .cornerRadius = 0.34f * m,
         .offset = at(0, -0.02f),
         .color = Palette::kAlienBodyDark,
         .color2 = Palette::kAlienBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f * m,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = at(0.5f, 0.22f),
         .cornerRadius = 0.1f * m,
         .offset = at(0, -0.22f),
         .color = Palette::kAlienBelly.WithAlpha(0.55f)},
        3);
  // Spots on the dome.
  constexpr Vec3 kSpots[] = {
      {-0.26f, 0.1f, 0.045f}, {0.27f, 0.16f, 0.035f}, {-0.18f, 0.24f, 0.03f}};
  // x and y are fractions of the piece, but r is a fraction of its shorter side.
  for (auto [x, y, r] : kSpots)
    shape({.kind = ShapeKind::Circle,
           .radius = r * m,
           .offset = at(x, y),
           .color = Palette::kAlienBelly.WithAlpha(0.5f)},
          3);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.2f * m,
         .offset = at(0, 0.05f),
         .color = Palette::kAlienEye,
         .outlineWidth = 0.03f * m,
         .outlineColor = outline},
        4);
  // The pupil sits a little right of and below the eye's centre, which makes the alien look aside.
  // In a square piece it reaches about 0.135 from that centre, inside the eye's 0.2.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.095f * m,
         .offset = at(0.035f, 0.03f),
         .color = Palette::kAlienPupil},
        5);
  shape({.kind = ShapeKind::Circle,
         .radius = 0.035f * m,
         .offset = at(0.07f, 0.085f),
         .color = Color::White()},
        6);
  // A small grin under the eye.
  shape({.kind = ShapeKind::Polygon,
         .points = {at(-0.09f, -0.2f), at(0.09f, -0.2f), at(0.06f, -0.25f), at(0, -0.265f),
                    at(-0.06f, -0.25f)},
         .color = Palette::kAlienOutline},
        6);
}

}  // namespace sky
