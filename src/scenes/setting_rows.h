#pragma once
// The rows of the settings screens, each bound to one stored setting: a switch row, and a slider
// row (its label, the slider and the value it stands at). Each row is at least 120 reference
// pixels tall, a finger's width, and works by keys and gamepad through the page's focus.

#include <functional>
#include <string>

#include "core/pref_keys.h"
#include "engine/ui/ui.h"

namespace sky {

class PreferenceStore;
class Scene;
class StoredSlider;

// A switch row named `name` storing `key` (1 on). `onText` and `offText` name its two states.
Toggle& AddStoredSwitch(Scene& scene, Transform* parent, const std::string& name,
                        const std::string& label, IntPrefKey key, RectDef rect,
                        const char* onText = "On", const char* offText = "Off");

struct SliderRowDef {
  std::string name;   // the slider's object (the focus names it)
  std::string label;  // on the left
  RectDef rect;       // the whole row
  SliderDef slider;
  std::function<float(const PreferenceStore&)> read;
  std::function<void(PreferenceStore&, float)> write;
  std::function<std::string(float)> format;
  float valueWidth = 150;  // the value's text on the right
  float labelWidth = 300;  // the label on the left
};

StoredSlider& AddStoredSlider(Scene& scene, Transform* parent, SliderRowDef def);

}  // namespace sky
