/*
 * Shows a prompt for one action, worded for the input device used last. AddControlHintPlate builds
 * the plate with its label and leaves it hidden; Refresh composes the text from the input and
 * bindings at the moment of the call, so a later change shows only after another call.
 */
#include "player/control_hint.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/hud_widgets.h"

namespace sky {

void ControlHint::Refresh() {
  Text* t = label.Get();
  if (!t) return;
  const DesktopControls* d = desktop.Get();
  t->text =
      d ? ControlPrompt(d->lastInput(), d->bindings(), action, touchText, purpose) : touchText;
}

GameObject& AddControlHintPlate(Scene& scene, Transform* hud, DesktopControls* desktop,
                                const char* name, DesktopAction action, const char* touchText,
                                const char* purpose) {
  GameObject& hint = AddHudObject(scene, name, hud, {460, 590}, {1000, 80});
  hint.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel.WithAlpha(0.55f),
                                    .look = ImageLook::Rounded,
                                    .cornerRadius = 40,
                                    .raycastTarget = false});
  GameObject& label = CreateUiObject(scene, "Label", &hint.transform(), RectDef::Fill());
  auto& prompt = label.AddComponent<ControlHint>();
  prompt.label = label.AddComponent<Text>(TextDef{.fontSize = 44});
  // May be null, in which case Refresh falls back to the touch text.
  prompt.desktop = desktop;
  prompt.action = action;
  prompt.touchText = touchText;
  prompt.purpose = purpose;
  PlaceUnderMenus(hint);
  // Hiding the plate hides the label under it as well, so the caller needs to activate only the
  // returned object.
  hint.SetActive(false);
  return hint;
}

}  // namespace sky
