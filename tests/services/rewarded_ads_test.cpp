// Rewarded ads on the real screens: the age gate before every ad, the payout by the screens
// present (shop, level-complete screen, the map's ad panel), the sound muted only while an ad
// plays, failed loads tried again, and payouts that never reach a screen that has gone.

#include <gtest/gtest.h>

#include <string>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "economy/coins_manager.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "flow/complete_level.h"
#include "services/achievements_manager.h"
#include "services/ad_panel.h"
#include "services/ad_reward_targets.h"
#include "services/ad_screens_fixture.h"
#include "services/ads_helper.h"
#include "services/years_checker.h"
#include "support/fake_game_services.h"

namespace sky {
namespace {

using test_support::AdScreensTest;

class RewardedAdsTest : public AdScreensTest {
 protected:
  // The map's button uses the rewarded ad here; the shipped map uses a video (video_ads_test).
  RewardedAdsTest()
      : AdScreensTest({{"\"mapButton\": \"video\"", "\"mapButton\": \"rewarded\""}}) {}

  void OpenShop() {
    OpenWithAdReady(scenes::kShop);
    Click("OpenShopButton");
  }
  CoinsManager& wallet() { return *scene.FindObjectOfType<CoinsManager>(); }
};

TEST_F(RewardedAdsTest, TheAgeAnswerDecidesWhatTheAdButtonOpens) {
  struct Case {
    int over13;  // -1: never answered
    bool ad, question, explanation;
  };
  const Case cases[] = {
      {-1, false, true, false}, {0, false, true, false}, {7, false, true, false},
      {2, false, false, true},  {1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over13);
    prefs().DeleteAll();
    if (c.over13 >= 0) prefkeys::kOver13.Set(prefs(), c.over13);
    OpenShop();
    for (int press = 0; press < 2; ++press) {  // the same every time
      Click("FreeCoinsButton");
      Run(0.1f);
      EXPECT_EQ(ads().showing(), c.ad);
      EXPECT_EQ(Shown("AgeQuestion"), c.question);
      EXPECT_EQ(Shown("AgeExplanation"), c.explanation);
      if (c.ad) End(TestAdOutcome::Skipped);
      if (c.question) Click("AgeBackButton");
      if (c.explanation) Click("AgeOkButton");
      Run(0.6f);
    }
    EXPECT_EQ(Pref("Over13"), c.over13);  // nothing stored by going back
  }
}

TEST_F(RewardedAdsTest, TheAgeQuestionsAnswersAreStoredAndYesShowsTheAdAtOnce) {
  OpenShop();
  Click("FreeCoinsButton");
  Run(0.1f);
  Click("AgeNoButton");
  Run(0.1f);
  EXPECT_EQ(Pref("Over13"), 2);
  EXPECT_FALSE(Shown("AgeQuestion"));
  EXPECT_FALSE(ads().showing());

  prefs().DeleteKey("Over13");
  Click("FreeCoinsButton");
  Run(0.1f);
  Click("AgeYesButton");
  Run(0.1f);
  EXPECT_EQ(Pref("Over13"), 1);
  EXPECT_FALSE(Shown("AgeQuestion"));
  EXPECT_TRUE(ads().showing());
}

TEST_F(RewardedAdsTest, AnAdWatchedInTheShopPaysFiftyCoinsAndReRunsTheCoinAchievements) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenShop();
  // The shop's own achievements manager, reporting to a signed-in account.
  testing::FakeGameServices account;
  scene.FindObjectOfType<AchievementsManager>()->gameServices = &account;
  const int before = wallet().Coins;
  LogCapture log;
  Click("FreeCoinsButton");
  Run(0.1f);
  EXPECT_EQ(AudioListener::volume(), 0);
  End(TestAdOutcome::Finished);
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_EQ(wallet().Coins, before + 50);
  EXPECT_EQ(TextOf("CoinsText"), std::to_string(before + 50));
  EXPECT_EQ(Pref("Coins"), before + 50);
  EXPECT_EQ(Pref("TotalCoins"), 50);
  ASSERT_EQ(account.increments.size(), 3u) << "the coin achievements ran once, on the 50 coins";
  EXPECT_EQ(account.increments[0].second, 50);
  EXPECT_EQ(log.Count("Requested...."), 1);
  EXPECT_EQ(log.Count("Got reward"), 1);
}

TEST_F(RewardedAdsTest, OnTheLevelCompleteScreenTheAdPaysTheSkinOfferThenTheCoinOffer) {
  prefkeys::kOver13.Set(prefs(), 1);
  prefkeys::kLastLevel.Set(prefs(), scenes::LevelToBuildIndex(1));
  OpenWithAdReady(scenes::kLevelComplete);
  const Complete_Level& first = *scene.FindObjectOfType<Complete_Level>();
  ASSERT_TRUE(first.skinReadyToUnlock);
  const int skin = first.random_num;
  const int coins = Pref("Coins");
  Click("WatchAdButton");
  Run(0.1f);
  End(TestAdOutcome::Finished);
  EXPECT_EQ(prefs().GetInt("Skin" + std::to_string(skin)), 1);
  EXPECT_EQ(Pref("Coins"), coins);  // the skin is free

  // A later visit after the same level offers doubled coins.
  OpenWithAdReady(scenes::kLevelComplete);
  ASSERT_FALSE(scene.FindObjectOfType<Complete_Level>()->skinReadyToUnlock);
  const int visit = Pref("Coins");
  Click("WatchAdButton");
  Run(0.1f);
  End(TestAdOutcome::Finished);
  EXPECT_EQ(Pref("Coins"), visit + 50);
  EXPECT_EQ(TextOf("RewardsTxt"), "Reward:100");
}

TEST_F(RewardedAdsTest, AnAdWatchedFromTheMapsPanelOpensLevelSeven) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenWithAdReady(scenes::kLevelSelect);
  AdPanel& panel = *scene.FindObjectOfType<AdPanel>(true);
  panel.gameObject().SetActive(true);
  panel.SetLevelNumber(7);
  LogCapture log;
  Click("WatchAdButton");
  Run(0.1f);
  End(TestAdOutcome::Finished);
  EXPECT_EQ(Pref("Unlocked7"), 1);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_TRUE(log.Contains("Komisch"));
}

TEST_F(RewardedAdsTest, AnAdThatEndsWithoutARewardGivesTheSoundBack) {
  prefkeys::kOver13.Set(prefs(), 1);
  for (TestAdOutcome outcome : {TestAdOutcome::Skipped, TestAdOutcome::FailedToShow}) {
    SCOPED_TRACE(std::string(TestAdOutcomeName(outcome)));
    OpenShop();
    const int coins = wallet().Coins;
    if (outcome == TestAdOutcome::FailedToShow) ads().Drive(outcome);
    Click("FreeCoinsButton");
    Run(0.1f);
    if (outcome == TestAdOutcome::Skipped) {
      EXPECT_EQ(AudioListener::volume(), 0);
      End(outcome);
    }
    EXPECT_EQ(AudioListener::volume(), 1);
    EXPECT_EQ(wallet().Coins, coins);
  }
}

TEST_F(RewardedAdsTest, AFailedLoadIsTriedAgainAtTheNextRequestAndAfterADelay) {
  prefkeys::kOver13.Set(prefs(), 1);
  ads().Drive(TestAdOutcome::NoFill);
  OpenShop();
  ASSERT_TRUE(manager().loadFailed());
  Animator& shake = *scene.Find("FreeCoinsButton")->GetComponent<Animator>();

  // The request shakes the button and starts a new load, which is ready long before the delay.
  Click("FreeCoinsButton");
  EXPECT_TRUE(shake.GetBool("zitter"));
  EXPECT_FALSE(manager().loadFailed());
  Run(0.6f);
  Click("FreeCoinsButton");
  Run(0.1f);
  EXPECT_TRUE(ads().showing());
  End(TestAdOutcome::Skipped);

  // With nobody pressing, the delay brings a new load by itself.
  ads().Drive(TestAdOutcome::FailedToLoad);
  Run(0.6f);  // the ad that began loading when the last one opened fails
  ASSERT_TRUE(manager().loadFailed());
  Run(manager().retrySeconds + 0.6f);
  EXPECT_FALSE(manager().loadFailed());
  EXPECT_TRUE(manager().rewardedAd->IsLoaded());
}

TEST_F(RewardedAdsTest, ARequestRightAfterAnAdUsesTheNextAdOnceItHasLoaded) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenShop();
  Click("FreeCoinsButton");
  Run(0.1f);
  End(TestAdOutcome::Finished);
  // The next ad began loading when the last one opened, 0.2 s ago: not ready yet.
  Animator& shake = *scene.Find("FreeCoinsButton")->GetComponent<Animator>();
  Click("FreeCoinsButton");
  EXPECT_TRUE(shake.GetBool("zitter"));
  EXPECT_FALSE(ads().showing());
  Run(0.5f);
  Click("FreeCoinsButton");
  Run(0.1f);
  EXPECT_TRUE(ads().showing());
}

TEST_F(RewardedAdsTest, APayoutAfterTheScreenWentPaysNothingThatIsGone) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenShop();
  Click("FreeCoinsButton");
  Run(0.1f);
  ASSERT_TRUE(ads().showing());
  // The scene changes while the ad plays: the shop and its wallet go.
  scene.LoadScene(scenes::kDeath);
  Run(0.1f);
  const int coins = Pref("Coins");
  End(TestAdOutcome::Finished);
  EXPECT_EQ(Pref("Coins"), coins);
  EXPECT_EQ(Pref("TotalCoins"), -1);
  EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(RewardedAdsTest, ASecondManagerRemovesItselfAndTheFirstGoesOn) {
  OpenShop();
  AdMod_Manager& first = manager();
  GameObject& copy = scene.CreateObject("AdMod_Manager");
  copy.AddComponent<AdMod_Manager>();
  Run(0.1f);
  EXPECT_EQ(AdMod_Manager::Instance.Get(), &first);
  EXPECT_EQ(scene.FindObjectsOfType<AdMod_Manager>(true).size(), 1u);
  // It survives scene changes, and each screen's ad button binds its own animator.
  Open(scenes::kLevelComplete);
  EXPECT_EQ(AdMod_Manager::Instance.Get(), &first);
  EXPECT_EQ(first.AdButtonAnimator.Get(), scene.Find("WatchAdButton")->GetComponent<Animator>());
}

}  // namespace
}  // namespace sky
