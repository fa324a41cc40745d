#pragma once
// ChickenAchievement: the hidden chicken ledge. Entering it stores "ChickenAchievement" = 1 and
// reports the chicken achievement.

#include "core/pref_keys.h"
#include "services/hidden_place.h"

namespace sky {

class ChickenAchievement : public HiddenPlace {
 protected:
  std::string_view FoundKey() const override { return prefkeys::kChickenAchievement.name; }
  const char* AchievementName() const override { return "AchievementChicken"; }
};

}  // namespace sky
