/*
 * Turns one finger's position into a stick vector and paints the stick from it. OnPointerDown
 * claims the finger, its moves go through Follow, and lifting, cancelling or hiding all end in
 * Release. Values from SetExternalInput live in their own field, so a release leaves them as they
 * were.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

namespace sky {

Vec2 Joystick::ScreenCenter() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->ScreenRect().center() : Vec2{};
}

float Joystick::ScreenRadius() const {
  const RectTransform* rt = rectTransform();
  if (!rt) return 0;
  const UiRect r = rt->ScreenRect();
  return std::min(r.width, r.height) / 2;
}

void Joystick::Follow(Vec2 screen) {
  const float range = ScreenRadius() * handleRange;
  // A missing or empty rectangle gives a range of 0, which must not reach the division below.
  if (range <= 0) {
    input_ = {};
    return;
  }
  // With radius 100 and handleRange 0.5 the range is 50: a finger 30 to the right reads 0.6, one
  // 80 to the right reads 1.6 and is scaled back to 1.
  Vec2 v = (screen - ScreenCenter()) / range;
  const float magnitude = v.Length();
  if (magnitude < deadZone)
    v = {};
  else if (magnitude > 1)
    v = v / magnitude;
  input_ = v;
}

void Joystick::Release() {
  finger_ = -1;
  input_ = {};
}

void Joystick::SetExternalInput(Vec2 axes) {
  external_ = {std::clamp(axes.x, -1.f, 1.f), std::clamp(axes.y, -1.f, 1.f)};
}

bool Joystick::OnPointerDown(const PointerEvent& e) {
  if (finger_ >= 0) return false;
  finger_ = e.fingerId;
  Follow(e.position);
  return true;
}

void Joystick::OnPointerMove(const PointerEvent& e) {
  if (e.fingerId == finger_) Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
  if (e.fingerId == finger_) Release();
}

void Joystick::OnPointerCancel() {
  Release();
}

void Joystick::OnLiveChanged(bool live) {
  if (!live) Release();
}

void Joystick::Draw(const UiDrawContext& ctx) {
  const Vec2 c = ctx.rect.center();
  const float radius = std::min(ctx.rect.width, ctx.rect.height) / 2;
  if (radius <= 0) return;
  ctx.painter.FillCircle(c, radius, backgroundColor);
  ctx.painter.StrokeCircle(c, radius, std::max(2.f, 4 * ctx.scale), ringColor);
  ctx.painter.FillCircle(c + Direction() * (radius * handleRange), radius * handleSize,
                         handleColor);
}

}  // namespace sky
