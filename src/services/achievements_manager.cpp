#include "services/achievements_manager.h"

#include <algorithm>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr double kUnlocked = 100.0;
constexpr const char* kPostFailedLine = "Unaple to post highsore";
// The keys counted and summed run one past each end of the levels' numbers (0 and 15 included),
// as the game has always counted them; the extra keys are never written.
constexpr int kFirstCounted = 0;
constexpr int kLastCounted = 15;

void Unlock(GameServices& services, const char* name) {
  services.ReportProgress(TheGameConfig().Id(name), kUnlocked);
}

}  // namespace

int CountDoneLevels(const PreferenceStore& prefs) {
  int done = 0;
  for (int k = kFirstCounted; k <= kLastCounted; ++k)
    if (prefs.GetInt(prefkeys::kIsDone.Name(k)) == 1) ++done;
  return done;
}

void ReportStoredAchievements(PreferenceStore& prefs, GameServices& services) {
  if (prefkeys::kIsDone.IsSet(prefs, 1)) Unlock(services, "AchievementFirstLevel");
  const int done = CountDoneLevels(prefs);
  if (done >= 5) Unlock(services, "AchievementFiveLevels");
  if (done >= 10) Unlock(services, "AchievementTenLevels");
  if (done >= 15) Unlock(services, "AchievementFifteenLevels");
  // Both places found: only the troll is re-reported here (its zone reported the chicken).
  if (prefkeys::kTrollAchievement.IsSet(prefs))
    Unlock(services, "AchievementTroll");
  else if (prefkeys::kChickenAchievement.IsSet(prefs))
    Unlock(services, "AchievementChicken");
  if (!services.IsSignedIn()) return;
  const int total = prefkeys::kTotalCoins.Get(prefs);
  // Lifetime coins only grow; a total below the last upload (an edited save) sends nothing
  // rather than a negative count, and uploading starts again from the total.
  const int steps = std::max(0, total - prefkeys::kLastUploadedCoins.Get(prefs));
  for (const char* name : {"AchievementCoins1", "AchievementCoins2", "AchievementCoins3"})
    services.IncrementAchievement(TheGameConfig().Id(name), steps, [](bool) {});
  prefkeys::kLastUploadedCoins.Set(prefs, total);
  if (prefkeys::kAllSkinsBought.IsSet(prefs)) Unlock(services, "AchievementAllSkins");
}

void ReportLevelEndAchievements(PreferenceStore& prefs, GameServices& services,
                                const LevelEndReport& report) {
  if (report.buildIndex == scenes::LevelToBuildIndex(1) && report.firstCompletion)
    Unlock(services, "AchievementFirstLevel");
  const int done = CountDoneLevels(prefs);
  float allLevels = 0;
  // Each count is reported once at level end, at exactly that count.
  const auto once = [&](const IntPrefKey& marker, const char* name) {
    if (marker.Get(prefs) != 0) return;
    marker.Set(prefs, 1);
    Unlock(services, name);
  };
  if (done == 15) {
    once(prefkeys::kLv15AchievementUnlocked, "AchievementFifteenLevels");
    for (int k = kFirstCounted; k <= kLastCounted; ++k)
      allLevels += prefs.GetFloat(prefkeys::kHighscore.Name(k));
  } else if (done == 10) {
    once(prefkeys::kLv10AchievementUnlocked, "AchievementTenLevels");
  } else if (done == 5) {
    once(prefkeys::kLv5AchievementUnlocked, "AchievementFiveLevels");
  }
  if (done != 15) return;
  // A level finished only at a slowed game speed has no best time, and a sum without it would be
  // a record of fourteen levels: no all-levels time until every level has its own best.
  for (int level = 1; level <= 15; ++level)
    if (!(prefs.GetFloat(prefkeys::kHighscore.Name(level)) > 0)) return;
  const float stored = prefkeys::kAllCompleteTime.Get(prefs);
  if (!(allLevels < stored || stored == 0)) return;
  prefkeys::kAllCompleteTime.Set(prefs, allLevels);
  services.ReportScore(SecondsToScoreMillis(allLevels),
                       TheGameConfig().Id("LeaderboardAllLevelsAtLevelEnd"), [](bool ok) {
                         if (!ok) Log::Info(kPostFailedLine);
                       });
}

void AchievementsManager::Start() {
  SetAchievements();
}

void AchievementsManager::SetAchievements() {
  ReportStoredAchievements(scene().prefs(), gameServices ? *gameServices : StandInGameServices());
}

}  // namespace sky
