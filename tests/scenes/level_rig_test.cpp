// The rig around every level, as a real level scene builds it: what the pause menu applies when
// the level starts and what it reaches while the overlay is closed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/audio.h"
#include "flow/finish_point.h"
#include "flow/pause_menu.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

class LevelRigTest : public test_support::ScreensTest {
 protected:
  LevelRigTest() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  ~LevelRigTest() override { unsetenv("SKYLIFT_ASSETS"); }
};

TEST_F(LevelRigTest, TheTimerSettingAppliesWhenTheLevelStarts) {
  prefs().SetInt("TimerON", 0);
  Open(2);
  Run(0.1f);
  ASSERT_NE(scene.Find("HUD"), nullptr);
  EXPECT_FALSE(Shown("TimerText"));
}

TEST_F(LevelRigTest, StoredVolumesAndTheButtonsSchemeApplyWhenTheLevelStarts) {
  prefs().SetFloat("volume", -20);
  prefs().SetInt("isButtons", 1);
  Open(2);
  Run(0.1f);
  PauseMenu* menu = scene.FindObjectOfType<PauseMenu>();
  ASSERT_NE(menu, nullptr) << "the pause menu is live while the overlay is closed";
  float level = 1;
  ASSERT_TRUE(menu->musicAudioMixer->GetFloat("volume", level));
  EXPECT_FLOAT_EQ(level, -20);
  EXPECT_TRUE(Shown("EarthButtons"));
  EXPECT_FALSE(Shown("EarthJoystick"));
  EXPECT_FALSE(PauseMenu::GameIsPaused);
}

TEST_F(LevelRigTest, ReachingTheFinishHidesThePauseButton) {
  Open(2);
  Run(0.1f);
  ASSERT_TRUE(Shown("PauseButton"));
  FinishPoint* finish = scene.FindObjectOfType<FinishPoint>();
  ASSERT_NE(finish, nullptr);
  finish->player->transform().SetPosition(finish->transform().position());
  Run(0.1f);
  EXPECT_TRUE(finish->isCompletingLevel);
  EXPECT_FALSE(Shown("PauseButton"));
}

TEST_F(LevelRigTest, EveryWayOutOfThePauseMenuUnfreezesBeforeTheTransition) {
  struct Case {
    const char* button;
    int scene;
  };
  for (const Case c : {Case{"RestartButton", 2}, Case{"MenuButton", 21}}) {
    SCOPED_TRACE(c.button);
    Open(2);
    Run(0.1f);
    Ref<PauseMenu> menu = scene.FindObjectOfType<PauseMenu>();
    Click("PauseButton");
    ASSERT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 0);
    Click(c.button);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 1);
    Run(0.9f);
    EXPECT_TRUE(menu) << "the scene changes only after the one-second transition";
    Run(0.2f);
    EXPECT_FALSE(menu) << "the level was left";
    EXPECT_EQ(scene.buildIndex(), c.scene);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FLOAT_EQ(scene.time().timeScale(), 1);
  }
}

}  // namespace
}  // namespace sky
