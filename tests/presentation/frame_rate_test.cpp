// The frame-rate counters: the rate's rounding and text, the HUD label obeying the stored setting
// (also when it changes while the game is paused) and measuring against real time, and the
// developer counter, which only a --dev run's levels carry.

#include <gtest/gtest.h>

#include <string>

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "presentation/display_fps.h"
#include "presentation/mobile_utils.h"
#include "scenes/level_rig.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

TEST(FrameRate, RoundsToTheNearestWholeRateHalvesToEven) {
  struct Case {
    int64_t frames;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {60, 1.0, "FPS: 60"},  {119, 2.0, "FPS: 60"}, {117, 2.0, "FPS: 58"}, {121, 2.0, "FPS: 60"},
      {123, 2.0, "FPS: 62"}, {179, 3.0, "FPS: 60"}, {61, 1.0, "FPS: 61"},  {30, 0.5, "FPS: 60"},
      {0, 1.0, "FPS: 0"},    {1, 4.0, "FPS: 0"},    {3, 4.0, "FPS: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames in " + std::to_string(c.seconds) + " s");
    EXPECT_EQ(FrameRateText(RoundedFrameRate(c.frames, c.seconds)), c.text);
  }
}

class FrameRateLabel : public ::testing::Test {
 protected:
  void Build(int setting) {
    prefkeys::kFpsDisplay.Set(scene.prefs(), setting);
    scene.BeginBuild();
    GameObject& hud = scene.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    counter = &AddFrameRateLabel(scene, &hud.transform());
    scene.EndBuild();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) scene.RunFrame(kDt);
  }
  std::string Shown() const { return counter->_fpsText->text; }
  void Set(int setting) { prefkeys::kFpsDisplay.Set(scene.prefs(), setting); }

  Scene scene;
  Display_FPS* counter = nullptr;
};

TEST_F(FrameRateLabel, OnShowsThePlaceholderThenTheMeasuredRate) {
  Build(1);
  scene.RunFrame(kDt);
  EXPECT_EQ(Shown(), "FPS: 30");
  Seconds(0.8f);
  EXPECT_EQ(Shown(), "FPS: 30");
  Seconds(0.4f);
  EXPECT_EQ(Shown(), "FPS: 60");
  EXPECT_EQ(counter->fps, "FPS: 60");
}

TEST_F(FrameRateLabel, OffShowsNothing) {
  Build(0);
  Seconds(3);
  EXPECT_EQ(Shown(), "");
}

TEST_F(FrameRateLabel, CountsFramesPerRealSecondAtAnyTimeScale) {
  // At half speed an interval of game time lasts two real seconds and 120 frames: still 60.
  Build(1);
  scene.time().SetTimeScale(0.5f);
  Seconds(2.2f);
  EXPECT_EQ(Shown(), "FPS: 60");
}

TEST_F(FrameRateLabel, FollowsTheSettingChangedWhilePaused) {
  Build(1);
  Seconds(2.5f);
  ASSERT_EQ(Shown(), "FPS: 60");

  // Paused with the setting on: the placeholder.
  scene.time().SetTimeScale(0);
  scene.RunFrame(kDt);
  EXPECT_EQ(Shown(), "FPS: 30");

  // Switched off in the pause menu: blank at once, and blank after resuming (the running measure
  // ends at its next tick instead of writing again).
  Set(0);
  scene.RunFrame(kDt);
  EXPECT_EQ(Shown(), "");
  Seconds(1);
  EXPECT_EQ(Shown(), "");
  scene.time().SetTimeScale(1);
  Seconds(3);
  EXPECT_EQ(Shown(), "");
  EXPECT_FALSE(counter->coroutineShouldStop);

  // Switched on again in a later pause: the placeholder, then a fresh measure after resuming.
  scene.time().SetTimeScale(0);
  Set(1);
  scene.RunFrame(kDt);
  EXPECT_EQ(Shown(), "FPS: 30");
  scene.time().SetTimeScale(1);
  Seconds(0.5f);
  EXPECT_EQ(Shown(), "FPS: 30");
  Seconds(0.7f);
  EXPECT_EQ(Shown(), "FPS: 60");
}

TEST(FrameRateInLevels, EveryLevelHasTheLabelAndOnlyDevRunsTheDeveloperCounter) {
  for (const bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "player run");
    Log::SetConsoleEcho(false);
    LogCapture log;
    Scene scene;
    scene.SetDeveloperKeys(dev);
    scene.BeginBuild();
    BuildLevelRig(scene, LevelRigDef{});
    scene.EndBuild();
    for (int i = 0; i < 75; ++i) scene.RunFrame(kDt);
    Log::SetConsoleEcho(true);

    EXPECT_NE(scene.FindObjectOfType<Display_FPS>(), nullptr);
    MobileUtilsScript* developer = scene.FindObjectOfType<MobileUtilsScript>();
    ASSERT_EQ(developer != nullptr, dev);
    EXPECT_EQ(log.Count("Start!!!!!!!!!!!!!!"), dev ? 1 : 0);
    if (!dev) continue;
    EXPECT_EQ(log.Count("FPS: 60"), 1);
    EXPECT_EQ(developer->label->text, "FPS: 60");
  }
}

}  // namespace
}  // namespace sky
