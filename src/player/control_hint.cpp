#include "player/control_hint.h"

#include "engine/ui/ui.h"

namespace sky {

void ControlHint::Refresh() {
  Text* t = label.Get();
  if (!t) return;
  const DesktopControls* d = desktop.Get();
  t->text =
      d ? ControlPrompt(d->lastInput(), d->bindings(), action, touchText, purpose) : touchText;
}

}  // namespace sky
