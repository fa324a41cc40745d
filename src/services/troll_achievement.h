#pragma once
// TrollAchievement_: the hidden troll path. Entering it stores "TrollAchievement" = 1 and reports
// the troll achievement.

#include "core/pref_keys.h"
#include "services/hidden_place.h"

namespace sky {

class TrollAchievement_ : public HiddenPlace {
 protected:
  std::string_view FoundKey() const override { return prefkeys::kTrollAchievement.name; }
  const char* AchievementName() const override { return "AchievementTroll"; }
};

}  // namespace sky
