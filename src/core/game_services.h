#pragma once
// The game-services account as the game sees it: sign-in, achievements, leaderboards. The game
// talks only to this interface; a platform binding (the local account, or an online service)
// implements it. Ids are the configured achievement and leaderboard ids, never literals in code.
//
// Callbacks arrive on the main thread, between frames or at once; a caller must not assume
// either. Every operation is accepted while nobody is signed in: reports are dropped, and
// callbacks say so.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sky {

class GameServices {
 public:
  virtual ~GameServices() = default;

  // Starts a sign-in; `done(true)` once a player is signed in, `done(false)` when it failed or
  // was cancelled.
  virtual void Authenticate(std::function<void(bool signedIn)> done) = 0;
  virtual bool IsSignedIn() const = 0;

  // Progress 100 unlocks. Ignored when already unlocked or when nobody is signed in.
  virtual void ReportProgress(std::string_view achievementId, double progress) = 0;
  // Adds `steps` (may be 0) to an incremental achievement.
  virtual void IncrementAchievement(std::string_view achievementId, int32_t steps,
                                    std::function<void(bool ok)> done) = 0;
  // Posts a score; the account keeps each player's best.
  virtual void ReportScore(int64_t score, std::string_view leaderboardId,
                           std::function<void(bool ok)> done) = 0;
  // Opens the client's own leaderboard view.
  virtual void ShowLeaderboardUI() = 0;
};

// The honest stand-in used until an account is bound: nobody is ever signed in, every report is
// dropped and every callback hears failure. It logs one line per refused request, so a missing
// binding shows up in the log instead of looking like a working account.
class NotSignedInGameServices final : public GameServices {
 public:
  void Authenticate(std::function<void(bool signedIn)> done) override;
  bool IsSignedIn() const override { return false; }
  void ReportProgress(std::string_view achievementId, double progress) override;
  void IncrementAchievement(std::string_view achievementId, int32_t steps,
                            std::function<void(bool ok)> done) override;
  void ReportScore(int64_t score, std::string_view leaderboardId,
                   std::function<void(bool ok)> done) override;
  void ShowLeaderboardUI() override;

  int refusedRequests() const { return refused_; }

 private:
  void Refuse(const std::string& what);
  int refused_ = 0;
};

// The process's stand-in, for components that were given no account.
GameServices& StandInGameServices();

}  // namespace sky
