// Video and banner ads on the real screens: the map's video opens the locked level only when
// watched to the end, the shop's and the level-complete screen's videos pay their offers, every
// video passes the age gate, a screen that goes stops listening, and the banner waits for its
// placement and the player's age answer.

#include <gtest/gtest.h>

#include <string>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "economy/coins_manager.h"
#include "engine/log.h"
#include "flow/complete_level.h"
#include "services/ad_panel.h"
#include "services/ad_screens_fixture.h"
#include "services/banner_ads.h"
#include "services/unlock_ads.h"

namespace sky {
namespace {

using test_support::AdScreensTest;

class VideoAdsTest : public AdScreensTest {
 protected:
  // The shipped configuration: the map's button plays a video.
  VideoAdsTest() = default;
  explicit VideoAdsTest(std::vector<std::pair<std::string, std::string>> edits)
      : AdScreensTest(std::move(edits)) {}

  AdPanel& OpenMapPanel(int level) {
    OpenWithAdReady(scenes::kLevelSelect);
    AdPanel& panel = *scene.FindObjectOfType<AdPanel>(true);
    panel.gameObject().SetActive(true);
    panel.SetLevelNumber(level);
    return panel;
  }
};

TEST_F(VideoAdsTest, TheMapsVideoOpensTheLevelOnlyWhenWatchedToTheEnd) {
  prefkeys::kOver13.Set(prefs(), 1);
  struct Case {
    TestAdOutcome outcome;
    bool opens;
  };
  const Case cases[] = {{TestAdOutcome::Skipped, false},
                        {TestAdOutcome::FailedToShow, false},
                        {TestAdOutcome::Finished, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(TestAdOutcomeName(c.outcome)));
    AdPanel& panel = OpenMapPanel(2);
    if (c.outcome == TestAdOutcome::FailedToShow) ads().Drive(c.outcome);
    Click("WatchAdButton");
    Run(0.1f);
    EXPECT_EQ(ads().showing(), c.outcome != TestAdOutcome::FailedToShow);
    if (ads().showing()) End(c.outcome);
    Run(0.1f);
    EXPECT_EQ(Pref("Unlocked2"), c.opens ? 1 : -1);
    EXPECT_EQ(panel.gameObject().activeSelf(), !c.opens);
  }
  Run(0.1f);
  EXPECT_TRUE(scene.Find("LevelButton2")->transform().Find("Ready")->gameObject().activeSelf());
}

TEST_F(VideoAdsTest, WithoutAYesTheVideoButtonOpensTheGateAndYesOnlyStoresTheAnswer) {
  OpenMapPanel(2);
  Click("WatchAdButton");
  Run(0.1f);
  EXPECT_TRUE(Shown("AgeQuestion"));
  EXPECT_FALSE(ads().showing());
  // The map has no rewarded-ad button: yes stores the answer and closes, and plays nothing.
  Click("AgeYesButton");
  Run(0.1f);
  EXPECT_EQ(Pref("Over13"), 1);
  EXPECT_FALSE(Shown("AgeQuestion"));
  EXPECT_FALSE(ads().showing());
  EXPECT_TRUE(Shown("AdPanel"));

  prefkeys::kOver13.Set(prefs(), 2);
  Click("WatchAdButton");
  Run(0.1f);
  EXPECT_TRUE(Shown("AgeExplanation"));
  EXPECT_FALSE(ads().showing());
}

TEST_F(VideoAdsTest, AScreenThatGoesStopsListeningToTheService) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenMapPanel(2);
  Click("WatchAdButton");
  Run(0.1f);
  ASSERT_TRUE(ads().showing());
  // The map and its video manager go while the video plays; its end reaches nobody that is gone.
  Open(scenes::kDeath);
  LogCapture log;
  End(TestAdOutcome::Finished);
  EXPECT_FALSE(log.Contains("Komisch"));
  EXPECT_EQ(Pref("Unlocked2"), -1);
}

class ShopAndCompleteVideoTest : public VideoAdsTest {
 protected:
  ShopAndCompleteVideoTest()
      : VideoAdsTest(
            {{"\"shopButton\": \"rewarded\"", "\"shopButton\": \"video\""},
             {"\"levelCompleteButton\": \"rewarded\"", "\"levelCompleteButton\": \"video\""}}) {}
};

TEST_F(ShopAndCompleteVideoTest, TheShopsVideoPaysFiftyCoinsButNotTheLifetimeTotal) {
  prefkeys::kOver13.Set(prefs(), 1);
  OpenWithAdReady(scenes::kShop);
  Click("OpenShopButton");
  CoinsManager& wallet = *scene.FindObjectOfType<CoinsManager>();
  const int coins = wallet.Coins;
  LogCapture log;
  Click("FreeCoinsButton");
  Run(0.1f);
  EXPECT_EQ(log.Count("1"), 1);  // the age answer, logged first
  End(TestAdOutcome::Finished);
  EXPECT_EQ(wallet.Coins, coins + 50);
  EXPECT_EQ(Pref("Coins"), coins + 50);
  EXPECT_EQ(Pref("TotalCoins"), -1);
  EXPECT_EQ(log.Count("HI"), 1);
  // A skipped one pays nothing.
  Run(0.6f);
  Click("FreeCoinsButton");
  Run(0.1f);
  End(TestAdOutcome::Skipped);
  EXPECT_EQ(wallet.Coins, coins + 50);
}

TEST_F(ShopAndCompleteVideoTest, TheLevelCompleteVideoPaysTheSkinOffer) {
  prefkeys::kOver13.Set(prefs(), 1);
  prefkeys::kLastLevel.Set(prefs(), scenes::LevelToBuildIndex(1));
  OpenWithAdReady(scenes::kLevelComplete);
  const int skin = scene.FindObjectOfType<Complete_Level>()->random_num;
  LogCapture log;
  Click("WatchAdButton");
  Run(0.1f);
  End(TestAdOutcome::Finished);
  EXPECT_EQ(prefs().GetInt("Skin" + std::to_string(skin)), 1);
  EXPECT_EQ(log.Count("Button works"), 1);
  EXPECT_EQ(log.Count("1"), 1);
  EXPECT_EQ(log.Count("Ad finshed!!!!!!!!!!!!!!!!!!!"), 1);
}

TEST_F(VideoAdsTest, TheBannerWaitsForItsPlacementAndTheAgeAnswerThenShowsAtTheBottom) {
  struct Case {
    int over13;
    std::string placement;
    bool shown;
  };
  const Case cases[] = {
      {1, "Banner", true},
      {0, "Banner", false},
      {2, "Banner", false},
      {1, "neverReady", false},  // no such placement: asked every frame, nothing shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.over13) + " " + c.placement);
    prefkeys::kOver13.Set(prefs(), c.over13);
    Open(scenes::kCredits);
    auto& banner = scene.CreateObject("BannerAds").AddComponent<BannerAds>();
    banner.gameID = "game";
    banner.placementID = c.placement;
    Run(1);
    EXPECT_EQ(ads().bannerShown(), c.shown);
    EXPECT_EQ(banner.shown(), c.shown);
    if (!c.shown) {
      EXPECT_GE(banner.asked(), 59);
    }
    // The banner goes with its screen.
    Open(scenes::kCredits);
    EXPECT_FALSE(ads().bannerShown());
  }
}

TEST_F(VideoAdsTest, TheDeathScreenCarriesTheBanner) {
  prefkeys::kOver13.Set(prefs(), 1);
  Open(scenes::kDeath);
  Run(1);
  EXPECT_TRUE(ads().bannerShown());
}

}  // namespace
}  // namespace sky
