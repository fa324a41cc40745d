/*
 * Sends the locally stored results to the account's leaderboards. Start makes one pass over the
 * level times, the all-levels time and the coins, and pairs each with a board id by its position
 * in leaderboardIds. ConfiguredScoreBoards builds its list in that same order, so the two must
 * change together.
 */
#include "services/score_poster.h"

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "services/google_manager.h"

namespace sky {

std::vector<std::string> ConfiguredScoreBoards() {
  std::vector<std::string> ids;
  for (int level = 1; level <= 15; ++level)
    ids.push_back(TheGameConfig().Id("LeaderboardLevel" + std::to_string(level)));
  ids.push_back(TheGameConfig().Id("LeaderboardAllLevels"));
  ids.push_back(TheGameConfig().Id("LeaderboardCoins"));
  return ids;
}

void ScorePoster::Start() {
  PostAllScores();
}

void ScorePoster::PostAllScores() {
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  PreferenceStore& prefs = scene().prefs();
  // Outcomes are dropped; the next Start posts the stored values again.
  const auto ignore = [](bool) {};
  // The last two entries are the all-levels and the coins boards; a shorter list posts fewer
  // levels and never reads past its end.
  const int levels = static_cast<int>(leaderboardIds.size()) - 2;
  for (int i = 0; i < levels; ++i) {
    // Stored times count levels from 1, the list from 0: i = 0 reads level 1, and 17 ids give 15
    // levels.
    const float best = prefkeys::kHighscore.Get(prefs, i + 1);
    if (best != 0)
      services.ReportScore(SecondsToScoreMillis(best), leaderboardIds[static_cast<size_t>(i)],
                           ignore);
  }
  // The size is unsigned, so with fewer than two ids the subtraction below would wrap around.
  if (leaderboardIds.size() < 2) return;
  if (const float all = prefkeys::kAllCompleteTime.Get(prefs); all != 0)
    services.ReportScore(SecondsToScoreMillis(all), leaderboardIds[leaderboardIds.size() - 2],
                         ignore);
  // Unlike the times, a balance of 0 is posted too.
  services.ReportScore(prefkeys::kCoins.Get(prefs), leaderboardIds.back(), ignore);
}

void ScorePoster::SignInToGooglePlayServices() {
  GameServices& services = gameServices ? *gameServices : StandInGameServices();
  services.Authenticate(SignInMode::MayAlwaysPrompt, [](SignInStatus status) {
    if (status == SignInStatus::Success) Log::Info(GoogleManager_::kSignedInLine);
  });
}

}  // namespace sky
