/*
 * Repaints an arrow's outline every frame from the flag its kind shares; with no arrow set it
 * shows as unpressed.
 */
#include "player/arrow_press_look.h"

#include "engine/ui/ui.h"
#include "player/arrow_buttons.h"

namespace sky {

void ArrowPressLook::LateUpdate() {
  Image* i = image.Get();
  if (!i) return;
  const bool pressed = arrow && arrow->flagOn();
  i->outlineColor = (pressed ? UiPalette::kAccent : UiPalette::kPanelRim).WithAlpha(opacity);
  i->outlineWidth = pressed ? 9.f : 5.f;
}

}  // namespace sky
