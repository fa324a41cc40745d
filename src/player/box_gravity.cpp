#include "player/box_gravity.h"

#include "engine/physics/physics.h"
#include "player/player_movement.h"

namespace sky {

bool BoxGravity::Apply() {
  Rigidbody2D* body = rb.Get();
  const PlayerMovement* driver = movementScript.Get();
  if (!body || !driver) return false;
  body->SetGravityScale(driver->MoonGravityOn ? 0.f : 1.f);
  return true;
}

// Quietly: a box wired after it was added wakes before its references are set, and Update reports
// what is still missing then.
void BoxGravity::Awake() {
  Apply();
}

void BoxGravity::Update() {
  if (!Apply()) ReportMissingReference(*this, "BoxGravity", rb ? "movementScript" : "rb");
}

}  // namespace sky
