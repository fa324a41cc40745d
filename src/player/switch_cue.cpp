/*
 * Show fills a countdown and reveals the panel; Update runs the countdown down in unscaled time
 * and hides the panel when it ends. AddSwitchCue puts the component on the HUD object, not on the
 * panel, so hiding the panel leaves the object that carries the countdown active.
 */
#include "player/switch_cue.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/hud_widgets.h"

namespace sky {

void SwitchCue::Start() {
  // A Show that came before Start has already set left_, and hiding the panel here would swallow
  // that cue.
  if (left_ <= 0)
    if (GameObject* c = cue.Get()) c->SetActive(false);
}

void SwitchCue::Show() {
  // A repeated press starts the full time again instead of adding to it.
  left_ = kShowSeconds;
  if (Text* t = label.Get()) t->text = std::string(kText);
  if (GameObject* c = cue.Get()) c->SetActive(true);
  Log::Debug(std::string(kText));
}

bool SwitchCue::shown() const {
  const GameObject* c = cue.Get();
  return c && c->activeSelf();
}

void SwitchCue::Update() {
  // Leaving early at zero means the panel is hidden once, on the frame where the countdown runs
  // out.
  if (left_ <= 0) return;
  left_ -= scene().time().unscaledDeltaTime();
  if (left_ > 0) return;
  if (GameObject* c = cue.Get()) c->SetActive(false);
}

SwitchCue& AddSwitchCue(Scene& scene, GameObject& hud) {
  GameObject& panel = CreateUiObject(scene, "SwitchCue", &hud.transform(),
                                     RectDef::Place({0.5f, 0}, {0, 230}, {820, 110}));
  panel.AddComponent<Image>(ImageDef{.color = UiPalette::kPanel,
                                     .look = ImageLook::Rounded,
                                     .cornerRadius = 40,
                                     .outlineWidth = 4,
                                     .outlineColor = UiPalette::kAccent,
                                     .raycastTarget = false});
  auto& cue = hud.AddComponent<SwitchCue>();
  cue.cue = panel;
  cue.label = CreateUiObject(scene, "Label", &panel.transform(), RectDef::Fill())
                  .AddComponent<Text>(
                      TextDef{.text = std::string(SwitchCue::kText), .fontSize = 50, .bold = true});
  PlaceUnderMenus(panel);
  panel.SetActive(false);
  return cue;
}

}  // namespace sky
