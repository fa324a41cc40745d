// The achievement reports: what the saved progress justifies, the level end's counts and
// all-levels time, the hidden places, and the sign-in manager whose flag the level clock reads.

#include "services/achievements_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_config.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "core/smoothing.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "flow/display_time.h"
#include "services/chicken_achievement.h"
#include "services/google_manager.h"
#include "services/score_poster.h"
#include "services/troll_achievement.h"
#include "support/fake_game_services.h"
#include "support/game_config_for_test.h"

namespace sky {
namespace {

using testing::FakeGameServices;
// Runs the reporting code against a fake account that records unlocks, increments, scores and
// pending sign-ins, with preferences standing for the saved progress. A test sets keys, makes a
// report and compares the records with ids looked up by configuration name. Some reports also
// write preferences, such as markers, the last uploaded coins and the all-levels time, and these
// decide what the next report sends. Cases therefore share a store where that memory is under test
// and take a new one where they must be independent. Component tests assign the account before the
// first frame or trigger, because that is when the component uses it.
constexpr float kDt = 1.f / 60;

// Reads the global configuration, so it is meant for use inside a test body, where the fixture's
// `config` is alive.
std::string Id(const char* name) {
  return TheGameConfig().Id(name);
}

// Every test here reads the game's configured ids.
class Configured : public ::testing::Test {
 protected:
  // Built before each test body and destroyed after it, which covers every Id() lookup the body
  // makes.
  testing::GameConfigForTest config;
};
using LevelEndAchievements = Configured;
using StoredAchievements = Configured;
using HiddenPlaces = Configured;
using ScorePosterTest = Configured;
using SignInManager = Configured;
// Keeps the order of the reports and any repeats, which the tests below compare. Progress other
// than exactly 100 is left out.
std::vector<std::string> Unlocked(const FakeGameServices& account) {
  std::vector<std::string> out;
  for (const auto& [id, progress] : account.progress)
    if (progress == 100.0) out.push_back(id);
  return out;
}
// Both ends are included. It only adds flags and never clears one, so a later call with a higher
// `last` extends the earlier range.
void Done(PreferenceStore& prefs, int first, int last) {
  for (int k = first; k <= last; ++k) prefkeys::kIsDone.Set(prefs, k, 1);
}

TEST_F(LevelEndAchievements, EachCountIsReportedOnceAtExactlyThatCount) {
  struct Case {
    int done;              // levels done, 1 to done
    const char* reported;  // configuration name, or null
    const char* marker;
  };
  // The cases share one store and must stay in rising order, since done flags only accumulate. At
  // 6 nothing is reported although five levels are done, and the jump from 6 to 10 reports ten
  // levels alone, so the count is compared for equality and not as a threshold.
  const Case cases[] = {
      {4, nullptr, nullptr},  {5, "AchievementFiveLevels", "LV5AchievementUnlocked"},
      {6, nullptr, nullptr},  {10, "AchievementTenLevels", "LV10AchievementUnlocked"},
      {11, nullptr, nullptr}, {15, "AchievementFifteenLevels", "LV15AchievementUnlocked"}};
  auto prefs = PreferenceStore::InMemory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.done);
    Done(*prefs, 1, c.done);
    // A new account for each case, so its list holds only what this one call reported while the
    // markers in the store carry over.
    FakeGameServices account;
    // The first-completion flag is set on purpose although none of these is level 1: it must not
    // add the first-level achievement to the expected list.
    const LevelEndReport report{.buildIndex = scenes::LevelToBuildIndex(c.done),
                                .firstCompletion = true};
    ReportLevelEndAchievements(*prefs, account, report);
    EXPECT_EQ(Unlocked(account),
              c.reported ? std::vector<std::string>{Id(c.reported)} : std::vector<std::string>{});
    if (c.marker) {
      EXPECT_EQ(prefs->GetInt(c.marker), 1);
    }
    // The same count again (a level replayed): the marker stops a second report.
    FakeGameServices again;
    ReportLevelEndAchievements(*prefs, again, report);
    EXPECT_TRUE(Unlocked(again).empty());
  }
  // Only "isDone" keys that hold exactly 1 count.
  auto odd = PreferenceStore::InMemory();
  Done(*odd, 1, 4);
  prefkeys::kIsDone.Set(*odd, 5, 2);
  EXPECT_EQ(CountDoneLevels(*odd), 4);
  // Level 5 still holds 2 and does not count; key 0 brings the total from 4 to 5.
  prefkeys::kIsDone.Set(*odd, 0, 1);  // the count's range starts at 0
  EXPECT_EQ(CountDoneLevels(*odd), 5);
}

TEST_F(LevelEndAchievements, TheFirstLevelIsReportedOnlyAtItsFirstCompletion) {
  auto prefs = PreferenceStore::InMemory();
  Done(*prefs, 1, 1);
  // Both passes use the same store with level 1 already done, so the flag in the report alone
  // decides, not the stored progress.
  for (bool first : {true, false}) {
    FakeGameServices account;
    ReportLevelEndAchievements(
        *prefs, account, {.buildIndex = scenes::LevelToBuildIndex(1), .firstCompletion = first});
    EXPECT_EQ(Unlocked(account).size(), first ? 1u : 0u);
  }
  FakeGameServices other;
  ReportLevelEndAchievements(*prefs, other,
                             {.buildIndex = scenes::LevelToBuildIndex(2), .firstCompletion = true});
  EXPECT_TRUE(Unlocked(other).empty()) << "another level's first completion";
}

TEST_F(LevelEndAchievements, TheAllLevelsTimeOnlyAtFifteenAndOnlyWhenLower) {
  struct Case {
    int done;
    float stored;  // "allCompleteTime" before
    bool posted;
  };
  // Level 1's best is 0.0625 s: 62.5 ms, which rounds to the even 62.
  const float sum = 0.0625f + 14 * 10.f;
  // The sum is 140.0625 s, which a float holds exactly, so the equal case is a true tie. A stored
  // 0 means no time yet and accepts any sum; 141.0625 is beaten, while 140.0625 and 139.0625 are
  // kept. With 14 levels done even the stored 0 stays.
  const Case cases[] = {
      {14, 0, false}, {15, 0, true}, {15, sum + 1, true}, {15, sum, false}, {15, sum - 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.done) + " " + std::to_string(c.stored));
    auto prefs = PreferenceStore::InMemory();
    Done(*prefs, 1, c.done);
    prefkeys::kHighscore.Set(*prefs, 1, 0.0625f);
    // All fifteen bests are present even in the case with 14 levels done, so there it is the count
    // that stops the report and not a missing time.
    for (int k = 2; k <= 15; ++k) prefkeys::kHighscore.Set(*prefs, k, 10.f);
    prefkeys::kAllCompleteTime.Set(*prefs, c.stored);
    FakeGameServices account;
    ReportLevelEndAchievements(*prefs, account, {.buildIndex = scenes::LevelToBuildIndex(c.done)});
    // A sum that is not posted must not be stored either, so the earlier value has to survive
    // unchanged.
    EXPECT_EQ(prefkeys::kAllCompleteTime.Get(*prefs), c.posted ? sum : c.stored);
    ASSERT_EQ(account.scores.size(), c.posted ? 1u : 0u);
    if (c.posted) {
      // A recorded score is a pair of value and board id. This sum also falls on a half, 140062.5
      // ms, so the expected value goes through the same rounding function.
      EXPECT_EQ(account.scores[0].first, SecondsToScoreMillis(sum));
      EXPECT_EQ(account.scores[0].second, Id("LeaderboardAllLevelsAtLevelEnd"));
    }
  }
  EXPECT_EQ(SecondsToScoreMillis(0.0625f), 62);

  // A level done only in an assisted run has no best time: fifteen levels done, yet no sum of
  // fourteen is stored or posted.
  {
    auto prefs = PreferenceStore::InMemory();
    Done(*prefs, 1, 15);
    // Level 7 holds 0, which means no time. Added up as it stands, the list would give 140 s and,
    // with nothing stored before, would pass as a new best.
    for (int k = 1; k <= 15; ++k) prefkeys::kHighscore.Set(*prefs, k, k == 7 ? 0.f : 10.f);
    FakeGameServices account;
    ReportLevelEndAchievements(*prefs, account, {.buildIndex = scenes::LevelToBuildIndex(15)});
    EXPECT_EQ(prefkeys::kAllCompleteTime.Get(*prefs), 0);
    EXPECT_TRUE(account.scores.empty());
  }

  // Opened before the report so that the line for the refused post is caught. Everything else here
  // qualifies for posting: fifteen levels done, fifteen bests and no earlier sum.
  LogCapture log;
  auto prefs = PreferenceStore::InMemory();
  Done(*prefs, 1, 15);
  for (int k = 1; k <= 15; ++k) prefkeys::kHighscore.Set(*prefs, k, 30.f);
  FakeGameServices failing;
  failing.postSucceeds = false;
  ReportLevelEndAchievements(*prefs, failing, {.buildIndex = scenes::LevelToBuildIndex(15)});
  EXPECT_EQ(log.Count("Unaple to post highsore"), 1);
}

TEST_F(StoredAchievements, CoinsGoAsIncrementsFromTheLastUploadOnlyWhileSignedIn) {
  auto prefs = PreferenceStore::InMemory();
  prefkeys::kTotalCoins.Set(*prefs, 250);
  FakeGameServices account;
  account.signedIn = false;
  ReportStoredAchievements(*prefs, account);
  EXPECT_TRUE(account.increments.empty());
  // The upload mark must stay unset while signed out. If it moved to 250 here, those coins would
  // never be sent after a later sign-in.
  EXPECT_FALSE(prefkeys::kLastUploadedCoins.Has(*prefs));

  account.signedIn = true;
  ReportStoredAchievements(*prefs, account);
  // Each of the three coin achievements gets the full 250, in this order; the amount is not split
  // between them.
  const std::vector<std::pair<std::string, int32_t>> expected = {{Id("AchievementCoins1"), 250},
                                                                 {Id("AchievementCoins2"), 250},
                                                                 {Id("AchievementCoins3"), 250}};
  EXPECT_EQ(account.increments, expected);
  EXPECT_EQ(prefkeys::kLastUploadedCoins.Get(*prefs), 250);

  // Spending does not count; only new lifetime coins do.
  account.increments.clear();
  prefkeys::kCoins.Set(*prefs, 0);
  prefkeys::kTotalCoins.Set(*prefs, 300);
  ReportStoredAchievements(*prefs, account);
  ASSERT_EQ(account.increments.size(), 3u);
  // 300 lifetime coins less the 250 already uploaded leaves 50. The purse, set to 0 above, plays
  // no part.
  EXPECT_EQ(account.increments[0].second, 50);
}

TEST_F(StoredAchievements, TheSavedProgressIsReReportedTheTrollBeforeTheChicken) {
  struct Case {
    bool troll, chicken, allSkins, signedIn;
    std::vector<const char*> unlocked;
  };
  // Seven levels are done in every case, so the first-level and five-level achievements always
  // appear: here five is a threshold, unlike in the level-end report. With both hidden places
  // found, one pass reports the troll and leaves out the chicken. The skins achievement needs a
  // signed-in account, while the others are reported without one.
  const Case cases[] = {
      {true,
       true,
       false,
       false,
       {"AchievementFirstLevel", "AchievementFiveLevels", "AchievementTroll"}},
      {false,
       true,
       false,
       false,
       {"AchievementFirstLevel", "AchievementFiveLevels", "AchievementChicken"}},
      {false, false, true, false, {"AchievementFirstLevel", "AchievementFiveLevels"}},
      {false,
       false,
       true,
       true,
       {"AchievementFirstLevel", "AchievementFiveLevels", "AchievementAllSkins"}},
  };
  for (const Case& c : cases) {
    // A new store for each case, because a flag set by one case would otherwise still be there in
    // the next.
    auto prefs = PreferenceStore::InMemory();
    Done(*prefs, 1, 7);
    if (c.troll) prefkeys::kTrollAchievement.Set(*prefs, 1);
    if (c.chicken) prefkeys::kChickenAchievement.Set(*prefs, 1);
    if (c.allSkins) prefkeys::kAllSkinsBought.Set(*prefs, 1);
    FakeGameServices account;
    account.signedIn = c.signedIn;
    ReportStoredAchievements(*prefs, account);
    std::vector<std::string> expected;
    for (const char* name : c.unlocked) expected.push_back(Id(name));
    EXPECT_EQ(Unlocked(account), expected);
  }
}

TEST_F(HiddenPlaces, OnlyTheCharacterFindsThemAndEveryEntryReportsAgain) {
  Scene scene;
  FakeGameServices account;
  GameObject& chickenZone = scene.CreateObject("Chicken");
  // The account is assigned before any trigger. No frame runs in this test: the entries are direct
  // calls to OnTriggerEnter, so neither physics nor positions matter.
  chickenZone.AddComponent<ChickenAchievement>().gameServices = &account;
  GameObject& trollZone = scene.CreateObject("Troll");
  trollZone.AddComponent<TrollAchievement_>().gameServices = &account;
  GameObject& box = scene.CreateObject("Box");
  // The box has the same kind of collider as the player, which leaves the tag to tell them apart.
  box.tag = "Box";
  Collider2D& boxCollider = box.AddComponent<BoxCollider2D>();
  GameObject& player = scene.CreateObject("Player");
  player.tag = "Player";
  Collider2D& playerCollider = player.AddComponent<BoxCollider2D>();

  for (auto* zone :
       {chickenZone.GetComponent<HiddenPlace>(), trollZone.GetComponent<HiddenPlace>()})
    zone->OnTriggerEnter(boxCollider);
  EXPECT_TRUE(account.progress.empty());
  EXPECT_FALSE(scene.prefs().HasKey("ChickenAchievement"));

  chickenZone.GetComponent<HiddenPlace>()->OnTriggerEnter(playerCollider);
  // The second entry finds the key already at 1 and still reports, which is why the chicken's id
  // is expected twice below.
  chickenZone.GetComponent<HiddenPlace>()->OnTriggerEnter(playerCollider);
  trollZone.GetComponent<HiddenPlace>()->OnTriggerEnter(playerCollider);
  EXPECT_EQ(scene.prefs().GetInt("ChickenAchievement"), 1);
  EXPECT_EQ(scene.prefs().GetInt("TrollAchievement"), 1);
  EXPECT_EQ(Unlocked(account),
            (std::vector<std::string>{Id("AchievementChicken"), Id("AchievementChicken"),
                                      Id("AchievementTroll")}));
}

TEST_F(ScorePosterTest, PostsEveryStoredBestTheAllLevelsTimeAndTheBalance) {
  Scene scene;
  FakeGameServices account;
  account.signedIn = false;  // posted all the same: the account drops them
  prefkeys::kHighscore.Set(scene.prefs(), 3, 0.25f);
  // The key exists but holds 0, so level 4 is expected to be skipped just like a level with no
  // key.
  prefkeys::kHighscore.Set(scene.prefs(), 4, 0.f);
  prefkeys::kCoins.Set(scene.prefs(), 700);
  ScorePoster& poster = scene.CreateObject("Poster").AddComponent<ScorePoster>();
  // Boards and account must both be in place before the frame below, since the component posts on
  // its own during it.
  poster.leaderboardIds = ConfiguredScoreBoards();
  poster.gameServices = &account;
  scene.RunFrame(kDt);
  // The best of 0.25 s goes out as 250 ms, while the coins are posted as the plain number. No
  // all-levels time is stored yet, so that board is absent.
  EXPECT_EQ(account.scores, (std::vector<std::pair<int64_t, std::string>>{
                                {250, Id("LeaderboardLevel3")}, {700, Id("LeaderboardCoins")}}));

  account.scores.clear();
  prefkeys::kAllCompleteTime.Set(scene.prefs(), 200.5f);
  prefkeys::kCoins.Set(scene.prefs(), 0);
  // Level 3 is posted again with its unchanged 250, so the poster keeps no memory of what it sent.
  // The 200.5 s become 200500 ms. A balance of 0 is posted, although a best of 0 is not.
  poster.PostAllScores();
  EXPECT_EQ(account.scores,
            (std::vector<std::pair<int64_t, std::string>>{{250, Id("LeaderboardLevel3")},
                                                          {200500, Id("LeaderboardAllLevels")},
                                                          {0, Id("LeaderboardCoins")}}));
  // A short list posts what it has room for and never reads past its end.
  account.scores.clear();
  // Three values are stored by now, but with two boards in the list only two go out.
  poster.leaderboardIds = {"all", "coins"};
  poster.PostAllScores();
  EXPECT_EQ(account.scores.size(), 2u);
  poster.leaderboardIds.clear();
  // With no boards at all the call only has to return, so nothing is checked after it.
  poster.PostAllScores();
}

TEST_F(SignInManager, TheAutomaticSignInSetsTheFlagAndASecondManagerRemovesItself) {
  struct Case {
    bool accepted;
    bool posted;
  };
  // The order matters because the connected flag is static and outlives each scene: the refused
  // case runs second and so also shows that the true left by the accepted one does not remain.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.accepted);
    LogCapture log;
    Scene scene;
    FakeGameServices account;
    // Holding the answer back lets the test see the request itself before deciding how it ends.
    account.answerAtOnce = false;
    account.signedIn = false;
    GoogleManager_& manager = scene.CreateObject("GoogleManager_").AddComponent<GoogleManager_>();
    // Has to be set before the frame, in which the manager sends its sign-in request.
    manager.gameServices = &account;
    scene.RunFrame(kDt);
    ASSERT_EQ(account.heldSignIns.size(), 1u) << "asked before the first frame";
    account.AnswerSignIns(c.accepted ? SignInStatus::Success : SignInStatus::Canceled);
    EXPECT_EQ(GoogleManager_::Connected(), c.accepted);
    EXPECT_EQ(log.Count("Now connected to goolge play"), c.accepted ? 1 : 0);

    // A second manager (its scene loaded again) removes itself; the first keeps its flag.
    GoogleManager_& second = scene.CreateObject("Again").AddComponent<GoogleManager_>();
    // It shares the first manager's account, so a sign-in request from the duplicate would show up
    // among the held ones. The earlier request has been answered by now, so the list is expected
    // to be empty.
    second.gameServices = &account;
    scene.RunFrame(kDt);
    EXPECT_EQ(GoogleManager_::Instance.Get(), &manager);
    EXPECT_TRUE(account.heldSignIns.empty()) << "the duplicate never signs in";

    // The level clock posts a new best only while the manager's sign-in worked, even with the
    // account signed in from a menu since.
    account.signedIn = true;
    Display_Time& clock = scene.CreateObject("Timer").AddComponent<Display_Time>();
    // Selects level 1, so the best is stored under "Highscore1", which is read back below.
    clock.WhichLIsIt = 1;
    clock.gameServices = &account;
    scene.RunFrame(kDt);
    // Set after the clock's first frame, so start-up work cannot overwrite it. Writing the 12 s
    // directly also saves running 720 frames of 1/60 s.
    clock.time = 12.f;
    clock.SaveTime();
    // The account is signed in for both cases, so only the manager's flag can account for the
    // difference between one score and none.
    EXPECT_EQ(account.scores.size(), c.posted ? 1u : 0u);
    EXPECT_EQ(scene.prefs().GetFloat("Highscore1"), 12.f) << "stored either way";
  }
}

}  // namespace
}  // namespace sky
