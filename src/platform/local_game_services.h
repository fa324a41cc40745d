#pragma once
// The local game-services account: a player profile, achievements and leaderboards kept on this
// device, behind the same interface an online client would bind to.
//
// What the account offers comes from its catalogue (LocalCatalogue::FromConfig): every
// achievement and board the configuration lists in its "localAccount" section, by configuration
// name, with titles, kinds, targets and sort orders; the ids are the "ids" section's. A report
// for an id outside the catalogue is refused with a log line, as a real service refuses one.
//
// It keeps its records in a preference store of its own (gameservices.sqlite3 in the data folder,
// apart from the game's save), so it has the store's crash safety: a frame's changes go in one
// transaction, a damaged file is kept aside and reported, and a failed write is reported and
// retried. Records are 32-bit entries; 64-bit values (scores, times) take two.
//
// Every answer is queued and delivered by Pump, which the client object calls once a frame, so no
// callback ever runs inside the call that asked for it. Pump delivers what was queued before it
// began: an answer that asks again is answered on the next Pump.
//
// Sign-in: asked in MayAlwaysPrompt mode while nobody is signed in, the account raises its
// sign-in question (signInAsked()); the client shows it and passes the player's choice to
// AnswerSignIn. A player who signed in stays signed in across runs until SignOut.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_services.h"

namespace sky {

class GameConfig;
class PreferenceStore;

struct LocalAchievement {
  std::string id;
  std::string title;
  std::string description;
  int32_t target = 0;  // steps to unlock an incremental achievement; 0: unlocked at once
};

struct LocalBoard {
  std::string id;
  std::string title;
  ScoreFormat format = ScoreFormat::Number;
  bool lowerIsBetter = false;
};

// What the account knows, in the configuration's order.
struct LocalCatalogue {
  std::vector<LocalAchievement> achievements;
  std::vector<LocalBoard> boards;
  std::string playerName = "Player";

  // Reads the "localAccount" section: "order" lists configuration names in the order the views
  // show them, "playerName" names the player; for a configuration name N, "N.kind" is "unlock",
  // "incremental" (with "N.target", a whole number of at least 1), "timeBoard" (milliseconds,
  // lower first) or "countBoard" (higher first); "N.title" and "N.description" name it; the id is
  // Id(N). An entry that is broken or has no id is left out, with a line in `problems`.
  static LocalCatalogue FromConfig(const GameConfig& config, std::vector<std::string>* problems);
};

class LocalGameServices final : public GameServices {
 public:
  // Rows a board keeps: the player's most recent submissions (a view ranks the distinct scores
  // among them); the best is kept apart and never drops out.
  static constexpr int kKeptSubmissions = 100;
  static constexpr const char* kFileName = "gameservices.sqlite3";

  // `store` holds the records (an in-memory one for --memory-store). `nowMs` tells Unix time in
  // milliseconds; tests pass a clock of their own.
  LocalGameServices(LocalCatalogue catalogue, std::unique_ptr<PreferenceStore> store,
                    std::function<int64_t()> nowMs = {});
  ~LocalGameServices() override;

  void Authenticate(SignInMode mode, std::function<void(SignInStatus)> done) override;
  bool IsSignedIn() const override;
  std::optional<PlayerProfile> LocalPlayer() const override;
  void SignOut() override;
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
  bool ShowingUI() const override { return signInAsked_ || viewShown_; }

  // ---- For the client's own views and dialog (same thread, answered at once) ----
  // The sign-in question is waiting for the player.
  bool signInAsked() const { return signInAsked_; }
  // The player's answer: signs in (true) or leaves the player signed out (false). Every waiting
  // sign-in hears it at the next Pump.
  void AnswerSignIn(bool signIn);
  // A view the game asked for and the client has not opened yet: a board's id, or empty for the
  // achievements. Taking it clears it.
  struct ViewRequest {
    bool achievements = false;
    std::string leaderboardId;
  };
  std::optional<ViewRequest> TakeViewRequest() { return std::exchange(viewRequest_, std::nullopt); }
  void SetViewShown(bool shown) { viewShown_ = shown; }
  std::vector<AchievementState> Achievements() const;
  std::optional<LeaderboardState> Board(std::string_view leaderboardId) const;
  const LocalCatalogue& catalogue() const { return catalogue_; }

  // Delivers the queued answers.
  void Pump();
  // Saves what changed since the last save, in one transaction (the client does it at the end of
  // every frame, as the game's own save is).
  void Save();
  // Forgets the whole account (erasing all saved data): signed out, every achievement locked
  // again, every board empty. A waiting sign-in hears Canceled.
  void DeleteLocalData() override;

  PreferenceStore& store() { return *store_; }
  // Answers queued and not yet delivered.
  size_t pendingAnswers() const { return answers_.size(); }

 private:
  const LocalAchievement* FindAchievement(std::string_view id) const;
  const LocalBoard* FindBoard(std::string_view id) const;
  AchievementState StateOf(const LocalAchievement& achievement) const;
  void Unlock(const LocalAchievement& achievement);
  bool Better(const LocalBoard& board, int64_t a, int64_t b) const;
  void Answer(std::function<void()> answer);
  int64_t Get64(const std::string& key) const;
  void Set64(const std::string& key, int64_t value);

  LocalCatalogue catalogue_;
  std::unique_ptr<PreferenceStore> store_;
  std::function<int64_t()> nowMs_;
  std::deque<std::function<void()>> answers_;
  std::vector<std::function<void(SignInStatus)>> waitingSignIns_;
  bool signInAsked_ = false;
  bool viewShown_ = false;
  std::optional<ViewRequest> viewRequest_;
};

}  // namespace sky
