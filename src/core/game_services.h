#pragma once
// The game-services account as the game sees it: sign-in, the player's profile, achievements,
// leaderboards and the client's own views of them. The game talks only to this interface; a
// platform binding (the local account in platform/local_game_services.h, or an online service)
// implements it. Ids are the configured achievement and leaderboard ids, never literals in code.
//
// Answers (callbacks) arrive on the main thread. An online client answers later, never inside
// the call that asked, and so does the local account (between frames), so code written against it
// works unchanged on a network; only the stand-in below answers at once. Every operation is
// accepted while nobody is signed in: reports are dropped, and callbacks say so.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// How far a sign-in may involve the player.
enum class SignInMode {
  MayAlwaysPrompt,  // the client may show its sign-in dialog whenever it is asked
  NoPrompt,         // only a player the client already knows; never a dialog
};

enum class SignInStatus {
  Success,           // the only status that means signed in
  Canceled,          // the player declined the dialog
  UiSignInRequired,  // NoPrompt, and the player would have to be asked
  Failed,            // the client could not sign in (no binding, no service)
};

const char* SignInStatusName(SignInStatus status);

// The signed-in player as the account knows them.
struct PlayerProfile {
  std::string id;
  std::string displayName;
  int64_t createdAtMs = 0;  // when this player first signed in here, Unix milliseconds
};

// One achievement as the client's views show it.
struct AchievementState {
  std::string id;
  std::string title;
  std::string description;
  bool incremental = false;
  int32_t currentSteps = 0;  // incremental ones only
  int32_t totalSteps = 0;    // incremental ones only: the target
  bool unlocked = false;
  int64_t unlockedAtMs = 0;  // Unix milliseconds; 0 while locked
};

// One row of a leaderboard.
struct LeaderboardScore {
  int rank = 0;  // 1 is the best
  int64_t score = 0;
  int64_t postedAtMs = 0;  // when that score was first posted, Unix milliseconds
  std::string playerName;
};

enum class ScoreFormat { Milliseconds, Number };

struct LeaderboardState {
  std::string id;
  std::string title;
  ScoreFormat format = ScoreFormat::Number;
  bool lowerIsBetter = false;
  std::vector<LeaderboardScore> scores;  // best first
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  // Starts a sign-in; `done` hears exactly once how it went. Asked while a player is signed in,
  // it answers Success without a dialog.
  virtual void Authenticate(SignInMode mode, std::function<void(SignInStatus)> done) = 0;
  virtual bool IsSignedIn() const = 0;
  // The signed-in player; nothing while nobody is signed in.
  virtual std::optional<PlayerProfile> LocalPlayer() const = 0;
  virtual void SignOut() = 0;

  // Progress 100 unlocks. Ignored when already unlocked or when nobody is signed in.
  virtual void ReportProgress(std::string_view achievementId, double progress) = 0;
  // Adds `steps` (may be 0) to an incremental achievement.
  virtual void IncrementAchievement(std::string_view achievementId, int32_t steps,
                                    std::function<void(bool ok)> done) = 0;
  // Posts a score; each board keeps the player's best by its own sort order.
  virtual void ReportScore(int64_t score, std::string_view leaderboardId,
                           std::function<void(bool ok)> done) = 0;

  // What the views show, for a game that draws its own; `done(false, ...)` while signed out.
  virtual void LoadAchievements(
      std::function<void(bool ok, std::vector<AchievementState>)> done) = 0;
  virtual void LoadScores(std::string_view leaderboardId,
                          std::function<void(bool ok, LeaderboardState)> done) = 0;

  // Opens the client's own view of one board, or of every achievement.
  virtual void ShowLeaderboardUI(std::string_view leaderboardId) = 0;
  virtual void ShowAchievementsUI() = 0;
  // Whether one of the client's own views or its sign-in dialog is up.
  virtual bool ShowingUI() const = 0;

  // Forgets what this device keeps of the account (erasing all saved data): for the local
  // account that is the whole account; an online client signs out and drops its cache.
  virtual void DeleteLocalData() = 0;
};

// The honest stand-in used until an account is bound: nobody is ever signed in, every report is
// dropped and every callback hears failure. It logs one line per refused request, so a missing
// binding shows up in the log instead of looking like a working account.
class NotSignedInGameServices final : public GameServices {
 public:
  void Authenticate(SignInMode mode, std::function<void(SignInStatus)> done) override;
  bool IsSignedIn() const override { return false; }
  std::optional<PlayerProfile> LocalPlayer() const override { return std::nullopt; }
  void SignOut() override {}
  void ReportProgress(std::string_view achievementId, double progress) override;
  void IncrementAchievement(std::string_view achievementId, int32_t steps,
                            std::function<void(bool ok)> done) override;
  void ReportScore(int64_t score, std::string_view leaderboardId,
                   std::function<void(bool ok)> done) override;
  void LoadAchievements(std::function<void(bool ok, std::vector<AchievementState>)> done) override;
  void LoadScores(std::string_view leaderboardId,
                  std::function<void(bool ok, LeaderboardState)> done) override;
  void ShowLeaderboardUI(std::string_view leaderboardId) override;
  void ShowAchievementsUI() override;
  bool ShowingUI() const override { return false; }
  void DeleteLocalData() override {}

  int refusedRequests() const { return refused_; }

 private:
  void Refuse(const std::string& what);
  int refused_ = 0;
};

// The process's stand-in, for components that were given no account.
GameServices& StandInGameServices();

// The process's account: what InstallGameServices last installed, else the stand-in. The game
// installs the binding its configuration names at start-up; scene builders hand it to the
// components that report.
GameServices& TheGameServices();
// Takes the account for the rest of the process (or until the next install); null restores the
// stand-in. Returns the one it replaced.
std::unique_ptr<GameServices> InstallGameServices(std::unique_ptr<GameServices> services);

}  // namespace sky
