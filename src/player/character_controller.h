#pragma once
// The character's earth-mode motor: ground probe with a coyote-time grace period, eased running,
// jumps, and turning that will not swing a held box into a wall. The driver calls Move once per
// earth-mode physics step; the ground probe itself runs every physics step in both modes.

#include <functional>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics/physics.h"

namespace sky {

class GrabController;

// An event without arguments; listeners run in the order they were added.
class LandEvent {
 public:
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke() const {
    const std::vector<std::function<void()>> copy = listeners_;  // a listener may add another
    for (const auto& fn : copy)
      if (fn) fn();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

class CharacterController : public Behaviour {
 public:
  static constexpr float jumpVelocity = 14;  // units per second, straight up
  static constexpr float GroundedRadius = 0.2f;
  static constexpr float kWallProbeLength = 1;  // how far a held box needs room to swing
  static constexpr float kWallProbeSpread = 0.2f;

  Ref<Rigidbody2D> rb;
  Ref<GrabController> grabController;
  float MovementSmoothing = 0.05f;  // seconds
  Vec3 m_Velocity{};                // easing state, carried between steps
  bool facingRight = true;
  bool isGrounded = false;
  LayerMask WhatIsGround;
  Ref<GameObject> GroundCheck;  // centre of the ground probe
  float coyoteTime = 0.15f;     // seconds a jump is still accepted after leaving ground
  float hangConter = 0;         // remaining coyote time
  LandEvent OnLandEvent;

  // One physics step of movement: `move` is this step's horizontal request (positive toward +x;
  // the target speed is move × 10 units per second), `jump` a jump request.
  void Move(float move, bool jump);

  void FixedUpdate() override;

 private:
  bool Holding() const;
  bool WallAhead(float direction) const;
  void FlipToRight();
  void FlipToLeft();
  void ReportMissing(const char* field);
};

}  // namespace sky
