#include "core/game_services.h"

#include <utility>

#include "engine/log.h"

namespace sky {

const char* SignInStatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success:
      return "success";
    case SignInStatus::Canceled:
      return "canceled";
    case SignInStatus::UiSignInRequired:
      return "sign-in required";
    case SignInStatus::Failed:
      return "failed";
  }
  // Reached only by a value outside the four enumerators, such as a cast integer.
  return "unknown";
}

// The stand-in answers at once: it has no frame to answer in, and no state a caller could find
// half-changed.
void NotSignedInGameServices::Refuse(const std::string& what) {
  ++refused_;
  Log::Info("Game services: not signed in, " + what + " dropped");
}

void NotSignedInGameServices::Authenticate(SignInMode, std::function<void(SignInStatus)> done) {
  Refuse("sign-in");
  // Calling an empty std::function throws, so a caller that wants no answer may pass none, here
  // and in the methods below.
  if (done) done(SignInStatus::Failed);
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

void NotSignedInGameServices::LoadAchievements(
    std::function<void(bool, std::vector<AchievementState>)> done) {
  Refuse("achievements list");
  if (done) done(false, {});
}

void NotSignedInGameServices::LoadScores(std::string_view leaderboardId,
                                         std::function<void(bool, LeaderboardState)> done) {
  Refuse("scores of " + std::string(leaderboardId));
  if (done) done(false, {});
}

void NotSignedInGameServices::ShowLeaderboardUI(std::string_view leaderboardId) {
  Refuse("leaderboard view of " + std::string(leaderboardId));
}

void NotSignedInGameServices::ShowAchievementsUI() {
  Refuse("achievements view");
}

GameServices& StandInGameServices() {
  static NotSignedInGameServices standIn;
  return standIn;
}

namespace {

// The slot is built on first use, so it works even during static initialisation, and is returned
// by reference so that an install can replace its content.
std::unique_ptr<GameServices>& Installed() {
  static std::unique_ptr<GameServices> installed;
  return installed;
}

}  // namespace

GameServices& TheGameServices() {
  const auto& installed = Installed();
  // The reference does not own the account: it dangles once a replaced account is destroyed.
  return installed ? *installed : StandInGameServices();
}

std::unique_ptr<GameServices> InstallGameServices(std::unique_ptr<GameServices> services) {
  // The old account is moved out, not destroyed here; a caller that ignores the result destroys it
  // at once.
  return std::exchange(Installed(), std::move(services));
}

}  // namespace sky
