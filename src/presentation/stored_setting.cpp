#include "presentation/stored_setting.h"

#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {

void StoredSwitch::Awake() {
  if (Toggle* t = toggle.Get())
    t->onValueChanged.AddListener([this](bool on) { key.Set(scene().prefs(), BoolToInt(on)); });
}

void StoredSwitch::LateUpdate() {
  Toggle* t = toggle.Get();
  if (!t) return;
  const bool stored = key.IsSet(scene().prefs());
  // Quietly: the toggle's listeners hear only the player's own changes.
  if (t->isOn() != stored) t->SetIsOnWithoutNotify(stored);
}

void StoredSlider::Awake() {
  if (Slider* s = slider.Get())
    s->onValueChanged.AddListener([this](float v) {
      if (write) write(scene().prefs(), v);
      ShowValue();
    });
}

void StoredSlider::LateUpdate() {
  Slider* s = slider.Get();
  if (!s || !read) return;
  // A finger on the handle has the last word until it lets go.
  if (!s->isHeld()) {
    const float stored = read(scene().prefs());
    if (s->value() != stored) s->SetValueWithoutNotify(stored);
  }
  ShowValue();
}

void StoredSlider::ShowValue() {
  const Slider* s = slider.Get();
  Text* t = valueText.Get();
  if (s && t && format) t->text = format(s->value());
}

}  // namespace sky
