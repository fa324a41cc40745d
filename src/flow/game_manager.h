#pragma once
// GameManager: the end of a level. Completion records the progress keys, runs the level-end
// achievement step and leaves for the level-complete screen (the credits after the last level);
// failure plays the death sound once and leaves for the death screen. It also keeps the level
// camera's post-processing in step with the stored setting, so a change made in the pause menu's
// settings shows on the next frame.

#include "engine/object.h"
#include "player/level_failure.h"

namespace sky {

class Camera;
class LevelLoader;

// What the level-end achievement step is told about a completion. The progress keys ("LastLevel",
// "isDone"+n, "levelReached") are already stored when it runs.
struct LevelCompletion {
  int buildIndex = 0;            // 2 to 16
  bool firstCompletion = false;  // the level was not done before this completion
};

// The seam for the level-end achievement step (level-count achievements and the all-levels
// time); the achievements subsystem implements it and the level rig binds it.
class LevelEndAchievements {
 public:
  virtual ~LevelEndAchievements() = default;
  virtual void SetAchievements(Scene& scene, const LevelCompletion& completion) = 0;
};

class GameManager : public LevelFailure {
 public:
  bool gameHasEnded = false;
  Ref<GameObject> completeLevelUI;  // authored; the flow does not read it
  Ref<GameObject> faileLevelUI;     // authored; the flow does not read it
  Ref<LevelLoader> levelLoader;
  Ref<GameObject> mainCamera;
  Ref<Camera> uac;  // the camera on mainCamera, fetched before the first frame
  bool postPOn = false;
  bool oldPostP = false;
  // Not owned; null leaves the achievement step out (no account subsystem bound).
  LevelEndAchievements* levelEndAchievements = nullptr;

  static constexpr float kFallLimit = -50.f;  // below this y the driver reports failure

  // Records success and starts the transition out. Called by the finish point.
  void CompleteLevel();
  // Reports failure; the driver calls it every frame while the character is lost, and only the
  // first call counts.
  void EndLevel() override;
  // Direct switches without the transition.
  void Restart();
  void LoadNextLevel();

  void Start() override;
  void Update() override;

 private:
  void LevelFailed();
  void SetAchievements(const LevelCompletion& completion);
  static bool intToBool(int val) { return val != 0; }
  LevelLoader* RequireLoader();
};

}  // namespace sky
