#pragma once
// HoldCharacterWhileOpen: while `panel` is open the character holds still: its driver and the
// keyboard controls rest and its run stops (the panel itself covers the touch controls). When the
// panel closes they take over again.

#include "engine/object.h"

namespace sky {

class DesktopControls;
class PlayerMovement;
class Rigidbody2D;

class HoldCharacterWhileOpen : public Behaviour {
 public:
  Ref<GameObject> panel;
  Ref<PlayerMovement> driver;
  Ref<DesktopControls> desktop;
  Ref<Rigidbody2D> body;

  void Update() override;

 private:
  bool holding_ = false;
};

}  // namespace sky
