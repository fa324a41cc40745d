#pragma once
// Loose boxes fall in earth mode and float where they are in moon mode.

#include "engine/object.h"

namespace sky {

class PlayerMovement;
class Rigidbody2D;

class BoxGravity : public Behaviour {
 public:
  Ref<Rigidbody2D> rb;
  Ref<PlayerMovement> movementScript;

  void Update() override;
};

}  // namespace sky
