/*
 * Moves the scroll content by `speed` each frame, with two timers for the rest after a drag and
 * the hold at the end.
 */
#include "presentation/credits_roll.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void CreditsRoll::Update() {
  ScrollView* v = view.Get();
  RectTransform* content = v ? v->content.Get() : nullptr;
  if (!content) return;
  const float dt = scene().time().deltaTime();
  const Vec2 speedNow = v->velocity();
  if (v->dragging() || std::abs(speedNow.x) + std::abs(speedNow.y) > 0) {
    rest_ = resumeAfterDrag;
    held_ = 0;
    return;
  }
  if (rest_ > 0) {
    rest_ -= dt;
    return;
  }
  const float before = content->anchoredPosition.y;
  content->anchoredPosition.y += speed * dt;
  v->ClampContent();
  // ClampContent undoing the step is how the end is noticed; a frame with dt 0 also gets here but
  // adds nothing to `held_`.
  if (content->anchoredPosition.y > before + 1e-3f) return;
  // At the end: hold the last lines, then start over from the top.
  held_ += dt;
  if (held_ < holdAtEnd) return;
  held_ = 0;
  content->anchoredPosition.y = 0;
  v->ClampContent();
}

}  // namespace sky
