#pragma once
// The control-scheme chooser: three toggles of which exactly one is on. The choice is stored in
// the preference store and set on the character's driver at once; the shown controls change when
// the pause menu next resumes play.

#include "engine/object.h"

namespace sky {

class PlayerMovement;
class Toggle;

class ControlsManager : public Behaviour {
 public:
  Ref<PlayerMovement> movementScript;
  // Set on a screen without a character (the settings screen): the choice is only stored, and
  // no driver is missed.
  bool storeOnly = false;
  Ref<Toggle> JoystickToggle;
  Ref<Toggle> SidesToggle;
  Ref<Toggle> ButtonsToggle;

  // Bound to the value change of the matching toggle (Awake binds them).
  void OnJoystickValueChanged();
  void OnSidesValueChanged();
  void OnButtonsValueChanged();

  void Awake() override;
  void Start() override;

 private:
  void SwitchToJoystick();
  void SwitchToSides();
  void SwitchToButtons();
  bool AnyToggleOn() const;
  void SetFlags(bool joystick, bool sides, bool buttons);
};

}  // namespace sky
