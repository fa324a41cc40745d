#pragma once
// The on-screen touch controls (joysticks, arrow buttons) step aside while the player uses a
// keyboard or gamepad and come back at the first touch. They are only made invisible and
// untouchable (their widgets disabled), never hidden: the driver, the pause menu and the scheme
// chooser keep showing and hiding the objects as the scheme and mode ask, and the keys still
// steer through the joystick and the arrow flags exactly as before.
//
// The touch that brings them back has already gone past the UI by then, so it does not grab the
// joystick; the next one does.

#include <vector>

#include "engine/object.h"

namespace sky {

class DesktopControls;

class TouchControlsVisibility : public Behaviour {
 public:
  Ref<DesktopControls> desktop;
  std::vector<Ref<GameObject>> controls;  // roots whose widgets are shown or hidden together

  void LateUpdate() override;
  bool shown() const { return shown_; }

 private:
  void Show(bool on);
  bool shown_ = true;
};

}  // namespace sky
