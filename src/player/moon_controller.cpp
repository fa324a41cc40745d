#include "player/moon_controller.h"

#include <string>

#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "player/grab_controller.h"

namespace sky {

void MoonController::ReportMissing(const char* field) {
  ReportMissingOnce(*this, field,
                    "MoonController on " + gameObject().name + ": " + field + " is not set");
}

bool MoonController::Holding() const {
  return grabControllerScipt && grabControllerScipt->isGrabbing;
}

void MoonController::MoonMove(float horizontalMove, float verticalMove) {
  if (!rb) return ReportMissing("rb");
  if (!grabControllerScipt) return ReportMissing("grabControllerScipt");
  const Vec3 target{horizontalMove * 10.f, verticalMove * 10.f, 0};
  const Vec3 eased = SmoothDamp(Vec3{rb->velocity(), 0}, target, m_Velocity, MovementSmoothing,
                                scene().time().deltaTime());
  rb->SetVelocity(eased.xy());

  // Applied on every step with a request, even when already facing that way, so a wall that comes
  // close while flying turns the character's back (and its box) to it.
  if (horizontalMove > 0) FlipToRight();
  if (horizontalMove < 0) FlipToLeft();
}

// Two probes, centre and lower, one fewer than the ground motor's: an obstacle met only above the
// centre line does not block a turn in flight.
bool MoonController::WallAhead(float direction) const {
  const Vec2 at = transform().position().xy();
  const Physics2D& physics = scene().physics();
  for (float dy : {0.f, -kWallProbeDrop})
    if (physics.Raycast(at + Vec2{0, dy}, {direction, 0}, kWallProbeLength, WhatIsGround))
      return true;
  return false;
}

void MoonController::FlipToRight() {
  const bool blocked = Holding() && WallAhead(1);
  transform().SetLocalScale({blocked ? -1.f : 1.f, 1, 1});
}

void MoonController::FlipToLeft() {
  const bool blocked = Holding() && WallAhead(-1);
  transform().SetLocalScale({blocked ? 1.f : -1.f, 1, 1});
}

}  // namespace sky
