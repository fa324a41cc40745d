#include "core/game_services.h"

#include "engine/log.h"

namespace sky {

void NotSignedInGameServices::Refuse(const std::string& what) {
  ++refused_;
  Log::Info("Game services: not signed in, " + what + " dropped");
}

void NotSignedInGameServices::Authenticate(std::function<void(bool)> done) {
  Refuse("sign-in");
  if (done) done(false);
}

void NotSignedInGameServices::ReportProgress(std::string_view achievementId, double) {
  Refuse("progress of " + std::string(achievementId));
}

void NotSignedInGameServices::IncrementAchievement(std::string_view achievementId, int32_t steps,
                                                   std::function<void(bool)> done) {
  Refuse(std::to_string(steps) + " steps of " + std::string(achievementId));
  if (done) done(false);
}

void NotSignedInGameServices::ReportScore(int64_t score, std::string_view leaderboardId,
                                          std::function<void(bool)> done) {
  Refuse("score " + std::to_string(score) + " for " + std::string(leaderboardId));
  if (done) done(false);
}

void NotSignedInGameServices::ShowLeaderboardUI() {
  Refuse("leaderboard view");
}

GameServices& StandInGameServices() {
  static NotSignedInGameServices standIn;
  return standIn;
}

}  // namespace sky
