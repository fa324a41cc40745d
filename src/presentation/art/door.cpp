// The door: a riveted panel with a stripe in the colour of its pad.

#include "presentation/art/pieces.h"

#include <algorithm>
#include <cmath>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::Dim;
using art::ShapeStack;

// Builds a door from stacked shapes that work for both standing and lying doors. Sizes are worked
// out as across (the short side) and along (the long side), and v turns such a pair into x and y.
// The stack runs from panel, inset and bands to the stripe at 3 and the rivets at 4; panel and
// stripe are returned by address in the DoorArt.
DoorArt AddDoorArt(GameObject& object, Vec2 size, Color stripe, const PieceDef& def) {
  DoorArt art;
  const ShapeStack shape(object, def);
  // A square door counts as upright.
  const bool upright = size.y >= size.x;
  const float across = upright ? size.x : size.y, along = upright ? size.y : size.x;
  // Local helpers that swap axes for a lying door.
  auto v = [&](float a, float b) { return upright ? Vec2{a, b} : Vec2{b, a}; };

  art.panel = &shape({.kind = ShapeKind::RoundedRect,
                      .size = size,
                      .cornerRadius = std::min(0.08f, across * 0.2f),
                      .color = Palette::kDoorPanelDark,
                      .color2 = Palette::kDoorPanel,
                      .gradient = upright ? Gradient::Horizontal : Gradient::Vertical,
                      .outlineWidth = 0.06f,
                      .outlineColor = Palette::kDoorFrame},
                     0);
  // Capped at 0.12, which is reached once the door is 0.8 across; a door 0.4 across gets 0.06.
  const float margin = std::min(0.12f, across * 0.15f);
  // Same gradient direction as the panel with the two colours swapped, so the inset stands out
  // from the border around it.
  shape({.kind = ShapeKind::RoundedRect,
         .size = size - Vec2{margin, margin} * 2,
         .cornerRadius = std::min(0.05f, across * 0.1f),
         .color = Palette::kDoorPanel,
         .color2 = Palette::kDoorPanelDark,
         .gradient = upright ? Gradient::Horizontal : Gradient::Vertical,
         .outlineWidth = 0.025f,
         .outlineColor = Palette::kDoorFrame.WithAlpha(0.8f)},
        1);
  // Steel bands across the panel, about one per unit, riveted at both ends.
  const int bands = std::max(2, static_cast<int>(std::round(along / 1.1f)));
  for (int k = 0; k < bands; ++k) {
    // The half step centres each band in its equal share of the length. A door 3.3 long has 3
    // bands at -1.1, 0 and 1.1; one 1 long still gets 2, at -0.25 and 0.25.
    const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(bands);
    const float at = -along * 0.5f + along * t;
    shape({.kind = ShapeKind::RoundedRect,
           .size = v(across - margin * 1.2f, std::min(0.14f, along * 0.08f)),
           .cornerRadius = 0.03f,
           .offset = v(0, at),
           .color = Palette::kDoorPanel,
           .color2 = Palette::kDoorRivet,
           .gradient = Gradient::Vertical,
           .outlineWidth = 0.02f,
           .outlineColor = Palette::kDoorFrame},
          2);
    // At 1.25 margins in from the edge the rivets stay on the band, whose ends are 0.6 margins in.
    for (int s : {-1, 1})
      shape({.kind = ShapeKind::Circle,
             .radius = std::min(0.035f, across * 0.06f),
             .offset = v(static_cast<float>(s) * (across * 0.5f - margin * 1.25f), at),
             .color = Palette::kDoorFrame},
            4);
  }
  // Three margins shorter than the door, so each end stops half a margin inside the inset.
  art.stripe = &shape({.kind = ShapeKind::RoundedRect,
                       .size = v(across * 0.22f, along - margin * 3),
                       .cornerRadius = across * 0.06f,
                       .color = Dim(stripe, 0.15f),
                       .color2 = stripe,
                       .gradient = Gradient::Vertical,
                       .outlineWidth = 0.02f,
                       .outlineColor = Palette::kDoorFrame,
                       .glowWidth = 0.07f,
                       .glowColor = stripe.WithAlpha(0.3f),
                       .glows = true},
                      3);
  return art;
}

}  // namespace sky
