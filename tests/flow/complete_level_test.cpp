/*
 * Takes the level-complete screen through whole visits and checks what is shown, what is stored
 * and where its buttons lead. A test writes the preferences, opens the scene, then calls the
 * screen's methods or clicks and steps time with Run to get past its delays. The stored visit mark
 * and the owned skins decide the offer: a free skin on a first visit, doubled coins on a later
 * one, or coins for an ad once no skin is left. The preferences must be in place before the scene
 * opens, because the offer and the reward are settled by then.
 */
#include "flow/complete_level.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/pref_keys.h"
#include "economy/economy_screens.h"
#include "economy/shop.h"
#include "economy/skin_catalogue.h"
#include "economy/skin_prices.h"
#include "engine/anim/anim.h"
#include "engine/anim/particles.h"
#include "presentation/skin_pictures.h"

namespace sky {
namespace {

// Counts the achievement re-reports after a coin bonus.
struct CountingAchievements final : CompleteScreenAchievements {
  // One paid bonus is expected to raise sets by exactly one.
  int looks = 0, sets = 0;
  void LookForLVAchievement(Scene&) override { ++looks; }
  void SetAchievements(Scene&) override { ++sets; }
};

// The store lasts for the whole test while each Open brings a new screen, which is how repeated
// visits are played.
class CompleteLevelTest : public testing::EconomyScreens {
 protected:
  // Level 2 (build index 3) was just completed, with the default skin owned.
  void Arrive(int coins = 200) {
    prefkeys::kLastLevel.Set(store(), 3);
    prefkeys::kSkin.Set(store(), 0, 1);
    prefkeys::kCoins.Set(store(), coins);
    Open(scenes::kLevelComplete);
  }
  // Looks the screen up on each call, so a test that opens the scene again gets the current one.
  Complete_Level& screen() { return Get<Complete_Level>(); }
  // Also false when a parent of the price is inactive.
  bool PriceShown() { return screen().Price->gameObject().activeInHierarchy(); }
};

TEST_F(CompleteLevelTest, AFirstVisitOffersAnUnownedSkinAtItsStruckThroughPrice) {
  Arrive();
  Complete_Level& s = screen();
  // The mark is already written on arrival, although this visit still shows the first-visit offer.
  EXPECT_EQ(Int("FirstTimeInComplete3"), 1);
  EXPECT_TRUE(s.skinReadyToUnlock);
  EXPECT_NE(s.random_num, 0) << "the default skin is owned";
  EXPECT_EQ(s.newSkin->picture, SkinPictureName(s.random_num));
  EXPECT_EQ(s.Price->text, std::to_string(SkinPrice(s.random_num)));
  EXPECT_TRUE(PriceShown());
  EXPECT_TRUE(Shown("Strich"));
  EXPECT_TRUE(Shown("SkinImg"));
  EXPECT_FALSE(Shown("X2Coins"));
  EXPECT_FALSE(Shown("BonusOfferTxt"));
  // 200 coins on arrival plus 50 for the visit. TotalCoins had no stored value, so it holds the 50
  // alone.
  EXPECT_EQ(Int("Coins"), 250) << "the completion reward";
  EXPECT_EQ(Int("TotalCoins"), 50);

  LogCapture log;
  s.UnlockSkin();
  EXPECT_EQ(prefkeys::kSkin.Get(store(), s.random_num), 1);
  EXPECT_EQ(Int("Coins"), 250) << "the skin costs nothing";
  EXPECT_FALSE(s.skinReadyToUnlock);
  EXPECT_EQ(log.Count("UnlockSkin------------"), 1);
  EXPECT_TRUE(s.lockAnimator->GetBool("Unlock"));
  EXPECT_TRUE(s.skinAnimator->GetBool("SkinUnlocked"));
  // The support offer appears about two seconds after unlocking, so it is looked for at 1.9 s and
  // again at 2.1 s. The +50 follows within the next second.
  Run(1.9f);
  EXPECT_FALSE(Shown("SupportUs"));
  Run(0.2f);
  EXPECT_TRUE(Shown("SupportUs"));
  EXPECT_EQ(s._100CoinsTxt->text, "");
  Run(1.0f);
  EXPECT_EQ(s._100CoinsTxt->text, "+50");

  // The shop built afterwards shows the unlocked skin as bought.
  const int unlocked = s.random_num;
  // The skin's index was copied beforehand because s belongs to the scene being left here.
  Open(scenes::kShop);
  EXPECT_TRUE(Shop::Instance->ShopItemsList[static_cast<size_t>(unlocked)].IsPurchased);
  EXPECT_EQ(Object("BuyButton" + std::to_string(unlocked))
                .transform()
                .GetChild(0)
                .gameObject()
                .GetComponent<Text>()
                ->text,
            "PURCHASED");
}

TEST_F(CompleteLevelTest, TheDrawOffersOnlySkinsThePlayerDoesNotOwn) {
  const std::set<int> unowned = {4, 12, 18};
  std::set<int> offered;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    // Without this the visit mark from the previous seed would remain, and the next arrival would
    // offer coins instead of a skin.
    store().DeleteAll();
    for (int i = 1; i < kSkinCount; ++i)
      if (!unowned.contains(i)) prefkeys::kSkin.Set(store(), i, 1);
    // Seeded before arriving, since the skin is drawn while the screen opens.
    scene.random().Seed(seed);
    Arrive();
    SCOPED_TRACE(seed);
    EXPECT_TRUE(unowned.contains(screen().random_num)) << screen().random_num;
    offered.insert(screen().random_num);
  }
  EXPECT_EQ(offered, unowned) << "every unowned skin can come up";
}

TEST_F(CompleteLevelTest, ALaterVisitOffersDoubledCoinsAndTheBonusHasACooldown) {
  // A mark of 1 says level 3's screen was seen before, which turns the offer from a skin to coins.
  prefkeys::kFirstTimeInComplete.Set(store(), 3, 1);
  Arrive(200);
  Complete_Level& s = screen();
  CountingAchievements achievements;
  s.achievements = &achievements;
  EXPECT_FALSE(s.skinReadyToUnlock);
  EXPECT_TRUE(Shown("X2Coins"));
  EXPECT_TRUE(Shown("BonusOfferTxt"));
  EXPECT_FALSE(Shown("SkinImg"));
  EXPECT_FALSE(Shown("Padlock"));
  EXPECT_FALSE(PriceShown());
  EXPECT_FALSE(Shown("Strich"));

  s.GetCoins();
  EXPECT_EQ(Int("Coins"), 300) << "50 for the visit and 50 for the bonus";
  EXPECT_EQ(Int("TotalCoins"), 100);
  EXPECT_EQ(s.RewardsTxt->text, "Reward:100");
  EXPECT_TRUE(Shown("SupportUs"));
  EXPECT_FALSE(Shown("X2Coins"));
  EXPECT_EQ(achievements.sets, 1);
  EXPECT_GT(s.coinParticleEffect->particleCount(), 0);

  // The cooldown is one second: the call at 0.9 s pays nothing, while the one at 1.1 s pays
  // another 50, giving 350 coins and a reward of 150.
  Run(0.9f);
  s.GetCoins();
  EXPECT_EQ(Int("Coins"), 300) << "a second bonus within a second pays nothing";
  EXPECT_EQ(s.RewardsTxt->text, "Reward:100");
  EXPECT_EQ(s._100CoinsTxt->text, "") << "the +50 comes a second after the bonus";
  Run(0.2f);
  EXPECT_EQ(s._100CoinsTxt->text, "+50");
  s.GetCoins();
  EXPECT_EQ(Int("Coins"), 350);
  EXPECT_EQ(s.RewardsTxt->text, "Reward:150");
  // The screen outlives the local counter, so its pointer is cleared before the counter goes.
  s.achievements = nullptr;
}

TEST_F(CompleteLevelTest, WithEverySkinOwnedTheScreenSaysSoAndAnAdPaysCoins) {
  // Starts at 1 because Arrive grants skin 0.
  for (int i = 1; i < kSkinCount; ++i) prefkeys::kSkin.Set(store(), i, 1);
  Arrive(0);
  Complete_Level& s = screen();
  EXPECT_FALSE(s.skinReadyToUnlock);
  EXPECT_TRUE(Shown("AllSkinsUnlocked"));
  EXPECT_FALSE(Shown("SkinImg"));
  EXPECT_FALSE(Shown("Padlock"));
  EXPECT_FALSE(Shown("X2Coins"));
  EXPECT_TRUE(Shown("SupportUs"));
  EXPECT_TRUE(s.priceAnimator->IsInState("PreisFade")) << "the price fades away";
  EXPECT_TRUE(s.strichAnimator->IsInState("Strichfade"));
  s.GetCoins();
  // 0 coins, plus 50 for the visit, plus 50 for the ad.
  EXPECT_EQ(Int("Coins"), 100);
}

TEST_F(CompleteLevelTest, TheRewardIsPaidOnEveryVisitAndOddMarksChangeNoOffer) {
  Arrive(0);
  // Empties the pending state first, so that a pending sync afterwards can come from the second
  // visit alone.
  ASSERT_TRUE(store().Flush());
  Open(scenes::kLevelComplete);
  EXPECT_TRUE(store().syncPending()) << "the reward is synced to the disk soon";
  EXPECT_EQ(Int("Coins"), 100);
  EXPECT_EQ(Int("TotalCoins"), 100);

  // A mark other than 0 or 1 leaves the authored layout, and a build index out of range is
  // not marked at all.
  store().DeleteAll();
  prefkeys::kFirstTimeInComplete.Set(store(), 3, 2);
  Arrive();
  EXPECT_EQ(Int("FirstTimeInComplete3"), 2);
  EXPECT_FALSE(screen().skinReadyToUnlock);
  EXPECT_FALSE(Shown("X2Coins"));
  store().DeleteAll();
  prefkeys::kLastLevel.Set(store(), 16);
  // Opened directly because Arrive would put the last level back to 3.
  Open(scenes::kLevelComplete);
  EXPECT_FALSE(store().HasKey("FirstTimeInComplete16"));
  EXPECT_FALSE(screen().skinReadyToUnlock);
}

TEST_F(CompleteLevelTest, TheTimesUseTheClockFormat) {
  prefkeys::kLastTime.Set(store(), 65.5f);
  // The best time is keyed by level number, 2, while the last level is stored as build index 3.
  prefkeys::kHighscore.Set(store(), 2, 42.25f);
  Arrive();
  EXPECT_EQ(screen().timeMin->text, "1:");
  EXPECT_EQ(screen().timeSek->text, "05.50");
  EXPECT_EQ(screen().bestMin->text, "") << "no minutes below one minute";
  EXPECT_EQ(screen().bestSek->text, "42.25");
}

TEST_F(CompleteLevelTest, TheButtonsLeaveForTheMapTheNextLevelOrTheSameAgain) {
  struct Case {
    const char* button;
    int target;
  };
  // Next leads to build index 3 + 1 = 4 and Retry back to 3. Each pass arrives anew because the
  // click before it left the screen.
  for (const Case c :
       {Case{"NextButton", 4}, Case{"MapButton", scenes::kLevelSelect}, Case{"RetryButton", 3}}) {
    SCOPED_TRACE(c.button);
    Arrive();
    Click(c.button);
    Run(0.9f);
    EXPECT_EQ(scene.buildIndex(), scenes::kLevelComplete) << "the transition runs first";
    Run(0.2f);
    EXPECT_EQ(scene.buildIndex(), c.target);
  }
}

}  // namespace
}  // namespace sky
