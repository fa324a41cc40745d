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

  // Also when the box wakes: a level's first physics step comes before its first frame's update,
  // and a box in a level that starts in moon mode must not take that step with earth gravity (it
  // would sink for good, keeping the speed of that one step).
  void Awake() override;
  void Update() override;

 private:
  // The gravity scale for the driver's mode; false when a reference is missing.
  bool Apply();
};

}  // namespace sky
