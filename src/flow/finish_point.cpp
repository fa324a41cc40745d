/*
 * Spins the finish, and once the player comes within kReach grows it and ends the level. Update
 * latches isScaling, so growth goes on even if the player moves away; isCompletingLevel lets the
 * ending start only once. The clock is saved at once, and FinishLevel hands over to the
 * GameManager after a delay.
 */
#include "flow/finish_point.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/display_time.h"
#include "flow/game_manager.h"

namespace sky {

void FinishPoint::Awake() {
  gameManagerScript = gameManagerObject ? gameManagerObject->GetComponent<GameManager>() : nullptr;
}

void FinishPoint::Update() {
  const float dt = scene().time().deltaTime();
  transform().Rotate(static_cast<float>(rotationSpeed) * dt);

  GameObject* character = player.Get();
  if (!character) {
    ReportMissingOnce(*this, "player", "FinishPoint on '" + gameObject().name + "' has no player");
    return;
  }
  // Only x and y count; a difference in depth does not keep the player from reaching the finish.
  const Vec2 offset = transform().position().xy() - character->transform().position().xy();
  if (offset.Length() < kReach) isScaling = true;
  if (!isScaling) return;

  Vec3 scale = transform().localScale();
  scale.x += static_cast<float>(scaleSpeed) * dt;
  scale.y += static_cast<float>(scaleSpeed) * dt;
  transform().SetLocalScale(scale);

  // The growth above runs every frame; what follows runs once, or SaveTime and the routine would
  // repeat each frame.
  if (isCompletingLevel) return;
  isCompletingLevel = true;
  if (Display_Time* clock = timeDisplayer.Get())
    clock->SaveTime();
  else
    ReportMissingOnce(*this, "timeDisplayer",
                      "FinishPoint on '" + gameObject().name + "' has no level clock");
  StartRoutine(FinishLevel());
}

Routine FinishPoint::FinishLevel() {
  // The pause menu is found by its PauseButtonControl side, like any component by kind.
  if (auto* pause = scene().FindObjectOfType<PauseButtonControl>()) pause->DeactivatePauseButton();
  co_await WaitSeconds(kCompleteDelay);
  if (GameManager* manager = gameManagerScript.Get())
    manager->CompleteLevel();
  else
    ReportMissingOnce(*this, "gameManagerScript",
                      "FinishPoint on '" + gameObject().name + "' has no game manager");
}

}  // namespace sky
