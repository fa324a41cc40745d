#pragma once
// A game-services account that is signed in and records the scores it was sent.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game_services.h"

namespace sky::test_support {

class RecordingGameServices : public GameServices {
 public:
  bool signedIn = true;
  bool postSucceeds = true;
  std::vector<std::pair<int64_t, std::string>> scores;

  void Authenticate(std::function<void(bool)> done) override { done(signedIn); }
  bool IsSignedIn() const override { return signedIn; }
  void ReportProgress(std::string_view, double) override {}
  void IncrementAchievement(std::string_view, int32_t, std::function<void(bool)>) override {}
  void ReportScore(int64_t score, std::string_view id, std::function<void(bool)> done) override {
    scores.emplace_back(score, std::string(id));
    done(postSucceeds);
  }
  void ShowLeaderboardUI() override {}
};

}  // namespace sky::test_support
