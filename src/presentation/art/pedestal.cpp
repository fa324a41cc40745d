// The level-select pedestal: a plinth and a post for the level sign.

#include "presentation/art/pieces.h"

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Stacks four shapes through ShapeStack, which adds the piece's base order to 0 to 3: glow, post,
// plinth, then the plinth's cap. Heights count up from y = 0, the foot of the plinth.
void AddPedestalArt(GameObject& object, Vec2 signAt, const PieceDef& def) {
  const Color outline = Palette::kDoorFrame;
  const ShapeStack shape(object, def);
  const float postTop = signAt.y - 0.4f;  // the post ends behind the sign
  shape({.kind = ShapeKind::Circle,
         .radius = 0.55f,
         .offset = signAt,
         .color = Palette::kStationGlow.WithAlpha(0.12f),
         .glowWidth = 0.5f,
         .glowColor = Palette::kStationGlow.WithAlpha(0.18f)},
        0);
  // The post runs from y = 0.3 to postTop, so its foot is hidden behind the plinth, which reaches
  // 0.34. A sign at y = 2 gives postTop 1.6, height 1.3 and centre 0.95. signAt.y must stay above
  // 0.7, or the height is no longer positive.
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.14f, postTop - 0.3f},
         .cornerRadius = 0.05f,
         .offset = {signAt.x, (postTop + 0.3f) * 0.5f},
         .color = Palette::kStationTrim,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.025f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.65f, 0}, {0.65f, 0}, {0.5f, 0.34f}, {-0.5f, 0.34f}},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.8f, 0.16f},
         .cornerRadius = 0.06f,
         .offset = {0, 0.42f},
         .color = Palette::kStationTrim,
         .outlineWidth = 0.03f,
         .outlineColor = outline},
        3);
}

}  // namespace sky
