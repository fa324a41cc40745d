/*
 * Stores the find before reporting it, and does both on every entry by the player; repeats just
 * write the same 1 and report 100 again.
 */
#include "services/hidden_place.h"

#include "core/game_config.h"
#include "core/game_services.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {

void HiddenPlace::OnTriggerEnter(Collider2D& other) {
  if (!other.CompareTag("Player")) return;
  scene().prefs().SetInt(FoundKey(), 1);
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  services.ReportProgress(TheGameConfig().Id(AchievementName()), 100.0);
}

}  // namespace sky
