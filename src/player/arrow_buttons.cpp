#include "player/arrow_buttons.h"

#include "engine/ui/controls.h"

namespace sky {

void ArrowButton::Awake() {
  PointerEvents* events = GetComponent<PointerEvents>();
  if (!events) events = &gameObject().AddComponent<PointerEvents>();
  events->onPointerDown.AddListener([this] { flag_ = true; });
  events->onPointerUp.AddListener([this] { flag_ = false; });
}

}  // namespace sky
