/*
 * Plays the shop and profile panels by clicking their buttons, then checks the wallet, the labels,
 * the saved keys and the reported achievement. Saved state goes into the store before the scene
 * loads, because the screen builds its lists from it. A purchase changes the wallet's Coins field
 * at once, but the stored balance follows only when a frame runs, so tests run one before reading
 * it back. Skins are numbered by catalogue index in the shop and by position among the owned ones
 * in the profile row.
 */
#include "economy/shop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "economy/coins_manager.h"
#include "economy/economy_screens.h"
#include "economy/profile.h"
#include "economy/skin_catalogue.h"
#include "economy/skin_prices.h"
#include "engine/anim/anim.h"
#include "engine/anim/particles.h"
#include "presentation/skin_pictures.h"
#include "support/fake_game_services.h"
#include "support/game_config_for_test.h"

namespace sky {
namespace {

using SignedInAccount = testing::FakeGameServices;

class ShopTest : public testing::EconomyScreens {
 protected:
  // The balance must be stored before loading, since the wallet takes it over as it wakes and
  // later writes its own value back.
  void OpenShopScene(int coins) {
    prefkeys::kCoins.Set(store(), coins);
    Open(scenes::kShop);
  }
  // Valid only while the shop scene is loaded: the instance is set by that scene and ends with it.
  Shop& shop() { return *Shop::Instance; }
  Profile& profile() { return *Profile::Instance; }
  // The button's name carries the catalogue index, as in BuyButton5, and its label is its first
  // child.
  std::string BuyLabel(int i) {
    return Object("BuyButton" + std::to_string(i))
        .transform()
        .GetChild(0)
        .gameObject()
        .GetComponent<Text>()
        ->text;
  }
  bool BuyInteractable(int i) {
    return Object("BuyButton" + std::to_string(i)).GetComponent<Button>()->interactable;
  }
  std::vector<std::string> AvatarPictures() {
    std::vector<std::string> out;
    for (const Avatar& a : profile().AvatarsList) out.push_back(a.Image);
    return out;
  }
  // The 19 selection keys and their stored values, keyed by name.
  int SelectedCount() {
    // Only a stored 1 counts as selected; an absent key or a 2 adds nothing.
    int n = 0;
    for (const SkinEntry& skin : SkinCatalogue()) n += store().GetInt(skin.selectionKey) == 1;
    return n;
  }
};

constexpr int kBB = 5;
constexpr int kHappy = 7;

TEST_F(ShopTest, ABalanceEqualToThePriceBuysTheSkinAndLeavesNothing) {
  OpenShopScene(SkinPrice(kBB));
  Click("OpenShopButton");
  // Clears any pending sync left from opening the scene, so the one seen after the click comes
  // from the purchase.
  ASSERT_TRUE(store().Flush());
  Click("BuyButton5");
  EXPECT_TRUE(store().syncPending()) << "a purchase is synced to the disk soon";
  EXPECT_EQ(Get<CoinsManager>().Coins, 0);
  EXPECT_EQ(TextOf("CoinsText"), "0");
  EXPECT_EQ(Int("Skin5"), 1);
  EXPECT_EQ(BuyLabel(kBB), "PURCHASED");
  EXPECT_FALSE(BuyInteractable(kBB)) << "a bought skin cannot be bought again";
  scene.RunFrame(kDt);
  // The fallback of -1 tells a stored balance of 0 from a key that was never written.
  EXPECT_EQ(store().GetInt("Coins", -1), 0);

  // The new skin joins the end of the profile row and can be worn at once.
  EXPECT_EQ(AvatarPictures(), (std::vector<std::string>{SkinPictureName(0), SkinPictureName(kBB)}));
  Click("ProfileButton");
  // Avatar1 is the second place in the row, not skin 1: with only skins 0 and 5 owned, it is skin
  // 5.
  Click("Avatar1");
  EXPECT_EQ(Int("isBB"), 1);
  EXPECT_EQ(Int("isWhite"), 0);
}

TEST_F(ShopTest, OneCoinShortPlaysTheHintAndChangesNothing) {
  OpenShopScene(SkinPrice(kBB) - 1);
  LogCapture log;
  Click("OpenShopButton");
  ASSERT_TRUE(store().Flush());
  Click("BuyButton5");
  // A refused purchase must not write anything, so the store stays as clean as the flush left it.
  EXPECT_FALSE(store().syncPending());
  EXPECT_EQ(log.Count("You don't have enough coins!!"), 1);
  EXPECT_TRUE(shop().NoCoinsAnim->GetBool("noCoins"));
  scene.RunFrame(kDt);
  EXPECT_EQ(Int("Coins"), SkinPrice(kBB) - 1);
  EXPECT_FALSE(store().HasKey("Skin5"));
  EXPECT_EQ(BuyLabel(kBB), "Buy");
  EXPECT_TRUE(BuyInteractable(kBB));
  EXPECT_EQ(profile().AvatarsList.size(), 1u);
}

TEST_F(ShopTest, OwnershipStoredElsewhereShowsAsBoughtAndTheDefaultSkinByItsFlagAlone) {
  prefkeys::kSkin.Set(store(), kHappy, 1);
  prefkeys::kSkin.Set(store(), 0, 0);  // never read: the list marks the default skin
  OpenShopScene(1000);
  EXPECT_EQ(BuyLabel(kHappy), "PURCHASED");
  EXPECT_TRUE(shop().ShopItemsList[kHappy].IsPurchased);
  EXPECT_EQ(BuyLabel(0), "PURCHASED");
  EXPECT_EQ(BuyLabel(1), "Buy");
  // Object returns the first match in the scene, so this reads the price label of the first entry,
  // skin 0.
  EXPECT_EQ(TextOf("PriceLabel"), std::to_string(SkinPrice(0)));
}

TEST_F(ShopTest, EntriesSitBetweenTheLeadingChildAndShowPictureAndPrice) {
  OpenShopScene(1000);
  const Transform& content = shop().ShopScrollView->transform();
  // The list holds 20 children: "ListStart" and then 19 entries, which puts skin i at child i + 1.
  ASSERT_EQ(content.childCount(), kSkinCount + 1);
  EXPECT_EQ(content.GetChild(0).gameObject().name, "ListStart");
  for (int i = 0; i < kSkinCount; ++i) {
    SCOPED_TRACE(i);
    const Transform& entry = content.GetChild(i + 1);
    EXPECT_EQ(entry.GetChild(0).gameObject().GetComponent<Image>()->picture, SkinPictureName(i));
    // The price text is one level deeper than the picture, as the first child of the entry's
    // second child.
    EXPECT_EQ(entry.GetChild(1).GetChild(0).gameObject().GetComponent<Text>()->text,
              std::to_string(SkinPrice(i)));
  }
}

TEST_F(ShopTest, TheLastOfTheNineteenSkinsMarksAllSkinsBoughtAndReportsTheAchievement) {
  // Stores skins 1 to 17. With the default skin, which needs no key, that makes 18 owned and
  // leaves only skin 18 to buy.
  for (int i = 1; i < kSkinCount - 1; ++i) prefkeys::kSkin.Set(store(), i, 1);
  OpenShopScene(5000);
  EXPECT_FALSE(store().HasKey("AllSkinsBought")) << "18 of 19 owned";
  const testing::GameConfigForTest config;
  SignedInAccount account;
  shop().gameServices = &account;
  Click("OpenShopButton");
  Click("BuyButton18");
  EXPECT_EQ(Int("AllSkinsBought"), 1);
  ASSERT_FALSE(account.progress.empty());
  EXPECT_EQ(account.progress.back(),
            (std::pair<std::string, double>{TheGameConfig().Id("AchievementAllSkins"), 100.0}));
  // Pins the id as a literal. The check above uses the same lookup on its expected side, so a
  // lookup that found nothing could agree with itself.
  EXPECT_EQ(TheGameConfig().Id("AchievementAllSkins"), "skylift.achievement.allSkins");
  // The account is a local and dies at the end of this body, while the scene belongs to the
  // fixture and lives longer; the shop must not keep the pointer.
  shop().gameServices = nullptr;
}

TEST_F(ShopTest, ClosingTheShopStoresOwnedSkinsAgainAndReturnsToTheProfile) {
  prefkeys::kSkin.Set(store(), kHappy, 1);
  OpenShopScene(1000);
  Click("OpenShopButton");
  EXPECT_TRUE(Shown("ShopPanel"));
  EXPECT_FALSE(Shown("ProfilePanel"));
  // Removes the key behind the shop's back. Closing the shop writes ownership from its own list,
  // so Skin7 returns as 1, while the unowned Skin1 gets no entry at all, not even a 0.
  store().DeleteKey("Skin7");
  Click("ProfileButton");
  EXPECT_EQ(Int("Skin7"), 1);
  EXPECT_EQ(Int("Skin0"), 1);
  EXPECT_FALSE(store().HasKey("Skin1"));
  EXPECT_FALSE(Shown("ShopPanel"));
  EXPECT_TRUE(Shown("ProfilePanel"));
}

TEST_F(ShopTest, ASecondShopRemovesItself) {
  OpenShopScene(1000);
  Shop* first = Shop::Instance.Get();
  GameObject& extra = scene.CreateObject("ExtraShop");
  extra.AddComponent<Shop>();
  // The extra shop is gone once a frame has run; the first one must still be the instance.
  scene.RunFrame(kDt);
  EXPECT_EQ(Shop::Instance.Get(), first);
  EXPECT_EQ(scene.Find("ExtraShop"), nullptr);
}

TEST_F(ShopTest, ThePayoutEffectPlaysWithoutTouchingTheBalance) {
  OpenShopScene(1000);
  shop().GetCoins();
  EXPECT_TRUE(shop()._50CoinsAnimator->GetBool("Coins"));
  EXPECT_TRUE(shop()._myCoinsAnimator->GetBool("MoreCoins"));
  EXPECT_GT(shop().coinParticles->particleCount(), 0);
  // The effect is only for show: the amount itself has to be added to the wallet separately.
  EXPECT_EQ(Get<CoinsManager>().Coins, 1000);
}

TEST_F(ShopTest, TheShopEndsWithItsScene) {
  OpenShopScene(1000);
  scene.LoadSceneNow(scenes::kLevelComplete);
  EXPECT_FALSE(Shop::Instance) << "the shop sits under its canvas, so it is not kept";
}

// ---- The profile panel ----

TEST_F(ShopTest, TheStoredChoiceIsSelectedAgainWhenThePanelOpens) {
  struct Case {
    const char* what;
    std::vector<int> owned;
    std::vector<std::pair<std::string, int>> stored;
    int selected;             // avatar position
    const char* expectedKey;  // the one selection key that is 1 afterwards
  };
  // Positions count owned skins only. With 3 and 17 owned the row is 0, 3, 17, so isGG, the key of
  // skin 3, selects position 1. The last two rows fall back to the default skin at position 0.
  const std::vector<Case> cases = {
      {"a fresh save", {}, {}, 0, "isWhite"},
      {"GG among three skins", {3, 17}, {{"isGG", 1}}, 1, "isGG"},
      {"a key holding 2 is not a choice", {1}, {{"isBlue", 2}}, 0, "isWhite"},
      {"a choice of a skin no longer owned", {}, {{"isRed", 1}}, 0, "isWhite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty store, and OpenShopScene loads the scene again so that the
    // panel reads the new values.
    store().DeleteAll();
    for (int i : c.owned) prefkeys::kSkin.Set(store(), i, 1);
    for (const auto& [key, value] : c.stored) store().SetInt(key, value);
    OpenShopScene(1000);
    // The default skin is in the row without being listed as owned, hence the extra one.
    EXPECT_EQ(profile().AvatarsList.size(), c.owned.size() + 1);
    EXPECT_EQ(profile().newSelectedIndex, c.selected);
    EXPECT_EQ(profile().CurrentAvatar->picture,
              profile().AvatarsList[static_cast<size_t>(c.selected)].Image);
    EXPECT_EQ(profile().Entry(c.selected)->GetComponent<Image>()->color,
              profile().ActiveAvatarColor);
    for (int k = 0; k < static_cast<int>(profile().AvatarsList.size()); ++k) {
      if (k != c.selected) {
        EXPECT_EQ(profile().Entry(k)->GetComponent<Image>()->color, profile().DefaultAvatarColor);
      }
    }
    EXPECT_EQ(Int(c.expectedKey), 1);
    // Also proves that a stale choice is cleared: in the isRed case, leaving its 1 in place would
    // give a count of 2.
    EXPECT_EQ(SelectedCount(), 1);
  }
}

TEST_F(ShopTest, OwnedSkinsShowInCatalogueOrderAndAPickStoresOnlyItsKey) {
  // Skin 17 is stored before skin 3, so the expected order 0, 3, 17 cannot come from the order of
  // writing.
  prefkeys::kSkin.Set(store(), 17, 1);
  prefkeys::kSkin.Set(store(), 3, 1);
  store().SetInt("isGG", 1);
  OpenShopScene(1000);
  EXPECT_EQ(AvatarPictures(), (std::vector<std::string>{SkinPictureName(0), SkinPictureName(3),
                                                        SkinPictureName(17)}));
  Click("Avatar2");
  EXPECT_EQ(Int("isCheese"), 1);
  for (const SkinEntry& skin : SkinCatalogue()) {
    if (skin.index != 17) {
      // The fallback of -1 makes an absent key fail: a pick has to write 0 to every other
      // selection key, not just leave it out.
      EXPECT_EQ(store().GetInt(skin.selectionKey, -1), 0) << skin.selectionKey;
    }
  }
  // Position 1 is GG, which was selected when the panel opened.
  EXPECT_EQ(profile().previousSelectedIndex, 1);
  scene.RunFrame(kDt);
  EXPECT_EQ(TextOf("WornSkin"), "Cheese");
}

TEST_F(ShopTest, PickingTheFlameSkinLogsIt) {
  prefkeys::kSkin.Set(store(), 9, 1);
  OpenShopScene(1000);
  // Capturing starts after the scene is open, so only a line logged by the pick itself is counted.
  LogCapture log;
  Click("Avatar1");
  EXPECT_EQ(log.Count("Flame"), 1);
  EXPECT_EQ(Int("isFlame"), 1);
}

TEST_F(ShopTest, EveryControlOnTheCoinScreensIsLargeEnoughForAFinger) {
  // Joins the names so that a failure prints which controls are too small.
  const auto names = [](const std::vector<GameObject*>& objects) {
    std::string out;
    for (const GameObject* o : objects) out += o->name + " ";
    return out;
  };
  prefkeys::kLastLevel.Set(store(), 3);
  Open(scenes::kLevelComplete);
  EXPECT_EQ(names(UiSystem::SmallTouchTargets(scene)), "");
  OpenShopScene(1000);
  EXPECT_EQ(names(UiSystem::SmallTouchTargets(scene)), "") << "profile panel";
  // The scene opens on the profile panel, so the shop panel has to be brought up for a check of
  // its own.
  Click("OpenShopButton");
  EXPECT_EQ(names(UiSystem::SmallTouchTargets(scene)), "") << "shop panel";
}

}  // namespace
}  // namespace sky
