#pragma once
// AdPanel: the level-select map's offer to open a locked level by watching an ad. A locked level
// button shows the panel's object and tells it the level; an ad watched to the end (a rewarded
// ad or a video) calls AfterAd, which opens the level ("Unlocked"+n = 1, picked up by the button
// within a frame) and hides the panel. The panel's watch button asks the screen's ad manager for
// the ad; a skipped or failed ad leaves the level locked and the panel open.

#include "engine/object.h"

namespace sky {

class Text;

class AdPanel : public Behaviour {
 public:
  Ref<Text> levelNumber;  // shows the level's number
  int levelToUnlock = 0;

  // Shows `lvIndex` in plain decimal and remembers it as the level to open.
  void SetLevelNumber(int lvIndex);
  // The reward of a finished ad: the level opens and the panel hides.
  void AfterAd();
  // The close button.
  void Close();
};

}  // namespace sky
