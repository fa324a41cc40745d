// The local game-services account: answers only between frames, sign-in with its question,
// achievements and boards kept as the configuration describes them, on a real file across runs.

#include "platform/local_game_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game_config.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "platform/game_services_client.h"
#include "support/game_config_for_test.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// One entry of each kind: a target of 0 makes an achievement that unlocks in one go, a positive
// target one that counts steps. The tests read Achievements() by index, so the order here matters:
// 0 is "first", 1 is "coins".
LocalCatalogue TestCatalogue() {
  return {.achievements = {{.id = "first", .title = "First", .description = "", .target = 0},
                           {.id = "coins", .title = "Coins", .description = "", .target = 500}},
          .boards = {{.id = "time",
                      .title = "Time",
                      .format = ScoreFormat::Milliseconds,
                      .lowerIsBetter = true},
                     {.id = "count",
                      .title = "Count",
                      .format = ScoreFormat::Number,
                      .lowerIsBetter = false}},
          .playerName = "Ada"};
}

// Runs each test on a fresh account with a hand-moved clock. Console echo is off during a test and
// back on afterwards, so the messages that tests provoke do not clutter the output.
class LocalAccountTest : public ::testing::Test {
 protected:
  LocalAccountTest() { Log::SetConsoleEcho(false); }
  ~LocalAccountTest() override { Log::SetConsoleEcho(true); }

  // Without a store the account lives in memory. The clock reads the fixture's now at each call,
  // so a test can move time after the account is made, and the account must not outlive the
  // fixture.
  std::unique_ptr<LocalGameServices> Make(std::unique_ptr<PreferenceStore> store = nullptr) {
    return std::make_unique<LocalGameServices>(
        TestCatalogue(), store ? std::move(store) : PreferenceStore::InMemory(),
        [this] { return now; });
  }
  // Authenticate raises the question, AnswerSignIn settles it, and Pump delivers the result, so no
  // answer is left pending to disturb a test that counts them.
  void SignIn(LocalGameServices& account) {
    account.Authenticate(SignInMode::MayAlwaysPrompt, {});
    account.AnswerSignIn(true);
    account.Pump();
  }

  // The account's time in milliseconds. It stands still until a test changes it, which makes
  // stored times exact.
  int64_t now = 1'700'000'000'000;
};

TEST_F(LocalAccountTest, EveryAnswerComesAtTheNextPumpNeverInsideTheCall) {
  auto account = Make();
  SignIn(*account);
  std::vector<std::string> heard;
  account->Authenticate(SignInMode::NoPrompt,
                        [&](SignInStatus s) { heard.push_back(SignInStatusName(s)); });
  account->IncrementAchievement("coins", 1, [&](bool ok) { heard.push_back(ok ? "inc" : "x"); });
  account->ReportScore(5, "count", [&](bool ok) {
    heard.push_back(ok ? "score" : "x");
    // Asked from inside an answer: heard at the Pump after.
    account->ReportScore(6, "count", [&](bool) { heard.push_back("nested"); });
  });
  account->LoadAchievements([&](bool ok, std::vector<AchievementState> list) {
    heard.push_back(ok ? "list" + std::to_string(list.size()) : "x");
  });
  account->LoadScores("count", [&](bool ok, LeaderboardState board) {
    heard.push_back(ok ? "board" + std::to_string(board.scores.size()) : "x");
  });
  EXPECT_TRUE(heard.empty()) << "nothing answered inside the calls";
  EXPECT_EQ(account->pendingAnswers(), 5u);
  account->Pump();
  // The score answer posts 6 before the board answer is heard, yet the board has one row: its
  // contents are fixed when LoadScores is called, not when the answer is delivered.
  EXPECT_EQ(heard, (std::vector<std::string>{"success", "inc", "score", "list2", "board1"}))
      << "in the order asked; the board already holds the score posted before it was loaded";
  // The nested answer was queued while the previous Pump was running, and that Pump left it for
  // this one.
  account->Pump();
  EXPECT_EQ(heard.back(), "nested");
}

TEST_F(LocalAccountTest, SignInAsksOnceForEveryoneWaitingAndNotNowLeavesThePlayerSignedOut) {
  auto account = Make();
  std::vector<SignInStatus> heard;
  const auto listen = [&](SignInStatus s) { heard.push_back(s); };
  // Signed out and not allowed to prompt, the account can only answer that a sign-in with its
  // question is needed.
  account->Authenticate(SignInMode::NoPrompt, listen);
  account->Pump();
  EXPECT_EQ(heard, std::vector<SignInStatus>{SignInStatus::UiSignInRequired});
  EXPECT_FALSE(account->signInAsked()) << "no question without the prompting mode";

  // Not now: both waiting sign-ins hear it, nobody is signed in.
  heard.clear();
  account->Authenticate(SignInMode::MayAlwaysPrompt, listen);
  account->Authenticate(SignInMode::MayAlwaysPrompt, listen);
  EXPECT_TRUE(account->signInAsked());
  EXPECT_TRUE(account->ShowingUI());
  // One answer settles both waiting requests, but each callback still waits for Pump.
  account->AnswerSignIn(false);
  EXPECT_TRUE(heard.empty());
  account->Pump();
  EXPECT_EQ(heard, (std::vector<SignInStatus>{SignInStatus::Canceled, SignInStatus::Canceled}));
  EXPECT_FALSE(account->IsSignedIn());
  EXPECT_FALSE(account->LocalPlayer());

  // Asked again, the question comes again; Sign in signs in and later asks need no question.
  heard.clear();
  account->Authenticate(SignInMode::MayAlwaysPrompt, listen);
  EXPECT_TRUE(account->signInAsked());
  // Moves the clock between the question and its answer, so the creation time checked below must
  // come from the moment of signing in.
  now = 1'700'000'123'000;
  account->AnswerSignIn(true);
  account->Pump();
  account->Authenticate(SignInMode::MayAlwaysPrompt, listen);
  EXPECT_FALSE(account->signInAsked());
  account->Pump();
  // One success belongs to the answered question, the other to the request made when already
  // signed in; that one also waited for Pump.
  EXPECT_EQ(heard, (std::vector<SignInStatus>{SignInStatus::Success, SignInStatus::Success}));
  ASSERT_TRUE(account->LocalPlayer());
  EXPECT_EQ(account->LocalPlayer()->displayName, "Ada");
  EXPECT_EQ(account->LocalPlayer()->createdAtMs, 1'700'000'123'000);
  account->SignOut();
  EXPECT_FALSE(account->IsSignedIn());
}

TEST_F(LocalAccountTest, AchievementsUnlockOnceAndIncrementsSaturateAtTheirTarget) {
  auto account = Make();
  // Signed out: dropped, and increments hear failure.
  bool ok = true;
  account->ReportProgress("first", 100);
  // The flag starts as true, so only a delivered failure can turn it false.
  account->IncrementAchievement("coins", 10, [&](bool r) { ok = r; });
  account->Pump();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(account->Achievements()[0].unlocked);
  EXPECT_EQ(account->Achievements()[1].currentSteps, 0);

  SignIn(*account);
  account->ReportProgress("first", 100);
  const int64_t unlockedAt = now;
  // A minute passes, so a second unlock that overwrote the time would show.
  now += 60'000;
  account->ReportProgress("first", 100);  // a no-op: the first unlock time stays
  EXPECT_TRUE(account->Achievements()[0].unlocked);
  EXPECT_EQ(account->Achievements()[0].unlockedAtMs, unlockedAt);

  struct Step {
    int32_t steps;
    bool ok;
    int32_t total;
    bool unlocked;
  };
  // Zero steps are accepted and change nothing, and a negative count is refused with the total
  // kept. 250 + 249 = 499 stays locked; 2 more would make 501, which is held at the target of 500
  // and unlocks. Steps after that still succeed but add nothing.
  const Step steps[] = {{0, true, 0, false},     {250, true, 250, false}, {-5, false, 250, false},
                        {249, true, 499, false}, {2, true, 500, true},    {1000, true, 500, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.steps);
    account->IncrementAchievement("coins", s.steps, [&](bool r) { ok = r; });
    account->Pump();
    EXPECT_EQ(ok, s.ok);
    const AchievementState coins = account->Achievements()[1];
    EXPECT_EQ(coins.currentSteps, s.total);
    EXPECT_EQ(coins.totalSteps, 500);
    EXPECT_EQ(coins.unlocked, s.unlocked);
  }
  // An id the account does not have, and an unlock achievement asked to count, are refused.
  LogCapture log;
  // "first" has no target, so there is nothing to count towards.
  account->IncrementAchievement("first", 1, [&](bool r) { ok = r; });
  account->Pump();
  EXPECT_FALSE(ok);
  account->IncrementAchievement("nope", 1, [&](bool r) { ok = r; });
  account->Pump();
  EXPECT_FALSE(ok);
  // Besides the failed answer, the log names the unknown id, which helps to find a misspelt one in
  // a configuration.
  EXPECT_TRUE(log.Contains("no achievement 'nope'"));
}

TEST_F(LocalAccountTest, BoardsKeepTheBestByTheirOrderAndEverySubmissionsTime) {
  auto account = Make();
  SignIn(*account);
  struct Post {
    const char* board;
    int64_t score;
  };
  // The count board's best is the highest, the time board's the lowest; 5e9 needs 64 bits.
  const Post posts[] = {{"time", 900}, {"count", 700}, {"time", 250}, {"count", 5'000'000'000},
                        {"time", 250}, {"time", 400},  {"count", 10}};
  for (const Post& p : posts) {
    // A second per post gives each its own time. The first 250 is the third post, at 3000 ms past
    // the start; the repeat comes at 5000 and must not replace it.
    now += 1000;
    account->ReportScore(p.score, p.board, {});
  }
  account->Pump();
  const LeaderboardState time = *account->Board("time");
  ASSERT_EQ(time.scores.size(), 3u) << "the repeated 250 is one row";
  EXPECT_EQ(time.scores[0].score, 250);
  EXPECT_EQ(time.scores[0].rank, 1);
  EXPECT_EQ(time.scores[0].postedAtMs, 1'700'000'003'000) << "when it was first posted";
  EXPECT_EQ(time.scores[1].score, 400);
  EXPECT_EQ(time.scores[2].score, 900);
  EXPECT_EQ(time.scores[2].rank, 3);
  const LeaderboardState count = *account->Board("count");
  // The rows are 5e9, 700 and 10, highest first, in the reverse direction of the time board.
  ASSERT_EQ(count.scores.size(), 3u);
  EXPECT_EQ(count.scores[0].score, 5'000'000'000);
  EXPECT_EQ(count.scores[2].score, 10);

  // Past the kept ring the best stays, however old.
  for (int i = 0; i < LocalGameServices::kKeptSubmissions + 20; ++i)
    account->ReportScore(1000 + i, "time", {});
  // Read without a Pump: a post changes the board at once, and only its answer waits.
  const LeaderboardState later = *account->Board("time");
  EXPECT_EQ(later.scores[0].score, 250);
  EXPECT_EQ(later.scores.size(), 10u) << "a view shows the ten best";
}

TEST_F(LocalAccountTest, TheViewsOpenOnlyForASignedInPlayerAndAKnownBoard) {
  auto account = Make();
  account->ShowLeaderboardUI("time");
  account->ShowAchievementsUI();
  EXPECT_FALSE(account->TakeViewRequest()) << "signed out: no view";
  SignIn(*account);
  account->ShowLeaderboardUI("nope");
  // An unknown board leaves no request behind, even when signed in.
  EXPECT_FALSE(account->TakeViewRequest());
  account->ShowLeaderboardUI("time");
  auto request = account->TakeViewRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->leaderboardId, "time");
  account->ShowAchievementsUI();
  EXPECT_TRUE(account->TakeViewRequest()->achievements);
  // Taking a request clears it, so the view opens once for each call.
  EXPECT_FALSE(account->TakeViewRequest());
}

TEST_F(LocalAccountTest, TheAccountLivesInItsOwnFileAcrossRunsAndErasingForgetsIt) {
  // The process id keeps test runs at the same time apart, and the directory is emptied first in
  // case an earlier run left files there.
  const fs::path dir = fs::temp_directory_path() / ("skylift-account-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const PrefsOptions file{.fileName = LocalGameServices::kFileName, .vfsName = {}};
  {
    // Each block stands for one run of the game: the account and its store are destroyed at the
    // closing brace, before the next block opens the same file.
    auto account = Make(PreferenceStore::Open(dir, file));
    SignIn(*account);
    account->ReportProgress("first", 100);
    account->IncrementAchievement("coins", 42, {});
    account->ReportScore(5'000'000'000, "count", {});
    account->Pump();
    account->Save();
  }
  EXPECT_TRUE(fs::exists(dir / LocalGameServices::kFileName));
  EXPECT_FALSE(fs::exists(dir / "prefs.sqlite3")) << "not the game's save";
  {
    auto account = Make(PreferenceStore::Open(dir, file));
    // Nobody authenticates in this run; the signed-in state comes from the file alone.
    EXPECT_TRUE(account->IsSignedIn());
    EXPECT_TRUE(account->Achievements()[0].unlocked);
    EXPECT_EQ(account->Achievements()[1].currentSteps, 42);
    EXPECT_EQ(account->Board("count")->scores.at(0).score, 5'000'000'000);
    // Erasing is followed by Save, so that the third run reads the erased state back from the
    // file.
    account->DeleteLocalData();
    account->Save();
  }
  {
    auto account = Make(PreferenceStore::Open(dir, file));
    EXPECT_FALSE(account->IsSignedIn());
    EXPECT_FALSE(account->Achievements()[0].unlocked);
    EXPECT_EQ(account->Achievements()[1].currentSteps, 0);
    // The board itself is still there, because the catalogue defines it; only its scores were
    // stored and erased.
    EXPECT_TRUE(account->Board("count")->scores.empty());
  }
  fs::remove_all(dir);
}

TEST(LocalCatalogue, TheGamesConfigurationDescribesEveryIdAndBadEntriesAreNamed) {
  const testing::GameConfigForTest gameConfig;
  std::vector<std::string> problems;
  const LocalCatalogue game = LocalCatalogue::FromConfig(TheGameConfig(), &problems);
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(game.achievements.size(), 10u);
  EXPECT_EQ(game.achievements[0].id, TheGameConfig().Id("AchievementFirstLevel"));
  // The order of the entries is part of the check: index 7 is the first coin achievement, and it
  // must have steps to count.
  EXPECT_EQ(game.achievements[7].id, TheGameConfig().Id("AchievementCoins1"));
  EXPECT_GT(game.achievements[7].target, 0);
  EXPECT_EQ(game.boards.size(), 19u);
  EXPECT_EQ(game.boards[0].id, TheGameConfig().Id("LeaderboardLevel1"));
  EXPECT_TRUE(game.boards[0].lowerIsBetter);

  std::string error;
  // A counts towards a target of 0, B has an unknown kind and E has no id, so each gives one
  // problem, in that order. C and D are valid and stay: one board and one achievement.
  const auto config = GameConfig::Parse(R"({
    "ids": {"A": "a", "B": "b", "C": "c", "D": "d"},
    "localAccount": {"A.kind": "incremental", "A.target": 0, "B.kind": "sometimes",
                     "C.kind": "countBoard", "E.kind": "unlock", "D.kind": "unlock"}})",
                                        error);
  ASSERT_TRUE(config) << error;
  problems.clear();
  const LocalCatalogue odd = LocalCatalogue::FromConfig(*config, &problems);
  EXPECT_EQ(odd.achievements.size(), 1u);
  EXPECT_EQ(odd.boards.size(), 1u);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("A.target"), std::string::npos);
  EXPECT_NE(problems[1].find("sometimes"), std::string::npos);
  EXPECT_NE(problems[2].find("E has no id"), std::string::npos);
}

TEST(ScoreText, TimesInHundredthsAndCountsAsTheyAre) {
  // Times are rounded to hundredths before they are split into minutes and seconds: 59'996 ms
  // becomes 60.00 s and so reads 1:00.00, not 60.00 s.
  EXPECT_EQ(FormatScore(250, ScoreFormat::Milliseconds), "0.25 s");
  EXPECT_EQ(FormatScore(65'304, ScoreFormat::Milliseconds), "1:05.30");
  EXPECT_EQ(FormatScore(59'996, ScoreFormat::Milliseconds), "1:00.00");
  EXPECT_EQ(FormatScore(700, ScoreFormat::Number), "700");
}

TEST(ConfiguredGameServices, TheConfigurationChoosesTheBinding) {
  std::string error;
  const auto parse = [&](const char* text) {
    auto config = GameConfig::Parse(text, error);
    EXPECT_TRUE(config) << error;
    return *config;
  };
  LogCapture log;
  // With no binding configured there is no service and the result is null; an unknown name such as
  // "cloud" gives null as well, with a log line quoting it.
  EXPECT_FALSE(CreateConfiguredGameServices(parse("{}"), {.dataDir = {}, .memoryOnly = true}));
  EXPECT_FALSE(CreateConfiguredGameServices(parse(R"({"services": {"gameServices": "cloud"}})"),
                                            {.dataDir = {}, .memoryOnly = true}));
  EXPECT_TRUE(log.Contains("\"cloud\", which this build does not have"));
  auto local = CreateConfiguredGameServices(parse(R"({"services": {"gameServices": "local"}})"),
                                            {.dataDir = {}, .memoryOnly = true});
  ASSERT_TRUE(local);
  EXPECT_FALSE(local->IsSignedIn());
  // The cast relies on "local" always creating a LocalGameServices. In memory-only mode its store
  // reports that it keeps nothing on disk.
  EXPECT_FALSE(static_cast<LocalGameServices&>(*local).store().persistent());
}

}  // namespace
}  // namespace sky
