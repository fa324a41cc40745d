// What beams shine from: the emitter's housing, the laser switch's eye and the posts of the red
// and green beams. Metal from the turret's palette, each lit by its beam's colour.

#include "presentation/art/pieces.h"

#include <cmath>

#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Builds the housing around the object's centre, with the beam's exit on the top edge (+y). The
// insets are fixed world sizes, so the box must be wider than 0.2 for the bar and the rivets to
// keep their places.
void AddEmitterArt(GameObject& object, Vec2 size, const PieceDef& def) {
  const ShapeStack shape(object, def);
  const Color outline = Palette::kTurretOutline;
  const Vec2 half = size * 0.5f;
  shape({.kind = ShapeKind::Rect,
         .size = size,
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        0);
  // Warning chevrons along the front.
  const float band = std::min(0.14f, half.y * 0.5f);
  // One translucent bar below the centre, 0.06 short of each side. For a box 1 high, the bar is
  // min(0.14, 0.25) = 0.14 high and centred at y -0.175; the half-height limit only takes over on
  // boxes lower than 0.56.
  shape({.kind = ShapeKind::Rect,
         .size = {size.x - 0.12f, band},
         .offset = {0, -half.y * 0.35f},
         .color = Palette::kBeamEmitter.WithAlpha(0.55f)},
        1);
  // The lens: a glowing slot in the middle of the top edge, where the beam leaves.
  const float lensWidth = std::min(0.36f, size.x * 0.5f);
  // The slot is 0.1 high and centred 0.05 below the top, so its upper edge lies flush with the
  // housing. Its width stops at 0.36 on wide boxes and is half the box on narrow ones: 0.25 for a
  // width of 0.5.
  shape({.kind = ShapeKind::Rect,
         .size = {lensWidth, 0.1f},
         .offset = {0, half.y - 0.05f},
         .color = Palette::kBeamEmitterHot,
         .outlineWidth = 0.02f,
         .outlineColor = outline,
         .glowWidth = 0.16f,
         .glowColor = Palette::kBeamEmitter.WithAlpha(0.6f),
         .glows = true},
        2);
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::Circle,
           .radius = 0.035f,
           .offset = {(half.x - 0.1f) * static_cast<float>(s), 0},
           .color = Palette::kDoorRivet},
          3);
}

// The fins reach 1.12 times `radius`, so the drawing is slightly larger than the radius passed in.
void AddLaserSwitchArt(GameObject& object, float radius, const PieceDef& def) {
  const ShapeStack shape(object, def);
  const Color outline = Palette::kTurretOutline;
  // Eight little fins: the directions it looks along.
  for (int i = 0; i < 8; ++i) {
    const Vec2 d = Rotate({1, 0}, 45.f * static_cast<float>(i));
    // Half the fin's width at its root, in world units: it doesn't grow with `radius`. The outer
    // end is narrowed to 0.6 of it, so a fin tapers from 0.1 to 0.06.
    const Vec2 across = Rotate(d, 90) * 0.05f;
    // For a radius of 0.5 a fin runs from 0.35 to 0.56. The disc added next reaches 0.41, so it
    // overlaps the fins' inner ends and no gap shows between them.
    const Vec2 a = d * (radius * 0.7f), b = d * (radius * 1.12f);
    shape({.kind = ShapeKind::Polygon,
           .points = {a - across, b - across * 0.6f, b + across * 0.6f, a + across},
           .color = Palette::kTurretBarrel,
           .outlineWidth = 0.02f,
           .outlineColor = outline},
          0);
  }
  shape({.kind = ShapeKind::Circle,
         .radius = radius * 0.82f,
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::Circle,
         .radius = radius * 0.36f,
         .color = Palette::kBeamSwitch,
         .color2 = Palette::kBeamSwitchHot,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.02f,
         .outlineColor = outline,
         .glowWidth = 0.14f,
         .glowColor = Palette::kBeamSwitch.WithAlpha(0.55f),
         .glows = true},
        2);
}

// Any kind other than RedLaser gets the green post, so callers should pass only the two post
// kinds. The size is fixed at 0.34 by 0.8 and takes nothing from the object.
void AddBeamPostArt(GameObject& object, BeamKind kind, const PieceDef& def) {
  const ShapeStack shape(object, def);
  const Color outline = Palette::kTurretOutline;
  const bool red = kind == BeamKind::RedLaser;
  const Color light = red ? Palette::kBeamRed : Palette::kBeamGreen;
  const Color hot = red ? Palette::kBeamRedHot : Palette::kBeamGreenHot;
  shape({.kind = ShapeKind::Rect,
         .size = {0.34f, 0.8f},
         .color = Palette::kTurretBodyDark,
         .color2 = Palette::kTurretBody,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        0);
  // The lamp: a round light for red, a diamond for green, so the shape tells them apart too.
  if (red)
    shape({.kind = ShapeKind::Circle,
           .radius = 0.13f,
           .color = light,
           .color2 = hot,
           .gradient = Gradient::Vertical,
           .outlineWidth = 0.02f,
           .outlineColor = outline,
           .glowWidth = 0.16f,
           .glowColor = light.WithAlpha(0.55f),
           .glows = true},
          1);
  else
    shape({.kind = ShapeKind::Polygon,
           .points = {{0, -0.15f}, {0.15f, 0}, {0, 0.15f}, {-0.15f, 0}},
           .color = light,
           .color2 = hot,
           .gradient = Gradient::Vertical,
           .outlineWidth = 0.02f,
           .outlineColor = outline,
           .glowWidth = 0.16f,
           .glowColor = light.WithAlpha(0.55f),
           .glows = true},
          1);
  // The post's half height is 0.4, so rivets at 0.3 above and below sit near its ends, clear of
  // the lamp, which reaches 0.15 at most.
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::Circle,
           .radius = 0.03f,
           .offset = {0, 0.3f * static_cast<float>(s)},
           .color = Palette::kDoorRivet},
          2);
}

}  // namespace sky
