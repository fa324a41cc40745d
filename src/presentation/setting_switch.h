#pragma once
// The level clock's on/off switch on the pause menu's settings page. It shows the stored setting
// "TimerON" when the level starts and, when the player flips it, stores the new value and shows
// or hides the clock's group at once (even while paused). Nothing is stored until it is flipped.

#include "engine/object.h"
#include "engine/ui/canvas.h"

namespace sky {

class Scene;
class Text;
class Toggle;

class ClockToggle : public Behaviour {
 public:
  Ref<Toggle> toggle;
  Ref<GameObject> timerCanvas;  // the group holding the clock's labels
  Ref<Text> state;              // "On" / "Off" beside the switch; optional

  void Start() override;
  // Bound to the toggle's value change: stores the setting and shows or hides the clock.
  void Apply(bool on);

 private:
  void ShowState();
};

// A "Level clock" switch named "ClockToggle" at `rect` under `page`, driving `timerCanvas`.
ClockToggle& AddClockToggle(Scene& scene, Transform* page, RectDef rect, GameObject& timerCanvas);

}  // namespace sky
