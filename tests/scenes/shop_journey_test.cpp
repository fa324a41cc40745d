// A player's way through the economy, played by input scripts: in one run from the start-up
// title (coins from level 1, the map's Shop button, a purchase and a pick on the profile panel,
// the next level wearing the skin), and as separate runs on one save, which shows the purse and
// the skins surviving a restart of the game between the parts.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/scene_index.h"
#include "economy/skins_controller.h"
#include "engine/anim/anim.h"
#include "engine/app.h"
#include "engine/log.h"
#include "presentation/skin_animations.h"
#include "scenes/scene_list.h"
#include "support/local_account.h"
#include "support/saved_game.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

AppContent Game() {
  AppContent content;
  content.scenes = BuildSceneList();
  content.onStart = testing::LocalAccountForRun::OnStart;
  return content;
}

class ShopJourney : public test_support::SavedGameTest {
 protected:
  ShopJourney() : SavedGameTest("journey") {}

  // Plays a script from `scene` on the journey's save; returns the failure, empty on success.
  std::string Play(int scene, const std::string& script) {
    const std::string failure = PlayOnSave(scene, script, Game());
    return failure.empty() ? failure : failure + " ";
  }

  static std::string Source(const std::string& path) {
    return ReadFile(fs::path(SKYLIFT_SOURCE_DIR) / path);
  }

  // The character of the open level wears the blue skin's set.
  static void ExpectWearingBlue(App& app) {
    GameObject* player = app.scene().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Animator* animator = player->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->animationSet(), SkinAnimationSet(1));
    const SkinsController* skins = player->GetComponent<SkinsController>();
    ASSERT_NE(skins, nullptr);
    EXPECT_TRUE(skins->isBlue);
  }

  const testing::LocalAccountForRun account;  // outlives every app a test makes
};

TEST_F(ShopJourney, OneRunFromTheTitleEarnsCoinsBuysASkinAndTheNextLevelWearsIt) {
  AppOptions o = Options(scenes::kStartupTitle);
  o.scriptPath = SKYLIFT_SOURCE_DIR "/tests/journeys/coins_to_worn_skin.skyscript";
  App app(o, Game());
  ASSERT_EQ(app.Run(), 0) << app.failure();
  ASSERT_EQ(app.scene().buildIndex(), scenes::LevelToBuildIndex(2));
  ExpectWearingBlue(app);
}

TEST_F(ShopJourney, CoinsFromALevelBuyASkinThatTheNextLevelWears) {
  EXPECT_EQ(Play(scenes::kShop, Source("tests/journeys/parts/first_shop_visit.skyscript")), "");
  EXPECT_EQ(Play(scenes::LevelToBuildIndex(1),
                 Source("tests/levels/level01.skyscript") +
                     Source("tests/journeys/parts/level_complete_reward.skyscript")),
            "");
  EXPECT_EQ(Play(scenes::kShop, Source("tests/journeys/parts/buy_and_wear_blue.skyscript")), "");

  // Level 1 again: the character wears the blue skin's set.
  App app(Options(scenes::LevelToBuildIndex(1)), Game());
  ASSERT_TRUE(app.Start());
  for (int i = 0; i < 3; ++i) app.Frame(1.f / 60);
  ExpectWearingBlue(app);
  app.Finish();
}

}  // namespace
}  // namespace sky
