#pragma once
// The achievements the game reports, recomputed from the saved progress and re-sent freely: the
// account treats the unlock of an unlocked achievement as a no-op. Only the lifetime coins go as
// increments, counted from "LastUploadedCoins", so coins earned while nobody was signed in are
// sent at the next run with a signed-in player.
//
// AchievementsManager re-reports everything the stored progress justifies, once before its
// first frame and after every coin payout of the screen it is on. ReportLevelEndAchievements is
// the level end's own step: the level counts at exactly 5, 10 and 15 (each once) and the
// all-levels time. The ids are the configured ones (core/game_config.h).

#include "engine/object.h"
#include "services/ad_reward_targets.h"

namespace sky {

class GameServices;
class PreferenceStore;

// The shop's ad payout finds it as the scene's coin-achievements check.
class AchievementsManager : public Behaviour, public CoinAchievementsCheck {
 public:
  // The account reported to; null means the stand-in nobody is signed in to.
  GameServices* gameServices = nullptr;

  void SetAchievements() override;
  void Start() override;
};

// Re-reports what `prefs` justifies, in the manager's order (see SetAchievements).
void ReportStoredAchievements(PreferenceStore& prefs, GameServices& services);

struct LevelEndReport {
  int buildIndex = 0;            // the completed level's scene, 2 to 16
  bool firstCompletion = false;  // it was not done before this completion
};

// The level end's step: runs after the level's progress keys are stored.
void ReportLevelEndAchievements(PreferenceStore& prefs, GameServices& services,
                                const LevelEndReport& report);

// How many of "isDone0" ... "isDone15" are exactly 1.
int CountDoneLevels(const PreferenceStore& prefs);

}  // namespace sky
