// The crate: planks, a brace, steel corners and the magnet plate on top.

#include "presentation/art/pieces.h"

#include <algorithm>
#include <cmath>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Builds a crate from flat shapes centred on the object's origin. The whole number after each
// shape is its place in the stack, from the wooden body at 0, through recess, grooves, brace and
// corner caps, up to the poles at 6, so a higher number covers a lower one. Only the body and the
// plate are handed back, by address, in the returned BoxArt.
BoxArt AddBoxArt(GameObject& object, Vec2 size, const PieceDef& def) {
  BoxArt art;
  const Vec2 h = size * 0.5f;
  // Trim is sized from the shorter side, so a 2 by 1 crate has the same 0.14 border all round
  // instead of a stretched one.
  const float m = std::min(size.x, size.y);
  const float frame = 0.14f * m;
  const ShapeStack shape(object, def);

  art.body = &shape({.kind = ShapeKind::RoundedRect,
                     .size = size,
                     .cornerRadius = 0.09f * m,
                     .color = Palette::kCrateWood,
                     .color2 = Palette::kCrateWoodLight,
                     .gradient = Gradient::Vertical,
                     .outlineWidth = 0.05f * m,
                     .outlineColor = Palette::kCrateOutline},
                    0);
  // The recessed middle, made of three planks.
  const Vec2 inner = size - Vec2{frame, frame} * 2;
  shape({.kind = ShapeKind::RoundedRect,
         .size = inner,
         .cornerRadius = 0.03f * m,
         .color = Palette::kCrateWoodDark,
         .color2 = Palette::kCrateWood,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.025f * m,
         .outlineColor = Palette::kCrateOutline.WithAlpha(0.8f)},
        1);
  for (int k = 1; k <= 2; ++k) {
    // The grooves sit at one and two thirds of the recess height: a 1 by 1 crate has inner.y =
    // 0.72, which gives -0.12 and 0.12.
    const float y = -inner.y * 0.5f + inner.y * static_cast<float>(k) / 3.f;
    shape({.kind = ShapeKind::Rect,
           .size = {inner.x, 0.02f * m},
           .offset = {0, y},
           .color = Palette::kCrateOutline.WithAlpha(0.45f)},
          1);
  }
  // The diagonal brace, corner to corner across the recess.
  const Vec2 a{-inner.x * 0.5f, -inner.y * 0.5f}, b{inner.x * 0.5f, inner.y * 0.5f};
  const float brace = 0.15f * m;
  // Horizontal width of a strip brace / 2 thick lying along the recess diagonal; a 1 by 1 crate
  // gives 0.075 * 1.414, about 0.106. The frame takes at most 28% of the height, so inner.y stays
  // above zero for any positive size.
  const float dx = brace * 0.5f * std::sqrt(1 + (inner.x * inner.x) / (inner.y * inner.y));
  shape({.kind = ShapeKind::Polygon,
         .points = {{a.x, a.y}, {a.x + dx, a.y}, {b.x, b.y}, {b.x - dx, b.y}},
         .color = Palette::kCrateWood,
         .color2 = Palette::kCrateWoodLight,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.022f * m,
         .outlineColor = Palette::kCrateOutline},
        2);
  // Steel corner caps with a rivet each.
  const float cap = 0.2f * m;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      // Half a cap in from each side keeps the cap flush with the crate's edge. On a 1 by 1 crate
      // it spans 0.3 to 0.5, lapping over the recess, which ends at 0.36, and over the brace tips.
      const Vec2 c{static_cast<float>(sx) * (h.x - cap * 0.5f),
                   static_cast<float>(sy) * (h.y - cap * 0.5f)};
      shape({.kind = ShapeKind::RoundedRect,
             .size = {cap, cap},
             .cornerRadius = 0.05f * m,
             .offset = c,
             .color = Palette::kCrateMetalDark,
             .color2 = Palette::kCrateMetal,
             .gradient = Gradient::Vertical,
             .outlineWidth = 0.02f * m,
             .outlineColor = Palette::kCrateOutline},
            3);
      shape({.kind = ShapeKind::Circle,
             .radius = 0.028f * m,
             .offset = c,
             .color = Palette::kMagnetPlate},
            4);
    }
  // The magnet plate across the top: steel, a red and a blue pole, a groove between them.
  const float plateH = 0.17f * m, plateW = size.x * 0.56f;
  const Vec2 plateAt{0, h.y - plateH * 0.5f - 0.015f * m};
  art.plate = &shape({.kind = ShapeKind::RoundedRect,
                      .size = {plateW, plateH},
                      .cornerRadius = 0.045f * m,
                      .offset = plateAt,
                      .color = Palette::kMagnetPlateDark,
                      .color2 = Palette::kMagnetPlate,
                      .gradient = Gradient::Vertical,
                      .outlineWidth = 0.022f * m,
                      .outlineColor = Palette::kCrateOutline},
                     5);
  const float pole = plateW * 0.22f;
  for (int s : {-1, 1}) {
    shape({.kind = ShapeKind::RoundedRect,
           .size = {pole, plateH * 0.56f},
           .cornerRadius = 0.025f * m,
           .offset = plateAt +
                     Vec2{static_cast<float>(s) * (plateW * 0.5f - pole * 0.5f - 0.035f * m), 0},
           .color = s < 0 ? Palette::kMagnetNorth : Palette::kMagnetSouth},
          6);
  }
  // The 0.14 is four times the 0.035 used for the poles: one margin outside each pole and one gap
  // between each pole and the groove.
  shape({.kind = ShapeKind::Rect,
         .size = {plateW - pole * 2 - 0.14f * m, 0.025f * m},
         .offset = plateAt,
         .color = Palette::kMagnetPlateDark},
        6);
  return art;
}

}  // namespace sky
