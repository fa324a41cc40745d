#pragma once
// A hint line in a level that names the control to use, for the input the player last used:
// "Tap the switch to change gravity" by touch, "Press Q to change gravity" on the keyboard,
// "Press Y to change gravity" on a gamepad. It follows a switch of input and a rebinding at once.

#include <string>

#include "engine/object.h"
#include "player/desktop_controls.h"

namespace sky {

class Scene;
class Text;

class ControlHint : public Behaviour {
 public:
  Ref<DesktopControls> desktop;
  Ref<Text> label;
  DesktopAction action = DesktopAction::Switch;
  std::string touchText;  // the whole line for touch
  std::string purpose;    // what the control does, after "Press <control> "

  void Start() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  void Refresh();
};

// A hint line above the character on the HUD `hud`, on a soft plate so it reads over any
// backdrop, naming the control of `action` for the input `desktop` saw last. Wide enough for the
// longest control name ("Press Right Shift to change gravity"). It starts hidden, under the HUD's
// menus: the zone or station that owns it shows it.
GameObject& AddControlHintPlate(Scene& scene, Transform* hud, DesktopControls* desktop,
                                const char* name, DesktopAction action, const char* touchText,
                                const char* purpose);

}  // namespace sky
