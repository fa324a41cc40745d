/*
 * Hides the play controls and fades the finish's shapes once FinishPoint sets isScaling.
 * LateUpdate polls that flag; its first pass runs Begin, which records each shape's opacities, and
 * every pass scales those records by the share of the fade left.
 */
#include "flow/finish_flourish.h"

#include <algorithm>

#include "engine/render/render.h"
#include "engine/scene.h"
#include "flow/finish_point.h"

namespace sky {
namespace {

void CollectShapes(GameObject& o, std::vector<ShapeRenderer*>& out) {
  for (ShapeRenderer* s : o.GetComponents<ShapeRenderer>()) out.push_back(s);
  for (Transform* child : o.transform().children()) CollectShapes(child->gameObject(), out);
}

}  // namespace

void FinishFlourish::Begin() {
  started_ = true;
  if (GameObject* h = hud.Get())
    for (Transform* child : h->transform().children())
      if (&child->gameObject() != keepShown.Get()) child->gameObject().SetActive(false);
  std::vector<ShapeRenderer*> shapes;
  if (FinishPoint* f = finish.Get()) CollectShapes(f->gameObject(), shapes);
  for (ShapeRenderer* s : shapes)
    pieces_.push_back({*s, s->settings.color.a, s->settings.color2.a, s->settings.glowColor.a,
                       s->settings.outlineColor.a});
}

void FinishFlourish::LateUpdate() {
  const FinishPoint* f = finish.Get();
  if (!f || !f->isScaling) return;
  if (!started_) Begin();
  elapsed_ += scene().time().deltaTime();
  // Falls from 1 to 0: with a fade of 0.6, 0.15 seconds in leaves 0.75. A fade of zero or less
  // clears the art at once.
  const float left = fadeSeconds > 0 ? std::clamp(1 - elapsed_ / fadeSeconds, 0.f, 1.f) : 0.f;
  for (const Piece& p : pieces_)
    if (ShapeRenderer* s = p.shape.Get()) {
      // Scaled from the recorded opacity, not the current one, which would compound the fade every
      // frame.
      s->settings.color.a = p.color * left;
      s->settings.color2.a = p.color2 * left;
      s->settings.glowColor.a = p.glow * left;
      s->settings.outlineColor.a = p.outline * left;
    }
}

}  // namespace sky
