// The pressure pad: a plate that sinks into its housing and a stripe that lights.

#include "presentation/art/pieces.h"

#include <algorithm>

#include "engine/scene.h"
#include "presentation/art/piece_shapes.h"

namespace sky {

using art::Dim;
using art::ShapeStack;

// Stacks a plate, a housing and a stripe light into one pad, then animates it by moving and
// recolouring those same shapes. AddPadArt hands PadArt the moving shapes with their rest heights.
// LateUpdate steps the sink depth toward the target that `pressed` picks, and Apply turns that one
// depth into plate offsets and stripe light. Snap takes the same path without the steps, so
// `pressed` must be set before it is called.
PadArt& AddPadArt(GameObject& object, const PadArtDef& def) {
  const float w = def.size.x, h = def.size.y;
  const ShapeStack shape(object, def.sortingLayer, def.sortingOrder);
  const float housingH = h * 0.6f, plateH = h * 0.5f;
  const float housingY = -h * 0.5f + housingH * 0.5f;
  const float plateY = h * 0.5f - plateH * 0.5f;

  PadArt& pad = object.AddComponent<PadArt>();
  // The def is kept whole because later frames read its speed, stripe and depth; only the depth is
  // then limited. At the default height 0.3 the housing is 0.18 tall, so the limit is 0.12.
  pad.def_ = def;
  // The plate can sink no further than until it is flush with the housing.
  pad.def_.sinkDepth = std::clamp(def.sinkDepth, 0.f, h - housingH);

  // The plate first, so the housing in front hides the part that sinks into it.
  ShapeRenderer& plate = shape({.kind = ShapeKind::RoundedRect,
                                .size = {w - 0.14f, plateH},
                                .cornerRadius = std::min(0.05f, plateH * 0.4f),
                                .offset = {0, plateY},
                                .color = Palette::kPadPlateDark,
                                .color2 = Palette::kPadPlate,
                                .gradient = Gradient::Vertical,
                                .outlineWidth = 0.03f,
                                .outlineColor = Palette::kDoorFrame},
                               0);
  const float shineY = h * 0.5f - 0.045f;
  ShapeRenderer& shine = shape({.kind = ShapeKind::RoundedRect,
                                .size = {w - 0.3f, 0.03f},
                                .cornerRadius = 0.015f,
                                .offset = {0, shineY},
                                .color = Color::White().WithAlpha(0.45f)},
                               1);
  // The two lists pair up by index, and a new sinking shape needs an entry in both. Apply works
  // from these rest heights, not the last offset, so rounding can't build up.
  pad.plate_ = {plate, shine};
  pad.restY_ = {plateY, shineY};

  shape({.kind = ShapeKind::RoundedRect,
         .size = {w, housingH},
         .cornerRadius = std::min(0.06f, housingH * 0.4f),
         .offset = {0, housingY},
         .color = Palette::kPadBaseDark,
         .color2 = Palette::kPadBase,
         .gradient = Gradient::Vertical,
         .outlineWidth = 0.035f,
         .outlineColor = Palette::kDoorFrame},
        2);
  for (int s : {-1, 1})
    shape({.kind = ShapeKind::Circle,
           .radius = std::min(0.035f, housingH * 0.2f),
           .offset = {static_cast<float>(s) * (w * 0.5f - 0.09f), housingY},
           .color = Palette::kDoorRivet},
          3);
  pad.light_ = shape({.kind = ShapeKind::RoundedRect,
                      .size = {w - 0.36f, std::max(housingH * 0.3f, 0.02f)},
                      .cornerRadius = housingH * 0.15f,
                      .offset = {0, housingY},
                      .color = Dim(def.stripe, 0.55f),
                      .glowColor = def.stripe.WithAlpha(0.5f)},
                     3);
  pad.Apply();
  return pad;
}

void PadArt::Snap() {
  sink_ = pressed ? def_.sinkDepth : 0.f;
  Apply();
}

void PadArt::LateUpdate() {
  const float target = pressed ? def_.sinkDepth : 0.f;
  const float step = def_.sinkSpeed * scene().time().deltaTime();
  // Stopping at the target keeps a long frame from overshooting; at the defaults a full press
  // takes 0.12 / 1.5 = 0.08 s.
  sink_ = sink_ < target ? std::min(target, sink_ + step) : std::max(target, sink_ - step);
  Apply();
}

void PadArt::Apply() {
  for (size_t i = 0; i < plate_.size(); ++i)
    if (ShapeRenderer* s = plate_[i].Get()) s->settings.offset.y = restY_[i] - sink_;
  if (ShapeRenderer* light = light_.Get()) {
    // With no travel there is nothing to divide by, so `pressed` alone decides the light.
    // Otherwise it follows the plate: 0.09 of 0.12 down gives 0.75.
    const float lit = def_.sinkDepth > 0 ? sink_ / def_.sinkDepth : (pressed ? 1.f : 0.f);
    light->settings.color = Color::Lerp(Dim(def_.stripe, 0.55f), def_.stripe, lit);
    light->settings.glowWidth = 0.14f * lit;
    light->settings.glows = lit > 0.5f;
  }
}

}  // namespace sky
