#pragma once
// LvButton: one level's button on the level-select map. Before its first frame it shows the
// level as locked, ready or done from the saved keys:
//   done   when "isDone"+n is 1;
//   ready  when "Unlocked"+n is 1, or the level before it is done, and always for level 1;
//   locked otherwise.
// Showing a level ready stores "Unlocked"+n = 1, so it stays open on later visits. While the map
// is open a locked level turns ready within a frame once "Unlocked"+n is stored (the ad panel's
// reward). A click opens a ready or done level (build index n + 1) and offers the ad panel for a
// locked one. The lock states do not depend on "levelReached".

#include "engine/object.h"

namespace sky {

class AdPanel;
class LevelLoader;

class LvButton : public Behaviour {
 public:
  enum class Look { Locked, Ready, Done };

  int myIndex = 1;          // the level number, 1 to 15
  Ref<GameObject> myLock;   // locked look; a text label on it or below shows the number
  Ref<GameObject> myWon;    // done look
  Ref<GameObject> myReady;  // ready look; a text label below shows the number
  Ref<AdPanel> AdPanelScript;
  Ref<LevelLoader> levelLoader;
  int levelReched = 0;      // authored; the map does not read it
  bool isUnlocked = false;  // the level may be entered
  bool isDone = false;      // the level has been completed

  Look look() const { return look_; }

  void Start() override;
  void Update() override;

  // Bound to the level button.
  void OnLevelButtonClicked();
  // Erases every saved entry.
  void DeleteProgress();

 private:
  void EnterLocked();
  void EnterReady();
  void EnterDone();
  void ShowLook(Look look);
  Look look_ = Look::Locked;
};

}  // namespace sky
