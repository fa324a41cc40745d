// The gravity switch station: a console whose orb turns from planet to moon.

#include "presentation/art/pieces.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "presentation/art/piece_shapes.h"

namespace sky {

using art::ShapeStack;

// Builds the console and its two-state animation, and lets a single channel value drive the look
// of the orb. The Animator's bool picks a state, the cross-fade moves the channel between 0 and 1,
// and SwitchStationArt::LateUpdate reads it to recolour the orb and trade land for craters. The
// Animator and the art behaviour must sit on the same object, since the art looks the Animator up
// there and shares only the channel name with it.
AnimationSetPtr MakeSwitchStationAnimationSet() {
  // Each clip is one key at time 0 with no length, so a state simply holds its value; the movement
  // between 0 and 1 comes from the transitions alone.
  auto hold = [](float value) {
    return MakeClip({.name = value > 0 ? "Moon" : "Earth",
                     .length = 0,
                     .tracks = {AnimationTrack::ToChannel(kStationMoonChannel, {{0, value}})}});
  };
  // The two conditions are opposites, so the state follows the bool in both directions, with a
  // 0.35 s fade each way.
  return AnimationSetBuilder("switch station")
      .Bool("AnimatorMoonOn")
      .State({.name = "Earth", .clip = hold(0)})
      .State({.name = "Moon", .clip = hold(1)})
      .Transition({.from = "Earth",
                   .to = "Moon",
                   .conditions = {When::True("AnimatorMoonOn")},
                   .duration = 0.35f})
      .Transition({.from = "Moon",
                   .to = "Earth",
                   .conditions = {When::False("AnimatorMoonOn")},
                   .duration = 0.35f})
      .Build();
}

SwitchStationArt& AddSwitchStationArt(GameObject& object, const PieceDef& def) {
  const Color outline = Palette::kDoorFrame;
  const ShapeStack shape(object, def);

  // Orbit ring behind the orb.
  const Vec2 orbAt{0, 1.32f};
  // The clear fill leaves only the outline visible. Order 0 puts the ring behind the console too:
  // its lowest point is at 1.02, and the head, whose top is at 1.10, covers that part.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.3f,
         .offset = orbAt,
         .color = Color::Clear(),
         .outlineWidth = 0.025f,
         .outlineColor = Palette::kStationTrim.WithAlpha(0.55f)},
        0);
  // Foot, column, head.
  shape({.kind = ShapeKind::Polygon,
         .points = {{-0.5f, 0}, {0.5f, 0}, {0.34f, 0.24f}, {-0.34f, 0.24f}},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        1);
  // The column runs from 0.22 to 0.94, overlapping the foot below and the head above so that no
  // gap shows at either joint.
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.3f, 0.72f},
         .cornerRadius = 0.06f,
         .offset = {0, 0.58f},
         .color = Palette::kStationBody,
         .color2 = Palette::kStationBodyDark,
         .gradient = Gradient::Horizontal,
         .outlineWidth = 0.035f,
         .outlineColor = outline},
        1);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.84f, 0.24f},
         .cornerRadius = 0.1f,
         .offset = {0, 0.98f},
         .color = Palette::kStationBodyDark,
         .color2 = Palette::kStationBody,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.04f,
         .outlineColor = outline},
        2);
  shape({.kind = ShapeKind::RoundedRect,
         .size = {0.6f, 0.05f},
         .cornerRadius = 0.025f,
         .offset = {0, 0.98f},
         .color = Palette::kUiAccent,
         .glowWidth = 0.06f,
         .glowColor = Palette::kUiAccent.WithAlpha(0.35f)},
        3);
  // Little arrows on the column: the station flips "down" and "up".
  for (int s : {-1, 1}) {
    // The sign of `d` turns the arrow over as well as placing it: for s = -1 the base is at 0.455
    // and the tip at 0.385, pointing down; for s = 1 they are at 0.705 and 0.775, pointing up.
    const float y = 0.58f + static_cast<float>(s) * 0.16f, d = static_cast<float>(s) * 0.07f;
    shape({.kind = ShapeKind::Polygon,
           .points = {{-0.08f, y - d * 0.5f}, {0.08f, y - d * 0.5f}, {0, y + d * 0.5f}},
           .color = Palette::kStationTrim},
          2);
  }
  // The orb: the blue planet with green land in earth mode, the grey moon with craters in moon.
  ShapeRenderer& orb = shape({.kind = ShapeKind::Circle,
                              .radius = 0.22f,
                              .offset = orbAt,
                              .color = Palette::kStationEarth,
                              .outlineWidth = 0.025f,
                              .outlineColor = Palette::kStationTrim,
                              .glowWidth = 0.12f,
                              .glowColor = Palette::kStationGlow},
                             4);
  SwitchStationArt& art = object.AddComponent<SwitchStationArt>();
  art.orb_ = orb;
  // Offsets are from the orb's centre, and each patch must stay inside the orb's radius of 0.22:
  // the first reaches about 0.092 + 0.08 = 0.172.
  const std::pair<Vec2, float> land[] = {{{-0.07f, 0.06f}, 0.08f}, {{0.09f, -0.07f}, 0.06f}};
  for (auto [at, r] : land)
    art.land_.push_back(shape({.kind = ShapeKind::Circle,
                               .radius = r,
                               .offset = orbAt + at,
                               .color = Palette::kStationEarthLand},
                              5));
  // Craters start fully transparent to match `shown_` at 0, so a new station already looks like
  // earth before its first LateUpdate.
  const std::pair<Vec2, float> craters[] = {
      {{-0.08f, 0.07f}, 0.055f}, {{0.09f, 0.02f}, 0.04f}, {{-0.02f, -0.1f}, 0.045f}};
  for (auto [at, r] : craters)
    art.craters_.push_back(shape({.kind = ShapeKind::Circle,
                                  .radius = r,
                                  .offset = orbAt + at,
                                  .color = Palette::kStationMoonCrater.WithAlpha(0)},
                                 5));
  // This highlight lies above both land and craters and isn't handed to the behaviour, so it looks
  // the same in both modes.
  shape({.kind = ShapeKind::Circle,
         .radius = 0.045f,
         .offset = orbAt + Vec2{0.09f, 0.1f},
         .color = Color::White().WithAlpha(0.7f)},
        6);
  object.AddComponent<Animator>(MakeSwitchStationAnimationSet());
  return art;
}

void SwitchStationArt::LateUpdate() {
  const Animator* animator = GetComponent<Animator>();
  // Without an Animator the station stays in earth mode. The clamp matters because the value is
  // used directly as an alpha below.
  shown_ = std::clamp(animator ? animator->Channel(kStationMoonChannel) : 0.f, 0.f, 1.f);
  if (ShapeRenderer* orb = orb_.Get())
    orb->settings.color = Color::Lerp(Palette::kStationEarth, Palette::kStationMoon, shown_);
  // Land and craters fade in opposition: at 0.25 the land has alpha 0.75 and the craters 0.25. A
  // shape whose reference is empty is skipped.
  for (const Ref<ShapeRenderer>& s : land_)
    if (s) s->settings.color.a = 1 - shown_;
  for (const Ref<ShapeRenderer>& s : craters_)
    if (s) s->settings.color.a = shown_;
}

}  // namespace sky
