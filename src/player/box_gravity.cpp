#include "player/box_gravity.h"

#include "engine/physics/physics.h"
#include "player/player_movement.h"

namespace sky {

void BoxGravity::Update() {
  Rigidbody2D* body = rb.Get();
  const PlayerMovement* driver = movementScript.Get();
  if (!body || !driver)
    return ReportMissingReference(*this, "BoxGravity", body ? "movementScript" : "rb");
  body->SetGravityScale(driver->MoonGravityOn ? 0.f : 1.f);
}

}  // namespace sky
