#pragma once
// Return, Space or the gamepad's south button press a screen's main button, so every screen
// works without a mouse.

#include "engine/input/input.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/controls.h"

namespace sky {

class PressWithKeys : public Behaviour {
 public:
  Ref<Button> button;
  void Update() override {
    const Input& in = scene().input();
    if (in.GetKeyDown(Key::Return) || in.GetKeyDown(Key::Space) ||
        in.GetButtonDown(GamepadButton::South))
      if (Button* b = button.Get()) b->Click();
  }
};

}  // namespace sky
