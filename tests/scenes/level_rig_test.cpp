// The level rig around every level: the settings stored by the pause and settings pages apply as
// soon as the level starts, before the pause menu has ever been opened; the pause button stops the
// shown clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/ui/ui.h"
#include "flow/pause_menu.h"
#include "screens_fixture.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

class LevelRigStart : public test_support::ScreensTest {
 protected:
  LevelRigStart() {
    setenv("SKYLIFT_ASSETS", (fs::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  ~LevelRigStart() override { unsetenv("SKYLIFT_ASSETS"); }
  bool Active(const std::string& name) { return scene.Find(name) != nullptr; }
};

TEST_F(LevelRigStart, TheClockShowsOnlyWhenTheSettingIsOn) {
  struct Case {
    std::optional<int> timerOn;  // nullopt: never stored (a fresh store)
    bool shown;
  };
  for (const Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.timerOn ? std::to_string(*c.timerOn) : "missing");
    prefs().DeleteAll();
    if (c.timerOn) prefkeys::kTimerOn.Set(prefs(), *c.timerOn);
    Open(scenes::LevelToBuildIndex(1));
    Run(0.1f);
    EXPECT_EQ(Active("TimerCanvas"), c.shown);
  }
}

TEST_F(LevelRigStart, StoredButtonsSchemeAndVolumesApplyAtTheFirstFrame) {
  prefkeys::kIsButtons.Set(prefs(), 1);
  prefkeys::kVolume.Set(prefs(), -25.f);
  Open(scenes::LevelToBuildIndex(1));
  Run(0.1f);
  EXPECT_TRUE(Active("EarthButtons"));
  EXPECT_FALSE(Active("EarthJoystick"));
  const PauseMenu* menu = scene.FindObjectOfType<PauseMenu>(true);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->musicSlider.Get(), nullptr);
  EXPECT_FLOAT_EQ(menu->musicSlider.Get()->value(), -25.f);
}

TEST_F(LevelRigStart, TheShownClockStandsStillWhilePausedAndRunsOnAfterResume) {
  prefkeys::kTimerOn.Set(prefs(), 1);
  Open(scenes::LevelToBuildIndex(1));
  Run(0.5f);
  Click("PauseButton");
  const std::string paused = TextOf("TimerText");
  Run(1.5f);
  EXPECT_EQ(TextOf("TimerText"), paused);
  Click("ResumeButton");
  Run(1.5f);
  EXPECT_NE(TextOf("TimerText"), paused);
  EXPECT_EQ(scene.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace sky
