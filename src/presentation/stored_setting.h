#pragma once
// Controls bound to one stored setting each, for the settings screens. A switch or a slider
// shows the stored value when it starts and again whenever the store changes under it (another
// page, a key such as F11, an erase), and stores the player's change at once. Neither keeps
// state of its own: the store is the setting.

#include <functional>
#include <string>

#include "core/pref_keys.h"
#include "engine/object.h"

namespace sky {

class PreferenceStore;
class Slider;
class Text;
class Toggle;

// An int flag: the switch on means 1.
class StoredSwitch : public Behaviour {
 public:
  Ref<Toggle> toggle;
  IntPrefKey key;

  void Awake() override;
  // Shown already right on the frame its page opens.
  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override;
};

// A slider whose value the store gives and takes through `read` and `write` (a percentage in
// steps, an index into a list, decibels), with its value shown by `format` in `valueText`.
class StoredSlider : public Behaviour {
 public:
  Ref<Slider> slider;
  Ref<Text> valueText;
  std::function<float(const PreferenceStore&)> read;
  std::function<void(PreferenceStore&, float)> write;
  std::function<std::string(float)> format;

  void Awake() override;
  void OnEnable() override { LateUpdate(); }
  void LateUpdate() override;

 private:
  void ShowValue();
};

}  // namespace sky
