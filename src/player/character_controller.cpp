/*
 * Moves the character on foot: FixedUpdate probes for ground and keeps the jump timer, and Move
 * eases the horizontal speed and then uses that timer to accept or refuse a jump. Facing is held
 * twice, as the sign of the x scale and as facingRight, and the two flip methods set both
 * together.
 */
#include "player/character_controller.h"

#include <string>

#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "player/grab_controller.h"

namespace sky {

void CharacterController::ReportMissing(const char* field) {
  ReportMissingOnce(*this, field,
                    "CharacterController on " + gameObject().name + ": " + field + " is not set");
}

bool CharacterController::Holding() const {
  return grabController && grabController->isGrabbing;
}

void CharacterController::FixedUpdate() {
  if (!GroundCheck) return ReportMissing("GroundCheck");
  const bool wasGrounded = isGrounded;
  isGrounded = false;
  const Vec2 probe = GroundCheck->transform().position().xy();
  for (Collider2D* c : scene().physics().OverlapCircleAll(probe, GroundedRadius, WhatIsGround)) {
    if (&c->gameObject() == &gameObject()) continue;
    isGrounded = true;
    // Once per collider on purpose: listeners hear a landing on a seam of two grounds twice.
    if (!wasGrounded) OnLandEvent.Invoke();
  }
  if (transform().localScale().x > 0) facingRight = true;
  if (isGrounded) {
    hangConter = coyoteTime;
  } else {
    // With the default 0.15 and steps of 0.02 s, seven steps off the ground leave 0.01, still
    // enough for a jump; the eighth goes below zero.
    hangConter -= scene().time().deltaTime();
  }
}

void CharacterController::Move(float move, bool jump) {
  if (!rb) return ReportMissing("rb");
  if (!grabController) return ReportMissing("grabController");
  const Vec2 current = rb->velocity();
  // A move of 0.5 aims for 5 units per second. The present y is its own target, so the easing does
  // not pull on a rise or fall.
  const Vec3 target{move * 10.f, current.y, 0};
  const Vec3 eased = SmoothDamp(Vec3{current, 0}, target, m_Velocity, MovementSmoothing,
                                scene().time().deltaTime());
  rb->SetVelocity(eased.xy());

  if (hangConter > 0 && jump) {
    // Just after takeoff the probe can still touch ground and refill the timer; the upward speed
    // then refuses a second jump.
    if (rb->velocity().y < 0.1f && !Holding()) {
      isGrounded = false;
      rb->SetVelocity({0, jumpVelocity});
      hangConter = 0;
    }
  }

  // A blocked turn leaves facingRight as it was, so each further step with the same move tries
  // again, and the turn happens once the wall is out of reach.
  if (move > 0 && !facingRight) {
    FlipToRight();
  } else if (move < 0 && facingRight) {
    FlipToLeft();
  }
}

bool CharacterController::WallAhead(float direction) const {
  const Vec2 at = transform().position().xy();
  const Physics2D& physics = scene().physics();
  for (float dy : {0.f, -kWallProbeSpread, kWallProbeSpread})
    if (physics.Raycast(at + Vec2{0, dy}, {direction, 0}, kWallProbeLength, WhatIsGround))
      return true;
  return false;
}

// With a box on the holder, turning toward a close wall would push the box into it, so the
// character keeps its back to the wall instead.
void CharacterController::FlipToRight() {
  const bool blocked = Holding() && WallAhead(1);
  transform().SetLocalScale({blocked ? -1.f : 1.f, 1, 1});
  facingRight = !blocked;
}

void CharacterController::FlipToLeft() {
  const bool blocked = Holding() && WallAhead(-1);
  transform().SetLocalScale({blocked ? 1.f : -1.f, 1, 1});
  facingRight = blocked;
}

}  // namespace sky
