/*
 * Keeps an account in memory and answers callbacks inside the call that passed them, except for
 * sign-ins being held. The signedIn flag decides immediate sign-in answers, the player profile,
 * load results and whether views are recorded, while progress, increments and scores are recorded
 * even when signed out. A test sets the flags, runs the code using the account, then reads the
 * vectors.
 */
#pragma once
// An account for tests: signed in or not as the test says, recording every report. Sign-ins are
// held until the test answers them (AnswerSignIns), or answered at once with `answerAtOnce`.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_services.h"

namespace sky::testing {

class FakeGameServices final : public GameServices {
 public:
  bool signedIn = true;
  // Answers ReportScore alone and is independent of signedIn, so a score can succeed while signed
  // out.
  bool postSucceeds = true;
  bool answerAtOnce = true;
  std::vector<std::pair<std::string, double>> progress;     // unlocks and progress
  std::vector<std::pair<std::string, int32_t>> increments;  // in order
  std::vector<std::pair<int64_t, std::string>> scores;      // score, board
  std::vector<std::string> views;                           // board ids, "achievements"
  std::vector<std::function<void(SignInStatus)>> heldSignIns;
  int erased = 0;

  // Any status but Success leaves signedIn as it was, which is true by default.
  void AnswerSignIns(SignInStatus status) {
    if (status == SignInStatus::Success) signedIn = true;
    // The list is emptied before the callbacks run, so one that signs in again is held for the
    // next call without disturbing this loop.
    for (auto& done : std::exchange(heldSignIns, {})) done(status);
  }

  void Authenticate(SignInMode, std::function<void(SignInStatus)> done) override {
    if (answerAtOnce)
      done(signedIn ? SignInStatus::Success : SignInStatus::Canceled);
    else
      heldSignIns.push_back(std::move(done));
  }
  bool IsSignedIn() const override { return signedIn; }
  std::optional<PlayerProfile> LocalPlayer() const override {
    if (!signedIn) return std::nullopt;
    return PlayerProfile{.id = "test", .displayName = "Tester"};
  }
  void SignOut() override { signedIn = false; }
  void ReportProgress(std::string_view id, double p) override { progress.emplace_back(id, p); }
  void IncrementAchievement(std::string_view id, int32_t steps,
                            std::function<void(bool)> done) override {
    // Recorded before the answer, so the count includes increments answered with false.
    increments.emplace_back(id, steps);
    if (done) done(signedIn);
  }
  void ReportScore(int64_t score, std::string_view id, std::function<void(bool)> done) override {
    scores.emplace_back(score, std::string(id));
    if (done) done(postSucceeds);
  }
  void LoadAchievements(std::function<void(bool, std::vector<AchievementState>)> done) override {
    if (done) done(signedIn, {});
  }
  void LoadScores(std::string_view, std::function<void(bool, LeaderboardState)> done) override {
    if (done) done(signedIn, {});
  }
  void ShowLeaderboardUI(std::string_view id) override {
    if (signedIn) views.emplace_back(id);
  }
  void ShowAchievementsUI() override {
    if (signedIn) views.emplace_back("achievements");
  }
  bool ShowingUI() const override { return false; }
  // Only counts the call; the recorded reports and signedIn stay.
  void DeleteLocalData() override { ++erased; }
};

}  // namespace sky::testing
