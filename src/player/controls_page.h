#pragma once
// The controls page of a level: the control-scheme chooser's three toggles and the keyboard and
// gamepad table. While it is open play stands still (time scale 0, taps are not jumps); closing it
// shows the on-screen controls of the chosen scheme, as resuming play from a pause does.

#include "engine/object.h"

namespace sky {

class PlayerMovement;

class ControlsPage : public Behaviour {
 public:
  Ref<GameObject> page;  // the panel, hidden while closed
  Ref<PlayerMovement> driver;

  void Open();
  void Close();
  void Toggle();
  bool isOpen() const;

  // F1 opens and closes it; Escape closes it.
  void Update() override;
};

}  // namespace sky
