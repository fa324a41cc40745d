// The settings page, on the pause menu of level 1 and on the settings screen: the three switches
// mirrored into the store every frame, the clock group following its switch while paused,
// post-processing reaching the level camera, and the age answer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/scene_index.h"
#include "engine/log.h"
#include "engine/render/render.h"
#include "flow/game_manager.h"
#include "flow/pause_menu.h"
#include "flow/settings_scene.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

using test_support::kDt;

// Tests open the page through OpenInLevel or OpenScreen, move its switches and then compare the
// switch, the stored key and, in a level, the object or camera that the switch governs. A switch
// can move by a click, by SetIsOn, which runs its callback, or by SetIsOnWithoutNotify, which
// leaves the change to the page's per-frame step. Tests of that step therefore run a frame before
// they check. The helpers read the store while opening, so flags have to be set before either is
// called.
class SettingsPageTest : public test_support::ScreensTest {
 protected:
  SettingsPageTest() {
    // The last argument replaces a value already in the environment, so the test uses the source
    // tree's assets whatever the shell had set. It has to happen before a test opens its first
    // scene.
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  // Level 1, paused, on the settings page.
  SettingsScene& OpenInLevel() {
    Open(scenes::LevelToBuildIndex(1));
    menu = scene.FindObjectOfType<PauseMenu>();
    menu->Pause();
    menu->GoToSettings();
    // The level is already paused here, so this frame gives the page a step while the level's time
    // scale is 0.
    scene.RunFrame(kDt);
    return *scene.FindObjectOfType<SettingsScene>();
  }
  SettingsScene& OpenScreen() {
    Open(scenes::kSettings);
    return *scene.FindObjectOfType<SettingsScene>();
  }
  // A missing key gives -1, so an expected 0 proves that the page wrote the key and not just that
  // nothing is there.
  int Stored(const char* key) { return prefs().HasKey(key) ? prefs().GetInt(key) : -1; }

  // Set by OpenInLevel alone, and null in a test that opens the settings screen. It belongs to the
  // loaded level.
  PauseMenu* menu = nullptr;
};

TEST_F(SettingsPageTest, AFreshStoreStartsAllThreeOffAndStoresZeroOnTheFirstFrame) {
  for (const bool inLevel : {true, false}) {
    SCOPED_TRACE(inLevel ? "pause menu" : "settings screen");
    // Without this the second pass would find the zeros written by the first, and would no longer
    // start from a fresh store.
    prefs().DeleteAll();
    LogCapture log;
    SettingsScene& page = inLevel ? OpenInLevel() : OpenScreen();
    scene.RunFrame(kDt);
    EXPECT_FALSE(page.postProcessingToggle->isOn());
    EXPECT_FALSE(page.fpsToggle->isOn());
    EXPECT_FALSE(page.timerToggle->isOn());
    EXPECT_EQ(Stored("PostProcessing"), 0);
    EXPECT_EQ(Stored("FPS_Display"), 0);
    EXPECT_EQ(Stored("TimerON"), 0);
    // In the level the page has had at least two frames by now, so a single line shows that the
    // per-frame mirroring does not log each time.
    EXPECT_EQ(log.Count("PP Off"), 1);
  }
}

TEST_F(SettingsPageTest, StoredFlagsSetTheSwitchesAndOtherValuesLeaveThemAsAuthored) {
  struct Case {
    int stored;
    bool on;
  };
  // With 7 stored, the switch keeps its authored state, off, and the page then writes 0 over the
  // 7.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{7, false}}) {
    SCOPED_TRACE(c.stored);
    prefs().SetInt("PostProcessing", c.stored);
    prefs().SetInt("FPS_Display", c.stored);
    prefs().SetInt("TimerON", c.stored);
    SettingsScene& page = OpenScreen();
    EXPECT_EQ(page.postProcessingToggle->isOn(), c.on);
    EXPECT_EQ(page.fpsToggle->isOn(), c.on);
    EXPECT_EQ(page.timerToggle->isOn(), c.on);
    // The page rewrites every flag from its switches.
    EXPECT_EQ(Stored("TimerON"), c.on ? 1 : 0);
    EXPECT_EQ(Stored("FPS_Display"), c.on ? 1 : 0);
  }
}

TEST_F(SettingsPageTest, TheStoreMirrorsTheSwitchesEvenWhenNoCallbackRuns) {
  SettingsScene& page = OpenScreen();
  // No callback runs for these two changes, so only the per-frame step can carry them to the
  // store.
  page.fpsToggle->SetIsOnWithoutNotify(true);
  page.postProcessingToggle->SetIsOnWithoutNotify(true);
  scene.RunFrame(kDt);
  EXPECT_EQ(Stored("FPS_Display"), 1);
  EXPECT_EQ(Stored("PostProcessing"), 1);
}

TEST_F(SettingsPageTest, TheClockGroupFollowsItsSwitchAtOnceWhilePaused) {
  prefs().SetInt("TimerON", 1);
  SettingsScene& page = OpenInLevel();
  GameObject* clock = menu->TimerCanvas.Get();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->activeSelf());
  EXPECT_EQ(scene.time().timeScale(), 0);
  // Opened after the page, so "Timer Off" can only come from the switch change below.
  LogCapture log;
  page.timerToggle->SetIsOn(false);
  EXPECT_FALSE(clock->activeSelf()) << "hidden by the switch itself, before any frame";
  EXPECT_EQ(Stored("TimerON"), 0);
  EXPECT_TRUE(log.Contains("Timer Off"));
  // Shown again by the per-frame step when the switch moves without its callback.
  page.timerToggle->SetIsOnWithoutNotify(true);
  scene.RunFrame(kDt);
  EXPECT_TRUE(clock->activeSelf());
  EXPECT_EQ(Stored("TimerON"), 1);
}

TEST_F(SettingsPageTest, PostProcessingReachesTheLevelCameraWithinAFrame) {
  SettingsScene& page = OpenInLevel();
  Camera* camera = Camera::main(scene);
  ASSERT_NE(camera, nullptr);
  EXPECT_FALSE(camera->settings.postProcessing);
  // The click only turns the switch; the camera is checked after a frame, which is the delay the
  // page is allowed.
  Click("PostProcessingToggle");
  scene.RunFrame(kDt);
  EXPECT_TRUE(camera->settings.postProcessing);
  page.postProcessingToggle->SetIsOn(false);
  scene.RunFrame(kDt);
  EXPECT_FALSE(camera->settings.postProcessing);
}

TEST_F(SettingsPageTest, AnAgeAnswerHereReplacesAnyEarlierOne) {
  for (const bool inLevel : {true, false}) {
    SCOPED_TRACE(inLevel ? "pause menu" : "settings screen");
    // 2 is the stored "no". Starting from it makes the "yes" below a real change to 1, and the
    // second answer a change back to 2.
    prefs().SetInt("Over13", 2);
    SettingsScene& page = inLevel ? OpenInLevel() : OpenScreen();
    Click("AgeButton");
    EXPECT_TRUE(Shown("AgePanel"));
    // The page is deactivated, not destroyed, while the question shows, so the reference stays
    // usable for the checks after the answer.
    EXPECT_FALSE(page.gameObject().activeSelf());
    Click("AgeYes");
    EXPECT_EQ(Stored("Over13"), 1);
    EXPECT_FALSE(Shown("AgePanel"));
    EXPECT_TRUE(page.gameObject().activeSelf());
    Click("AgeButton");
    Click("AgeNo");
    EXPECT_EQ(Stored("Over13"), 2);
    EXPECT_TRUE(page.gameObject().activeSelf());
  }
}

TEST_F(SettingsPageTest, TheSettingsScreenLeadsToTheControlsPageAndBack) {
  OpenScreen();
  Click("ControlsButton");
  EXPECT_TRUE(Shown("ControlsPage"));
  Click("SidesToggle");
  EXPECT_EQ(Stored("isSides"), 1);
  // Escape closes the innermost page first: this press leaves the settings screen open with time
  // running, and the next one leaves for the title.
  Tap(Key::Escape);
  EXPECT_FALSE(Shown("ControlsPage"));
  EXPECT_EQ(scene.time().timeScale(), 1);
  Tap(Key::Escape);
  // Slightly longer than the one-second scene transition, so the title has loaded by the check.
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::kTitleMenu);
}

}  // namespace
}  // namespace sky
