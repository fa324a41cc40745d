#include "flow/game_manager.h"

#include <algorithm>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "flow/level_loader.h"
#include "presentation/audio_manager.h"

namespace sky {

LevelLoader* GameManager::RequireLoader() {
  LevelLoader* loader = levelLoader.Get();
  if (!loader)
    ReportMissingOnce(*this, "levelLoader",
                      "GameManager on '" + gameObject().name + "' has no level loader");
  return loader;
}

void GameManager::CompleteLevel() {
  PreferenceStore& prefs = scene().prefs();
  const int b = scene().buildIndex();
  const int level = scenes::BuildIndexToLevel(b);
  const bool wasDone = prefkeys::kIsDone.IsSet(prefs, level);
  prefkeys::kLastLevel.Set(prefs, b);
  prefkeys::kIsDone.Set(prefs, level, 1);
  // The mark never goes down, and after level n it opens level n + 1 on the map (whose buttons
  // are enabled while the mark is at least their level).
  const int reached = prefkeys::kLevelReached.Get(prefs);
  prefkeys::kLevelReached.Set(prefs, std::max(reached, level + 1));
  prefs.SyncSoon();  // a completed level survives a power cut
  SetAchievements({.buildIndex = b, .firstCompletion = !wasDone});
  if (LevelLoader* loader = RequireLoader())
    loader->LoadLevel(b == scenes::kLastLevel ? scenes::kCredits : scenes::kLevelComplete);
}

void GameManager::SetAchievements(const LevelCompletion& completion) {
  if (levelEndAchievements) levelEndAchievements->SetAchievements(scene(), completion);
}

void GameManager::EndLevel() {
  if (gameHasEnded) return;
  gameHasEnded = true;
  Log::Info("Game Over");
  LevelFailed();
}

void GameManager::LevelFailed() {
  if (Audio_Manager* sound = scene().FindObjectOfType<Audio_Manager>()) sound->Play_("PlayerDeath");
  if (LevelLoader* loader = RequireLoader()) loader->LoadLevel(scenes::kDeath);
}

void GameManager::Restart() {
  scene().LoadScene(scene().buildIndex());
}

void GameManager::LoadNextLevel() {
  scene().LoadScene(scene().buildIndex() + 1);
}

void GameManager::Start() {
  uac = mainCamera ? mainCamera->GetComponent<Camera>() : nullptr;
  if (!uac) {
    ReportMissingOnce(*this, "mainCamera",
                      "GameManager on '" + gameObject().name + "' has no level camera");
    return;
  }
  // Only the two flag values decide at start; anything else keeps the camera as authored.
  const int stored = prefkeys::kPostProcessing.Get(scene().prefs());
  if (stored == 1 || stored == 0) {
    oldPostP = stored == 1;
    uac->settings.postProcessing = oldPostP;
  }
}

void GameManager::Update() {
  Camera* camera = uac.Get();
  if (!camera) return;
  postPOn = intToBool(prefkeys::kPostProcessing.Get(scene().prefs()));
  if (postPOn != oldPostP) {
    camera->settings.postProcessing = postPOn;
    oldPostP = postPOn;
  }
}

}  // namespace sky
