#include "presentation/setting_switch.h"

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void ClockToggle::Start() {
  if (Toggle* t = toggle.Get())
    t->SetIsOnWithoutNotify(prefkeys::kTimerOn.Get(scene().prefs()) == 1);
  ShowState();
}

void ClockToggle::Apply(bool on) {
  prefkeys::kTimerOn.Set(scene().prefs(), on ? 1 : 0);
  if (GameObject* g = timerCanvas.Get()) g->SetActive(on);
  Log::Info(on ? "Timer Toggle is on" : "Timer Off");
  ShowState();
}

void ClockToggle::ShowState() {
  const Toggle* t = toggle.Get();
  if (Text* s = state.Get(); s && t) s->text = t->isOn() ? "On" : "Off";
}

ClockToggle& AddClockToggle(Scene& scene, Transform* page, RectDef rect, GameObject& timerCanvas) {
  GameObject& row = CreateUiObject(scene, "ClockToggle", page, rect);
  row.AddComponent<Image>(
      ImageDef{.color = UiPalette::kControl, .look = ImageLook::Rounded, .cornerRadius = 36});
  auto& toggle = row.AddComponent<Toggle>();
  GameObject& ring = CreateUiObject(scene, "On", &row.transform(), RectDef::Fill(-6));
  toggle.SetGraphic(&ring.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                       .look = ImageLook::Rounded,
                                                       .cornerRadius = 40,
                                                       .outlineWidth = 8,
                                                       .outlineColor = UiPalette::kAccent,
                                                       .raycastTarget = false}));
  CreateUiObject(scene, "Label", &row.transform(), RectDef::Fill(30))
      .AddComponent<Text>(
          TextDef{.text = "Level clock", .fontSize = 48, .alignment = TextAnchor::MiddleLeft});
  auto& clock = row.AddComponent<ClockToggle>();
  clock.toggle = toggle;
  toggle.onValueChanged.AddListener([&clock](bool on) { clock.Apply(on); });
  clock.timerCanvas = timerCanvas;
  clock.state = CreateUiObject(scene, "State", &row.transform(), RectDef::Fill(30))
                    .AddComponent<Text>(TextDef{.fontSize = 48,
                                                .color = UiPalette::kAccent,
                                                .alignment = TextAnchor::MiddleRight,
                                                .bold = true});
  return clock;
}

}  // namespace sky
