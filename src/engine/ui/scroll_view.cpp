#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {
// Below this speed (reference pixels per second) coasting stops.
constexpr float kRestSpeed = 1;
// Movements smaller than this are float noise, not a bound.
constexpr float kEpsilon = 1e-3f;
}  // namespace

Vec2 ScrollView::BoundsOffset() const {
  const RectTransform* c = content.Get();
  const RectTransform* self = rectTransform();
  if (!c || !self) return {};
  const UiRect v = self->ReferenceRect();
  const UiRect r = c->ReferenceRect();
  Vec2 d{};
  if (horizontal) {
    const float vRight = v.x + v.width, rRight = r.x + r.width;
    if (r.width <= v.width || r.x > v.x)
      d.x = v.x - r.x;  // pinned to the left, or a gap on the left
    else if (rRight < vRight)
      d.x = vRight - rRight;  // a gap on the right
  }
  if (vertical) {
    const float vTop = v.y + v.height, rTop = r.y + r.height;
    if (r.height <= v.height || rTop < vTop)
      d.y = vTop - rTop;  // pinned to the top, or a gap at the top
    else if (r.y > v.y)
      d.y = v.y - r.y;  // a gap at the bottom
  }
  return d;
}

void ScrollView::MoveContent(Vec2 delta) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  c->anchoredPosition += delta;
  const Vec2 off = BoundsOffset();
  c->anchoredPosition += off;
  if (std::abs(off.x) > kEpsilon) velocity_.x = 0;
  if (std::abs(off.y) > kEpsilon) velocity_.y = 0;
}

void ScrollView::ClampContent() {
  MoveContent({});
}

void ScrollView::DragTo(Vec2 screen) {
  RectTransform* c = content.Get();
  const RectTransform* self = rectTransform();
  if (!c || !self) return;
  const Canvas* canvas = self->canvas();
  const Vec2 pointer = canvas ? canvas->ScreenToReference(screen) : screen;
  const Vec2 target = dragStartContent_ + (pointer - dragStartPointer_);
  MoveContent(target - c->anchoredPosition);
}

bool ScrollView::OnPointerDown(const PointerEvent& e) {
  if (finger_ >= 0) return false;
  const RectTransform* self = rectTransform();
  const Canvas* canvas = self ? self->canvas() : nullptr;
  finger_ = e.fingerId;
  // From where the finger went down: a touch taken over from a button has already travelled,
  // and the content catches up with it at once so it stays under the finger.
  dragStartPointer_ = canvas ? canvas->ScreenToReference(e.pressPosition) : e.pressPosition;
  dragStartContent_ = content ? content->anchoredPosition : Vec2{};
  lastContent_ = dragStartContent_;
  velocity_ = {};
  DragTo(e.position);
  return true;
}

void ScrollView::OnPointerMove(const PointerEvent& e) {
  DragTo(e.position);
}

void ScrollView::OnPointerUp(const PointerEvent& e) {
  DragTo(e.position);
  finger_ = -1;
}

void ScrollView::OnPointerCancel() {
  finger_ = -1;
}

void ScrollView::OnUiFrame(float dt) {
  RectTransform* c = content.Get();
  if (!c || dt <= 0) return;
  if (dragging()) {
    // The speed follows the finger smoothly, so a flick keeps coasting and a finger that stops
    // before lifting does not.
    const Vec2 now = (c->anchoredPosition - lastContent_) / dt;
    const float follow = std::min(1.f, dt * 10);
    velocity_ += (now - velocity_) * follow;
  } else if (inertia && (velocity_.x != 0 || velocity_.y != 0)) {
    MoveContent(velocity_ * dt);
    velocity_ *= std::pow(decelerationRate, dt);
    if (std::abs(velocity_.x) < kRestSpeed) velocity_.x = 0;
    if (std::abs(velocity_.y) < kRestSpeed) velocity_.y = 0;
  } else if (!inertia) {
    velocity_ = {};
  }
  lastContent_ = c->anchoredPosition;
}

void ScrollView::OnLiveChanged(bool live) {
  if (live) return;
  finger_ = -1;
  velocity_ = {};
}

}  // namespace sky
