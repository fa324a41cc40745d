// What a level's HUD does for a newcomer with keys or a gamepad: the touch controls step aside
// while keys steer (and steer as before), and come back at the first touch; the switch key away
// from a station says so, and at a station it switches without a word.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "player/player_movement.h"
#include "player/switch_cue.h"
#include "player/touch_controls_visibility.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

class NewcomerHudTest : public test_support::ScreensTest {
 protected:
  NewcomerHudTest() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  ~NewcomerHudTest() override { unsetenv("SKYLIFT_ASSETS"); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      scene.input().BeginFrame();
      ui.ProcessInput(scene);
      scene.RunFrame(test_support::kDt);
    }
  }
  float PlayerX() { return scene.FindWithTag("Player")->transform().position().x; }
  // Whether the control group's first widget (its joystick or its arrow) draws and takes touches.
  bool Drawn(const char* group) {
    GameObject* g = scene.Find(group);
    if (!g) return false;
    if (const auto* stick = g->GetComponent<Joystick>()) return stick->isLive();
    const Transform* first = g->transform().children().front();
    return first->gameObject().GetComponent<Image>()->isLive();
  }
};

TEST_F(NewcomerHudTest, TouchControlsStepAsideWhileKeysSteerAndComeBackAtTheFirstTouch) {
  struct Case {
    const char* scheme;  // stored scheme key, or null for the default joystick
    const char* group;   // the earth-mode controls of that scheme
  };
  for (const Case c : {Case{nullptr, "EarthJoystick"}, Case{"isButtons", "EarthButtons"}}) {
    SCOPED_TRACE(c.group);
    prefs().DeleteAll();
    if (c.scheme) prefs().SetInt(c.scheme, 1);
    Open(scenes::LevelToBuildIndex(1));
    Frames(30);
    EXPECT_TRUE(Drawn(c.group)) << "a fresh level starts for touch";
    const float before = PlayerX();
    scene.input().KeyDown(Key::Right);
    Frames(30);
    scene.input().KeyUp(Key::Right);
    Frames(1);
    EXPECT_FALSE(Drawn(c.group));
    ASSERT_NE(scene.Find(c.group), nullptr) << "out of sight, not hidden: the scheme still holds";
    EXPECT_GT(PlayerX() - before, 1.5f) << "the keys steer as before";
    scene.input().TouchDown(0, {960, 700});
    Frames(1);
    scene.input().TouchUp(0, {960, 700});
    Frames(1);
    EXPECT_TRUE(Drawn(c.group));
  }
}

TEST_F(NewcomerHudTest, TheSwitchKeyAwayFromAStationGivesACueAndAtOneSwitches) {
  Open(scenes::LevelToBuildIndex(4));  // "Weightless": a station a few steps to the right
  Frames(20);
  const SwitchCue* cue = scene.FindObjectOfType<SwitchCue>();
  ASSERT_NE(cue, nullptr);
  const PlayerMovement* driver = scene.FindObjectOfType<PlayerMovement>();
  scene.input().KeyDown(Key::Q);
  Frames(1);
  scene.input().KeyUp(Key::Q);
  Frames(1);
  EXPECT_TRUE(cue->shown());
  EXPECT_FALSE(driver->MoonGravityOn);
  Frames(static_cast<int>(SwitchCue::kShowSeconds * 60) + 2);
  EXPECT_FALSE(cue->shown()) << "a short cue";

  scene.input().KeyDown(Key::Right);
  Frames(30);
  scene.input().KeyUp(Key::Right);
  Frames(18);
  scene.input().KeyDown(Key::Q);
  Frames(1);
  scene.input().KeyUp(Key::Q);
  Frames(1);
  EXPECT_TRUE(driver->MoonGravityOn);
  EXPECT_FALSE(cue->shown());
}

}  // namespace
}  // namespace sky
