#pragma once
// AdPanel: the level-select map's offer to open a locked level by watching an ad. A locked level
// button shows the panel's object and tells it the level; an ad watched to the end calls AfterAd,
// which opens the level ("Unlocked"+n = 1, picked up by the button within a frame) and hides the
// panel.
//
// No ad service is bound yet: the watch button says so on the panel and opens nothing, so a
// level is never unlocked for an ad that did not play.

#include <string_view>

#include "engine/object.h"

namespace sky {

class Text;

class AdPanel : public Behaviour {
 public:
  Ref<Text> levelNumber;  // shows the level's number
  int levelToUnlock = 0;
  Ref<Text> message;  // a line under the buttons: why nothing happened, when nothing did

  static constexpr std::string_view kAdsUnavailable =
      "Ads are not available yet: the level stays locked.";

  // Shows `lvIndex` in plain decimal and remembers it as the level to open.
  void SetLevelNumber(int lvIndex);
  // The reward of a finished ad: the level opens and the panel hides.
  void AfterAd();
  // The watch button. Until an ad service is bound: explains on the panel, unlocks nothing.
  void WatchAd();
  // The close button.
  void Close();
};

}  // namespace sky
