#include "economy/coins_manager.h"

#include <gtest/gtest.h>

#include "core/pref_keys.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

// A wallet with two balance labels, made in a scene whose store the test fills first.
struct Wallet {
  explicit Wallet(Scene& scene) {
    // Built as a scene is: the wallet wakes once its labels are listed.
    scene.BeginBuild();
    GameObject& o = scene.CreateObject("Wallet");
    first = &CreateUiObject(scene, "First", &o.transform()).AddComponent<Text>();
    second = &CreateUiObject(scene, "Second", &o.transform()).AddComponent<Text>();
    wallet = &o.AddComponent<CoinsManager>();
    wallet->allCoinsTextUI = {first, second};
    scene.EndBuild();
  }
  Text* first;
  Text* second;
  CoinsManager* wallet;
};

TEST(CoinsManager, FirstRunStartsFromTheStartAmountAndStoresItAtOnce) {
  Scene scene;
  Wallet w(scene);
  EXPECT_EQ(w.wallet->Coins, 1000);
  EXPECT_EQ(w.first->text, "1000");
  EXPECT_EQ(w.second->text, "1000");
  EXPECT_EQ(scene.prefs().GetInt(prefkeys::kCoins.name, -1), 1000) << "stored from creation on";
}

TEST(CoinsManager, AStoredBalanceIsUsedAsItIs) {
  Scene scene;
  prefkeys::kCoins.Set(scene.prefs(), 50);
  Wallet w(scene);
  EXPECT_EQ(w.wallet->Coins, 50);
  EXPECT_EQ(w.first->text, "50");
}

TEST(CoinsManager, APriceEqualToTheBalanceCanBePaid) {
  Scene scene;
  prefkeys::kCoins.Set(scene.prefs(), 300);
  Wallet w(scene);
  struct Case {
    int price;
    bool enough;
  };
  for (const Case c : {Case{299, true}, Case{300, true}, Case{301, false}, Case{0, true}}) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(w.wallet->HasEnoughCoins(c.price), c.enough);
  }
}

TEST(CoinsManager, SpendingIsStoredAndShownByTheNextFrame) {
  Scene scene;
  Wallet w(scene);
  w.wallet->UseCoins(300);
  EXPECT_EQ(prefkeys::kCoins.Get(scene.prefs()), 1000) << "UseCoins leaves the store to the frame";
  scene.RunFrame(kDt);
  EXPECT_EQ(prefkeys::kCoins.Get(scene.prefs()), 700);
  EXPECT_EQ(w.first->text, "700");
  EXPECT_EQ(w.second->text, "700");
}

TEST(CoinsManager, ARewardAddedToTheFieldReachesEveryLabelAndTheStore) {
  Scene scene;
  Wallet w(scene);
  w.wallet->Coins += 50;
  scene.RunFrame(kDt);
  EXPECT_EQ(w.first->text, "1050");
  EXPECT_EQ(w.second->text, "1050");
  EXPECT_EQ(prefkeys::kCoins.Get(scene.prefs()), 1050);
}

TEST(CoinsManager, TheWalletUndoesOutsideChangesToLabelsAndStore) {
  Scene scene;
  Wallet w(scene);
  w.first->text = "9999";
  prefkeys::kCoins.Set(scene.prefs(), 1500);  // a direct payout while a wallet lives is lost
  scene.RunFrame(kDt);
  EXPECT_EQ(w.first->text, "1000");
  EXPECT_EQ(prefkeys::kCoins.Get(scene.prefs()), 1000);
}

// Erasing every saved entry while a wallet shows is a fresh start, not a balance to write back.
TEST(CoinsManager, ErasingTheSavedDataGoesBackToTheStartAmount) {
  Scene scene;
  prefkeys::kCoins.Set(scene.prefs(), 50);
  Wallet w(scene);
  scene.prefs().DeleteAll();
  scene.RunFrame(kDt);
  EXPECT_EQ(w.wallet->Coins, 1000);
  EXPECT_EQ(w.first->text, "1000");
  EXPECT_EQ(prefkeys::kCoins.Get(scene.prefs()), 1000);
}

}  // namespace
}  // namespace sky
