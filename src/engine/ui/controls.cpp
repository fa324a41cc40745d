/*
 * Keeps the press state of the controls and turns finger events into clicks, toggle changes and
 * slider values. Selectable tracks one finger and whether it is over the control, and the state
 * worked out from that picks the tint. The setters of Toggle and Slider each lead to a private
 * Set, which drops a change that changes nothing before listeners are called. A ToggleGroup writes
 * the flags of its other toggles itself when one turns on.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

namespace sky {

// ---- Selectable ----

SelectionState Selectable::state() const {
  // The order ranks the states: Disabled hides a press that is still held. A finger that has slid
  // off gives Normal, since Highlighted needs no finger down.
  if (!interactable) return SelectionState::Disabled;
  if (finger_ >= 0 && over_) return SelectionState::Pressed;
  if (hovered_ && finger_ < 0) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

UiColor Selectable::StateTint() const {
  switch (state()) {
    case SelectionState::Normal:
      return colors.normal;
    case SelectionState::Highlighted:
      return colors.highlighted;
    case SelectionState::Pressed:
      return colors.pressed;
    case SelectionState::Disabled:
      return colors.disabled;
  }
  return colors.normal;
}

void Selectable::RefreshTint() {
  Image* target = targetGraphic ? targetGraphic.Get() : GetComponent<Image>();
  if (target) target->SetTint(StateTint());
}

bool Selectable::OnPointerDown(const PointerEvent& e) {
  // Refusing here leaves the first finger's id and over_ untouched.
  if (finger_ >= 0) return false;  // one finger at a time
  finger_ = e.fingerId;
  over_ = e.inside;
  RefreshTint();
  return true;
}

void Selectable::OnPointerMove(const PointerEvent& e) {
  over_ = e.inside;
  RefreshTint();
}

// The press is cleared before OnClicked, so a click handler already sees the control released.
void Selectable::OnPointerUp(const PointerEvent& e) {
  finger_ = -1;
  over_ = false;
  RefreshTint();
  if (e.inside) OnClicked();
}

void Selectable::OnPointerCancel() {
  finger_ = -1;
  over_ = false;
  RefreshTint();
}

// Ends a press without a click. Hover goes too, unlike in OnPointerCancel, so nothing stale shows
// when the control comes back.
void Selectable::OnLiveChanged(bool live) {
  if (live) return;
  finger_ = -1;
  over_ = false;
  hovered_ = false;
}

// ---- ToggleGroup ----

std::vector<Toggle*> ToggleGroup::toggles() const {
  // References that no longer resolve are skipped, so callers get no null pointers.
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_)
    if (Toggle* p = t.Get()) out.push_back(p);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return t;
  return nullptr;
}

bool ToggleGroup::AnyOtherOn(const Toggle& self) const {
  for (Toggle* t : toggles())
    if (t != &self && t->isOn()) return true;
  return false;
}

void ToggleGroup::Register(Toggle& t) {
  for (const Ref<Toggle>& r : toggles_)
    if (r.Get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
  // Sweeps out dead references along with the toggle that leaves.
  std::erase_if(toggles_, [&t](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

// Runs on the copy that toggles() returns, so a listener that joins or leaves the group does not
// upset the loop.
void ToggleGroup::TurnOthersOff(const Toggle& self, bool notify) {
  for (Toggle* t : toggles())
    if (t != &self && t->isOn()) {
      t->isOn_ = false;
      t->RefreshGraphic();
      if (notify) t->onValueChanged.Invoke(false);
    }
}

// ---- Toggle ----

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group_.Get();
  // In a group that cannot be switched off, the toggle that is on stays on.
  if (!on && isOn_ && g && !g->allowSwitchOff && !g->AnyOtherOn(*this)) return;
  if (on == isOn_) return;
  // Stored before the others are turned off, so their listeners already find this toggle on. They
  // hear false before this toggle's own listeners hear true.
  isOn_ = on;
  RefreshGraphic();
  if (on && g) g->TurnOthersOff(*this, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGraphic(Image* graphic) {
  graphic_ = graphic;
  RefreshGraphic();
}

void Toggle::RefreshGraphic() {
  if (Image* g = graphic_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaving the old group comes first, so a toggle is never listed in two groups through this
  // call.
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_ = group;
  if (!group) return;
  group->Register(*this);
  if (isOn_) group->TurnOthersOff(*this, false);
}

void Toggle::OnRemove() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

// ---- Slider ----

Slider::Slider(SliderDef def)
    : trackColor(def.trackColor),
      fillColor(def.fillColor),
      handleColor(def.handleColor),
      min_(def.minValue),
      max_(std::max(def.minValue, def.maxValue)),
      wholeNumbers_(def.wholeNumbers) {
  // The range is ready by now, and a maximum below the minimum was raised to it (5..2 becomes
  // 5..5), because std::clamp needs ordered bounds. Nobody is notified of the starting value.
  Set(def.value, false);
}

void Slider::Set(float v, bool notify) {
  // NaN would pass through the clamp and differ from every stored value, itself included.
  if (std::isnan(v)) return;
  v = std::clamp(v, min_, max_);
  if (wholeNumbers_) {
    // Rounding can leave the range: in 0.4..2.6, 2.6 rounds to 3 and is brought back to 2. In
    // 0.4..0.6 there is no whole number, so 0.6 becomes 1.
    v = std::round(v);
    // The nearest whole number inside the range; a range with none keeps the rounded value.
    if (std::ceil(min_) <= std::floor(max_)) v = std::clamp(v, std::ceil(min_), std::floor(max_));
  }
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetRange(float minValue, float maxValue) {
  min_ = minValue;
  max_ = std::max(minValue, maxValue);
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range reads as 0 rather than dividing by zero.
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

void Slider::SetNormalizedValue(float t) {
  // Goes through SetValue, so whole numbers still snap: 0.6 of 0..4 is 2.4, stored as 2.
  SetValue(min_ + std::clamp(t, 0.f, 1.f) * (max_ - min_));
}

void Slider::FollowFinger(Vec2 screen) {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->ScreenRect();
  if (r.width <= 0) return;
  // With the left edge at 200 and a width of 400, a finger at 300 gives 0.25.
  SetNormalizedValue((screen.x - r.x) / r.width);
}

bool Slider::OnPointerDown(const PointerEvent& e) {
  // A second finger is turned away before it can move the value.
  if (!Selectable::OnPointerDown(e)) return false;
  FollowFinger(e.position);
  return true;
}

void Slider::OnPointerMove(const PointerEvent& e) {
  Selectable::OnPointerMove(e);
  FollowFinger(e.position);
}

void Slider::Draw(const UiDrawContext& ctx) {
  const UiRect& r = ctx.rect;
  const UiColor tint = StateTint();
  const float track = r.height * 0.3f;
  const float cy = r.y + r.height * 0.5f;
  // The handle's centre runs from edge to edge, so at either end half of it sticks out of the
  // rectangle.
  const float x = r.x + r.width * normalizedValue();
  ctx.painter.FillRoundedRect({r.x, cy - track / 2, r.width, track}, track / 2, trackColor * tint);
  if (x > r.x)
    ctx.painter.FillRoundedRect({r.x, cy - track / 2, x - r.x, track}, track / 2, fillColor * tint);
  ctx.painter.FillCircle({x, cy}, r.height * 0.4f, handleColor * tint);
}

// ---- PointerEvents ----

bool PointerEvents::IsInteractable() const {
  const Selectable* s = GetComponent<Selectable>();
  // A Selectable that is absent or not live does not block the press.
  return !s || !s->isLive() || s->interactable;
}

bool PointerEvents::OnPointerDown(const PointerEvent& e) {
  if (finger_ >= 0) return false;
  finger_ = e.fingerId;
  onPointerDown.Invoke();
  return true;
}

void PointerEvents::Release() {
  if (finger_ < 0) return;
  // Cleared before the event, so listeners see isPressed() false and a later release or cancel
  // does not fire again.
  finger_ = -1;
  onPointerUp.Invoke();
}

void PointerEvents::OnPointerUp(const PointerEvent&) {
  Release();
}
void PointerEvents::OnPointerCancel() {
  Release();
}

void PointerEvents::OnLiveChanged(bool live) {
  if (!live) finger_ = -1;
}

}  // namespace sky
