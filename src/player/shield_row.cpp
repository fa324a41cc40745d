/*
 * Decides at start whether the shields show, then checks the life count each frame while they are
 * hidden.
 */
#include "player/shield_row.h"

#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_lives.h"

namespace sky {

void ShieldRow::Start() {
  Show(scene().FindObjectOfType<ShieldThreat>(true) != nullptr);
}

void ShieldRow::Update() {
  if (shown_) return;
  if (const PlayerLives* l = lives.Get(); l && l->lives < l->maxLives) Show(true);
}

void ShieldRow::Show(bool on) {
  // Set before the null check, so shown_ changes even without a PlayerLives.
  shown_ = on;
  const PlayerLives* l = lives.Get();
  if (!l) return;
  for (const Ref<Image>& shield : l->shields)
    if (Image* image = shield.Get()) image->gameObject().SetActive(on);
}

}  // namespace sky
