#pragma once
// YearsChecker: the age gate of a screen with ad buttons. Ads are shown only to players who have
// said that they are 13 or older; the answer is asked at the first press of any ad button and
// stored once in "Over13" (1 over 13, 2 under 13; anything else is unanswered). The settings
// screen can change it later.
//
// Two panels: the question (yes, no and back) and the explanation shown to players who answered
// no. The ad managers open them; the panels' buttons answer.

#include "engine/object.h"

namespace sky {

class YearsChecker : public Behaviour {
 public:
  static constexpr int kOver13 = 1;
  static constexpr int kUnder13 = 2;

  Ref<GameObject> AskO;        // the question panel
  Ref<GameObject> ErklärungO;  // the explanation panel

  void OpenAsk();
  void OpenErklärung();
  void CloseYears();

  // The question's buttons. Yes also requests the rewarded ad at once on a screen that has a
  // rewarded-ad button, so the player sees the ad they asked for.
  void Over13Yes();
  void Under13No();
  void GoBack();
};

}  // namespace sky
