/*
 * Gives each screen change a named entry that picks a build index and passes it to LoadLevel. That
 * starts a routine which triggers the overlay, waits, and switches the scene unless a load is
 * already pending. Quitting is the exception and goes straight to the scene.
 */
#include "flow/level_loader.h"

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace sky {

void LevelLoader::LoadNextLevel() {
  // The index is worked out at the call, before the wait: from scene 4 this asks for 5.
  LoadLevel(scene().buildIndex() + 1);
}
void LevelLoader::RetryThisLevel() {
  LoadLevel(scene().buildIndex());
}
void LevelLoader::LevelToLoad(int buildindex) {
  LoadLevel(buildindex);
}
void LevelLoader::DiedPlayLevelAgani() {
  LoadLevel(prefkeys::kLastLevel.Get(scene().prefs()));
}
void LevelLoader::LoadSceneSelevtLV() {
  LoadLevel(scenes::kLevelSelect);
}
void LevelLoader::LevelComplete() {
  LoadLevel(scenes::kLevelComplete);
}
void LevelLoader::LoadShop() {
  LoadLevel(scenes::kShop);
}
void LevelLoader::YouDied() {
  LoadLevel(scenes::kDeath);
}
void LevelLoader::LoadControlsLV() {
  LoadLevel(scenes::kCredits);
}
void LevelLoader::LoadCreditsLV() {
  LoadLevel(scenes::kCredits);
}
void LevelLoader::LoadMenu() {
  LoadLevel(scenes::kTitleMenu);
}
void LevelLoader::LoadLeaderboardsScene() {
  LoadLevel(scenes::kLeaderboards);
}
void LevelLoader::LoadSettingsScene() {
  LoadLevel(scenes::kSettings);
}
void LevelLoader::QuitGame() {
  scene().Quit();
}

void LevelLoader::LoadLevel(int levelIndex) {
  StartRoutine(LoadRoutine(levelIndex));
}

// The index is taken by value, so the routine still has its own copy after the wait.
Routine LevelLoader::LoadRoutine(int levelIndex) {
  if (Animator* overlay = transition.Get()) {
    overlay->SetTrigger("Start");
  } else {
    // An authoring fault; the scene still changes, just without the overlay.
    ReportMissingOnce(*this, "transition",
                      "LevelLoader on '" + gameObject().name + "' has no transition overlay");
  }
  // Reached with or without an overlay, so the delay is the same either way.
  co_await WaitSeconds(kTransitionWait);
  // Two routines may end in the same frame; the one that finished first keeps its target.
  if (!scene().loadPending()) scene().LoadScene(levelIndex);
}

}  // namespace sky
