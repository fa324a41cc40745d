// The desktop and assist settings by keyboard alone, on one save across restarts of the game:
// every setting changed through the settings screen and its assist page, found shown again and
// applied after a restart (the display, the volumes, the game speed, the touch controls, the
// magnet key), and level 1 played slowed, its time kept apart from the best.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/scene_index.h"
#include "engine/app.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "scenes/scene_list.h"
#include "support/saved_game.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// Part 1, on the settings screen from a fresh save: each setting by keys alone.
constexpr const char* kChangeEverything = R"(#! --scene 23
wait 0.1
expect-focus BackButton
press Tab 0.1
expect-focus PostProcessingToggle
press Right 0.1
expect-focus FullscreenToggle
press Return 0.1
expect-pref x.display.fullscreen 1
expect-log display: fullscreen, vsync on
press Down 0.1
expect-focus VsyncToggle
press Return 0.1
expect-pref x.display.vsync 0
press Down 0.1
expect-focus WindowSizeSlider
press Right 0.1
expect-pref x.display.width 1600
expect-pref x.display.height 900
expect-text SettingsPage/WindowSizeSliderRow/Value 1600 x 900
press Down 0.1
expect-focus MusicSlider
press Left 0.1
expect-pref volume -4
press Down 0.1
expect-focus SoundsSlider
press Left 0.1
press Left 0.1
expect-pref soundsVolume -8
press Down 0.1
expect-focus BackButton
press Left 0.1
expect-focus AssistButton
press Return 0.1
expect-shown AssistPanel
expect-focus GameSpeedSlider
press Left 0.1
press Left 0.1
press Left 0.1
press Left 0.1
press Left 0.1
press Left 0.1
expect-pref x.assist.gameSpeed 50
press Down 0.1
expect-focus ControlsSizeSlider
press Right 0.1
press Right 0.1
expect-pref x.assist.controlsSize 110
press Down 0.1
expect-focus ControlsOpacitySlider
press Left 0.1
press Left 0.1
press Left 0.1
expect-pref x.assist.controlsOpacity 85
press Down 0.1
expect-focus ReduceFlashingToggle
press Return 0.1
expect-pref x.assist.reduceFlashing 1
press Down 0.1
expect-focus HoldToGrabToggle
press Return 0.1
expect-pref x.assist.holdToGrab 1
expect-text AssistPanel/HoldToGrabToggle/State Hold to grab
press Escape 0.1
expect-hidden AssistPanel
expect-focus AssistButton
)";

// Part 2, after a restart: the display comes back as it was left, and every row shows it.
constexpr const char* kFindEverything = R"(#! --scene 23
wait 0.1
expect-log display: fullscreen, vsync off
expect-text SettingsPage/FullscreenToggle/State On
expect-text SettingsPage/VsyncToggle/State Off
expect-text SettingsPage/WindowSizeSliderRow/Value 1600 x 900
expect-text SettingsPage/MusicSliderRow/Value -4 dB
expect-text SettingsPage/SoundsSliderRow/Value -8 dB
press Left 0.1
press Return 0.1
expect-text AssistPanel/GameSpeedSliderRow/Value 50 %
expect-text AssistPanel/ControlsSizeSliderRow/Value 110 %
expect-text AssistPanel/ControlsOpacitySliderRow/Value 85 %
expect-text AssistPanel/ReduceFlashingToggle/State On
expect-text AssistPanel/HoldToGrabToggle/State Hold to grab
)";

// Part 4: level 1's keyboard run at half speed, every wait twice as long in real time, over
// the same ground as at full speed; its time is the last time, marked assisted, not the best.
constexpr const char* kSlowedLevelOne = R"(#! --scene 2
wait 0.700
key Right down
wait 6.000
press Space 0.200
wait 4.000
press Space 0.200
wait 7.200
press Space 0.200
wait 3.000
press Space 0.200
wait 4.100
press Space 0.200
wait 2.000
press Space 0.200
wait 4.300
press Space 0.200
wait 2.800
press Space 0.200
wait 17.300
key Right up
expect-scene 17
expect-shown AssistedMark
expect-pref x.lastTimeAssisted 1
)";

class SettingsRestartTest : public test_support::SavedGameTest {
 protected:
  SettingsRestartTest() : SavedGameTest("settings") {}

  // The game as it starts for a player: its scenes and its long-lived objects.
  static AppContent Game() {
    AppContent content;
    content.scenes = BuildSceneList();
    content.onStart = CreateLongLivedObjects;
    return content;
  }
  std::string Play(const std::string& script) { return PlayOnSave(0, script, Game()); }
};

TEST_F(SettingsRestartTest, EverySettingChangedByKeysIsAppliedAfterARestart) {
  ASSERT_EQ(Play(kChangeEverything), "");
  ASSERT_EQ(Play(kFindEverything), "");

  // Part 3: a level after another restart, frame by frame.
  {
    App app(Options(scenes::LevelToBuildIndex(1)), Game());
    ASSERT_TRUE(app.Start());
    for (int i = 0; i < 30; ++i) app.Frame(1.f / 60);
    Scene& scene = app.scene();
    EXPECT_FLOAT_EQ(scene.time().speed(), 0.5f);
    for (Joystick* j : scene.FindObjectsOfType<Joystick>(true)) {
      EXPECT_FLOAT_EQ(j->transform().localScale().x, 1.1f);
      EXPECT_NEAR(j->handleColor.a, 0.85f, 1e-5);
    }
    // Hold to grab: the magnet is on while E is held and lets go with it.
    Toggle* magnet = scene.Find("MagnetToggle")->GetComponent<Toggle>();
    ASSERT_FALSE(magnet->isOn());
    app.input().KeyDown(Key::E);
    for (int i = 0; i < 10; ++i) app.Frame(1.f / 60);
    EXPECT_TRUE(magnet->isOn());
    app.input().KeyUp(Key::E);
    for (int i = 0; i < 2; ++i) app.Frame(1.f / 60);
    EXPECT_FALSE(magnet->isOn());
    app.Finish();
  }

  ASSERT_EQ(Play(kSlowedLevelOne), "");
  auto store = PreferenceStore::Open(dir);
  EXPECT_GT(store->GetFloat("x.assistedBest1"), 20);
  EXPECT_EQ(store->GetFloat("x.assistedBest1"), store->GetFloat("LastTime"));
  EXPECT_FALSE(store->HasKey("Highscore1"));
}

}  // namespace
}  // namespace sky
