/*
 * Compares the panel's state with the last one seen, so controls are switched only when it opens
 * or closes; an unset panel counts as closed.
 */
#include "player/hold_character_while_open.h"

#include "engine/physics/physics.h"
#include "player/desktop_controls.h"
#include "player/player_movement.h"

namespace sky {

void HoldCharacterWhileOpen::Update() {
  const GameObject* p = panel.Get();
  const bool open = p && p->activeSelf();
  if (open == holding_) return;
  holding_ = open;
  if (PlayerMovement* d = driver.Get()) d->SetEnabled(!open);
  if (DesktopControls* k = desktop.Get()) k->SetEnabled(!open);
  // Only the sideways speed is cleared; a jump or fall goes on.
  if (Rigidbody2D* b = body.Get(); b && open) b->SetVelocity({0, b->velocity().y});
}

}  // namespace sky
