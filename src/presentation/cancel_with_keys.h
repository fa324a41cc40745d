#pragma once
// Escape or the gamepad's east button press a screen's way back (Back, Keep it), the partner of
// PressWithKeys for the main button.

#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"

namespace sky {

class CancelWithKeys : public Behaviour {
 public:
  Ref<Button> button;  // null: the keys do nothing here
  void Update() override {
    const Input& in = scene().input();
    if (in.GetKeyDown(Key::Escape) || in.GetButtonDown(GamepadButton::East))
      if (Button* b = button.Get()) b->Click();
  }
};

}  // namespace sky
