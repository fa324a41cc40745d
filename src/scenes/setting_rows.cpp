/*
 * Builds settings rows whose widget is tied to stored preferences by a helper component. A switch
 * row gets a StoredSwitch holding its toggle and key; a slider row gets a StoredSlider holding the
 * slider, the value text and three callbacks for reading, writing and formatting. The functions
 * here only lay out and connect the parts, and leave loading and saving to those components.
 */
#include "scenes/setting_rows.h"

#include "engine/scene.h"
#include "presentation/setting_switch.h"
#include "presentation/stored_setting.h"

namespace sky {

Toggle& AddStoredSwitch(Scene& scene, Transform* parent, const std::string& name,
                        const std::string& label, IntPrefKey key, RectDef rect, const char* onText,
                        const char* offText) {
  Toggle& toggle = AddSettingSwitch(scene, parent, name, label, rect);
  // The state texts are replaced only if the switch carries an OnOffLabel; without one the custom
  // words are ignored.
  if (auto* state = toggle.GetComponent<OnOffLabel>()) {
    state->onText = onText;
    state->offText = offText;
  }
  auto& stored = toggle.gameObject().AddComponent<StoredSwitch>();
  stored.toggle = toggle;
  stored.key = key;
  return toggle;
}

StoredSlider& AddStoredSlider(Scene& scene, Transform* parent, SliderRowDef def) {
  constexpr float kPad = 28;
  // Room for the handle, which overhangs the track's ends by its radius.
  constexpr float kHandleRoom = 50;
  const float valueWidth = def.valueWidth;
  // The row takes the name with "Row" added, and the plain name is kept for the slider object,
  // which is the one that receives focus.
  GameObject& row = CreateUiObject(scene, def.name + "Row", parent, def.rect);
  // The background takes no pointer input itself, so it doesn't compete with the slider lying on
  // it.
  row.AddComponent<Image>(ImageDef{.color = UiPalette::kControl,
                                   .look = ImageLook::Rounded,
                                   .cornerRadius = 36,
                                   .raycastTarget = false});
  Transform* r = &row.transform();
  CreateUiObject(scene, "Label", r, RectDef::Place({0, 0.5f}, {kPad, 0}, {def.labelWidth, 100}))
      .AddComponent<Text>(
          TextDef{.text = def.label, .fontSize = 40, .alignment = TextAnchor::MiddleLeft});
  // The slider spans the row's height: the whole row between label and value takes a finger.
  const float left = kPad + def.labelWidth + kHandleRoom, right = kPad + valueWidth + kHandleRoom;
  // Stretched over the row by its anchors, so a negative width delta cuts off both margins and the
  // slider grows with the row. The pivot is on the left edge, so the offset is simply the left
  // margin.
  GameObject& s = CreateUiObject(scene, def.name, r,
                                 RectDef{.anchorMin = {0, 0},
                                         .anchorMax = {1, 1},
                                         .pivot = {0, 0.5f},
                                         .sizeDelta = {-(left + right), 0},
                                         .anchoredPosition = {left, 0}});
  Slider& slider = s.AddComponent<Slider>(def.slider);
  Text& value =
      CreateUiObject(scene, "Value", r, RectDef::Place({1, 0.5f}, {-kPad, 0}, {valueWidth, 100}))
          .AddComponent<Text>(TextDef{.fontSize = 40,
                                      .color = UiPalette::kAccent,
                                      .alignment = TextAnchor::MiddleRight,
                                      .bold = true});
  // Sits on the row, not on the slider object, so look for it there. The callbacks are moved out
  // of def, which must not be used for them afterwards.
  auto& stored = row.AddComponent<StoredSlider>();
  stored.slider = slider;
  stored.valueText = value;
  stored.read = std::move(def.read);
  stored.write = std::move(def.write);
  stored.format = std::move(def.format);
  return stored;
}

}  // namespace sky
