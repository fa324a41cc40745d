#pragma once
// The character's moon-mode motor: weightless flight steered on both axes, eased toward the
// request, turning toward the horizontal request unless a held box would swing into a wall. The
// driver calls MoonMove once per moon-mode physics step.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class GrabController;

class MoonController : public Behaviour {
 public:
  static constexpr float kWallProbeLength = 1;
  static constexpr float kWallProbeDrop = 0.2f;  // the second probe runs this much lower

  Ref<Rigidbody2D> rb;
  Ref<GrabController> grabControllerScipt;
  LayerMask WhatIsGround;
  Vec3 m_Velocity{};                // easing state, carried between steps
  float MovementSmoothing = 0.05f;  // seconds

  // One physics step of flight: the target velocity is (horizontalMove, verticalMove) × 10 units
  // per second, each axis on its own (a diagonal is not normalised).
  void MoonMove(float horizontalMove, float verticalMove);

 private:
  bool Holding() const;
  bool WallAhead(float direction) const;
  void FlipToRight();
  void FlipToLeft();
  void ReportMissing(const char* field);
};

}  // namespace sky
