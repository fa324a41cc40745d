#include "player/arrow_buttons.h"

#include "engine/ui/controls.h"

namespace sky {

void ArrowButton::Awake() {
  PointerEvents* events = GetComponent<PointerEvents>();
  if (!events) events = &gameObject().AddComponent<PointerEvents>();
  events->onPointerDown.AddListener([this] { SetPressed(true); });
  events->onPointerUp.AddListener([this] { SetPressed(false); });
}

void ArrowButton::SetPressed(bool pressed) {
  pressing_ = pressed;
  flag_ = pressed;
}

void ArrowButton::OnDisable() {
  // Only the control that holds the press ends it: the same kind in the other group keeps it.
  if (pressing_) SetPressed(false);
}

}  // namespace sky
