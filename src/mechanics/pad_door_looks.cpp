/*
 * Turns Animator bools into what pads and doors look like, in LateUpdate. A door's Start records
 * each shape's authored alphas, and every later frame scales those records by the current
 * openness, so repeated fades never wear the colours down.
 */
#include "mechanics/pad_door_looks.h"

#include <algorithm>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/render/shapes.h"
#include "engine/scene.h"
#include "presentation/art/pieces.h"

namespace sky {

void PadLook::LateUpdate() {
  const Animator* a = animator.Get();
  PadArt* plate = art.Get();
  if (!a || !plate) return;
  plate->pressed = !a->GetBool("PadIsUp");
  if (!snapped_) {
    plate->Snap();
    snapped_ = true;
  }
}

void DoorLook::Start() {
  for (ShapeRenderer* s : gameObject().GetComponents<ShapeRenderer>())
    shapes_.push_back({s,
                       {s->settings.color.a, s->settings.color2.a, s->settings.outlineColor.a,
                        s->settings.glowColor.a}});
}

void DoorLook::LateUpdate() {
  const Animator* a = animator.Get();
  if (!a) return;
  const bool opening = a->GetBool("isOpening");
  const float step = fadeSpeed * scene().time().deltaTime();
  // At fadeSpeed 3 a full fade takes a third of a second, and a change midway continues from the
  // openness reached.
  openness_ = opening ? std::min(1.f, openness_ + step) : std::max(0.f, openness_ - step);
  if (Collider2D* c = solid.Get()) {
    const bool passable = opening && openness_ > 0.5f;
    // Equal values mean the collider is in the wrong state, so it is switched only on a change.
    if (c->enabled() == passable) c->SetEnabled(!passable);
  }
  Apply();
}

void DoorLook::Apply() {
  // With openAlpha 0.2, openness 0.5 gives 1 - 0.8 x 0.5 = 0.6, and openness 1 gives 0.2.
  const float k = 1.f - (1.f - openAlpha) * openness_;
  for (Shown& s : shapes_)
    if (ShapeRenderer* r = s.shape.Get()) {
      r->settings.color.a = s.alpha[0] * k;
      r->settings.color2.a = s.alpha[1] * k;
      r->settings.outlineColor.a = s.alpha[2] * k;
      r->settings.glowColor.a = s.alpha[3] * k;
    }
}

}  // namespace sky
