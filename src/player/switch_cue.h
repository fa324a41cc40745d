#pragma once
// A short cue when the gravity-switch key or button is pressed with no station in reach: "No
// switch station here" shows for a moment instead of nothing happening, so a newcomer learns the
// key only works at a station.

#include <string_view>

#include "engine/object.h"

namespace sky {

class Scene;
class Text;

class SwitchCue : public Behaviour {
 public:
  static constexpr std::string_view kText = "No switch station here";
  static constexpr float kShowSeconds = 1.6f;

  Ref<GameObject> cue;  // the cue's panel, hidden while not shown
  Ref<Text> label;

  void Show();
  bool shown() const;
  void Start() override;
  void Update() override;

 private:
  float left_ = 0;  // seconds the cue still shows (real time: it also shows while paused)
};

// The cue on `hud` (a canvas object), low in the middle of the screen, under the menus.
SwitchCue& AddSwitchCue(Scene& scene, GameObject& hud);

}  // namespace sky
