#pragma once
// LevelLoader: every screen change with the transition. It fires "Start" on the full-screen
// overlay, waits one second of game time and then replaces the scene by build index (single
// mode; objects marked to survive stay). The wait follows the time scale, so a caller that may
// run while paused sets the time scale back to 1 first.
//
// Each call starts its own routine and nothing guards a second call: the first routine to finish
// switches the scene, and the switch ends the others with their scene. Build indices are not
// checked here; the scene list refuses unknown ones with a log line.

#include "engine/object.h"

namespace sky {

class Animator;

class LevelLoader : public Behaviour {
 public:
  // The transition overlay; its set must have the trigger "Start".
  Ref<Animator> transition;
  // Kept for the scenes that author it: the routine always waits exactly one second.
  float transitionTime = 1;

  static constexpr float kTransitionWait = 1.f;

  void LoadNextLevel();   // active build index + 1
  void RetryThisLevel();  // the active build index
  void LevelToLoad(int buildindex);
  void DiedPlayLevelAgani();     // the stored "LastLevel" (0 when none is stored)
  void LoadSceneSelevtLV();      // 1
  void LevelComplete();          // 17
  void LoadShop();               // 18
  void YouDied();                // 19
  void LoadControlsLV();         // 20: the controls entry shares the credits screen
  void LoadCreditsLV();          // 20
  void LoadMenu();               // 21
  void LoadLeaderboardsScene();  // 22
  void LoadSettingsScene();      // 23
  void QuitGame();               // asks the platform to end the application

  // The transition itself, for the components that load computed indices (the game manager,
  // the start-up menu). Returns at once.
  void LoadLevel(int levelIndex);

 private:
  Routine LoadRoutine(int levelIndex);
};

}  // namespace sky
