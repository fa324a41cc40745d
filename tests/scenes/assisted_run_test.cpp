// Assisted runs of level 1: a slowed game speed is the level's time scale (kept through a
// pause, normal again once the level ends), and the run's time is kept apart from the records:
// stored as the last time with the "Assisted" mark and as the assisted best, never as the best
// time, and never posted to a leaderboard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/scene_index.h"
#include "flow/display_time.h"
#include "flow/finish_point.h"
#include "flow/pause_menu.h"
#include "scenes/screens_fixture.h"
#include "services/google_manager.h"
#include "support/recording_game_services.h"

namespace sky {
namespace {

using test_support::kDt;

class AssistedRunTest : public test_support::ScreensTest {
 protected:
  AssistedRunTest() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
    // New bests are posted while the sign-in manager's sign-in worked.
    scene.CreateObject("GoogleManager_").AddComponent<GoogleManager_>().gameServices = &services;
  }
  // Level 1 played for `seconds` of real time at the stored speed, then the character put on
  // the finish; ends on the level-complete screen.
  void PlayLevelOne(float seconds) {
    Open(scenes::LevelToBuildIndex(1));
    scene.FindObjectOfType<Display_Time>()->gameServices = &services;
    Run(seconds);
    FinishPoint* finish = scene.FindObjectOfType<FinishPoint>();
    ASSERT_NE(finish, nullptr);
    finish->player->transform().SetPosition(finish->transform().position());
    Run(4);  // the finish's wait and the transition run in game time: slower when slowed
    ASSERT_EQ(scene.buildIndex(), scenes::kLevelComplete);
  }
  float Get(const char* key) { return prefs().GetFloat(key); }

  test_support::RecordingGameServices services;
};

TEST_F(AssistedRunTest, TheGameSpeedIsTheLevelsTimeScaleThroughAPause) {
  prefs().SetInt("x.assist.gameSpeed", 50);
  Open(scenes::LevelToBuildIndex(1));
  Run(1);
  EXPECT_FLOAT_EQ(scene.time().speed(), 0.5f);
  EXPECT_NEAR(scene.FindObjectOfType<Display_Time>()->time, 0.5f, 0.03f)
      << "a real second is half a second of game time";
  PauseMenu* menu = scene.FindObjectOfType<PauseMenu>();
  menu->Pause();
  Run(0.5f);
  EXPECT_EQ(scene.time().deltaTime(), 0);
  menu->Resume();
  Run(0.1f);
  EXPECT_FLOAT_EQ(scene.time().speed(), 0.5f) << "kept through the pause";
  EXPECT_NEAR(scene.time().deltaTime(), kDt * 0.5f, 1e-6);
  // Changed on the assist page mid-level: it holds from the next frame.
  prefs().SetInt("x.assist.gameSpeed", 70);
  Run(0.1f);
  EXPECT_FLOAT_EQ(scene.time().speed(), 0.7f);
  Open(scenes::kSettings);
  EXPECT_FLOAT_EQ(scene.time().speed(), 1) << "menus run at normal speed";
}

TEST_F(AssistedRunTest, AnAssistedTimeIsKeptApartAndTheUnassistedBestWins) {
  prefs().SetFloat("Highscore1", 30);
  prefs().SetInt("x.assist.gameSpeed", 60);
  PlayLevelOne(2);
  const float assisted = Get("LastTime");
  EXPECT_GT(assisted, 0);
  EXPECT_LT(assisted, 30) << "faster than the best, yet no best time";
  EXPECT_EQ(Get("Highscore1"), 30);
  EXPECT_EQ(Get("x.assistedBest1"), assisted);
  EXPECT_EQ(prefs().GetInt("x.lastTimeAssisted"), 1);
  EXPECT_TRUE(services.scores.empty()) << "never posted";
  EXPECT_TRUE(Shown("AssistedMark"));
  EXPECT_EQ(TextOf("BestSek"), "30.00");
  EXPECT_EQ(TextOf("Par"), "Par 0:30");  // the level's par, beside the best

  // A slower assisted run keeps the assisted best; a run at full speed is a record again.
  PlayLevelOne(4);
  EXPECT_EQ(Get("x.assistedBest1"), assisted);
  prefs().SetInt("x.assist.gameSpeed", 100);
  PlayLevelOne(1);
  EXPECT_EQ(prefs().GetInt("x.lastTimeAssisted"), 0);
  EXPECT_FALSE(Shown("AssistedMark"));
  EXPECT_EQ(Get("Highscore1"), Get("LastTime"));
  EXPECT_EQ(services.scores.size(), 1u);
  EXPECT_EQ(Get("x.assistedBest1"), assisted);
}

}  // namespace
}  // namespace sky
