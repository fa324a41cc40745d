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
//
// A level that has no map yet shows "coming soon" instead of its lock state and never offers an
// ad: a click opens its placeholder. The lock rule passes over such levels (LevelOpens), so the
// progression goes on to the next built level.

#include "engine/object.h"
#include "flow/level_progress.h"

namespace sky {

class AdPanel;
class LevelLoader;

class LvButton : public Behaviour {
 public:
  enum class Look { Locked, Ready, Done, ComingSoon };

  int myIndex = 1;            // the level number, 1 to 15
  Ref<GameObject> myLock;     // locked look; a text label on it or below shows the number
  Ref<GameObject> myWon;      // done look
  Ref<GameObject> myReady;    // ready look; a text label below shows the number
  Ref<GameObject> mySoon;     // coming-soon look; its first text label shows the number
  LevelIsBuilt levelIsBuilt;  // which levels have a map; empty: all of them
  Ref<AdPanel> AdPanelScript;
  Ref<LevelLoader> levelLoader;
  int levelReched = 0;      // authored; the map does not read it
  bool isUnlocked = false;  // the level may be entered
  bool isDone = false;      // the level has been completed

  Look look() const { return look_; }
  // No map yet: the button shows "coming soon" and leads to the placeholder.
  bool comingSoon() const { return levelIsBuilt && !levelIsBuilt(myIndex); }
  // A click leaves the map (a level or its placeholder) rather than offering the ad panel.
  bool leavesTheMap() const { return isUnlocked || comingSoon(); }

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
