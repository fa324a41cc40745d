/*
 * Builds a switch row and keeps its state text in step with the toggle. OnOffLabel reads the
 * toggle afresh each time instead of tracking changes, so a change made without notifying
 * listeners is shown too, at the next LateUpdate.
 */
#include "presentation/setting_switch.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void OnOffLabel::LateUpdate() {
  const Toggle* t = toggle.Get();
  Text* s = state.Get();
  if (!t || !s) return;
  s->text = t->isOn() ? onText : offText;
}

Toggle& AddSettingSwitch(Scene& scene, Transform* page, const std::string& name,
                         const std::string& label, RectDef rect) {
  GameObject& row = CreateUiObject(scene, name, page, rect);
  row.AddComponent<Image>(
      ImageDef{.color = UiPalette::kControl, .look = ImageLook::Rounded, .cornerRadius = 36});
  auto& toggle = row.AddComponent<Toggle>();
  GameObject& ring = CreateUiObject(scene, "On", &row.transform(), RectDef::Fill(-6));
  // The clear fill leaves only the outline to be seen, and without raycasts the ring does not take
  // presses meant for the row.
  toggle.SetGraphic(&ring.AddComponent<Image>(ImageDef{.color = Color::Clear(),
                                                       .look = ImageLook::Rounded,
                                                       .cornerRadius = 40,
                                                       .outlineWidth = 8,
                                                       .outlineColor = UiPalette::kAccent,
                                                       .raycastTarget = false}));
  CreateUiObject(scene, "Label", &row.transform(), RectDef::Fill(30))
      .AddComponent<Text>(
          TextDef{.text = label, .fontSize = 44, .alignment = TextAnchor::MiddleLeft});
  auto& state = row.AddComponent<OnOffLabel>();
  state.toggle = toggle;
  // Shares its rectangle with the label; only the left and right alignment keeps the two texts
  // apart.
  state.state = CreateUiObject(scene, "State", &row.transform(), RectDef::Fill(30))
                    .AddComponent<Text>(TextDef{.fontSize = 44,
                                                .color = UiPalette::kAccent,
                                                .alignment = TextAnchor::MiddleRight,
                                                .bold = true});
  // Refreshes the text as soon as the toggle reports a change. The captured reference relies on
  // state living on the same row as the toggle.
  toggle.onValueChanged.AddListener([&state](bool) { state.LateUpdate(); });
  return toggle;
}

}  // namespace sky
