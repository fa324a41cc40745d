// The level-select scene built from assets/levels/map.tmj: fifteen signs in their looks, a locked
// sign opening the ad panel, the saved places put back, and a level left through the selector.

#include "scenes/map_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/flow_classes.h"
#include "flow/lv_button.h"
#include "flow/pause_menu.h"
#include "flow/settings_scene.h"
#include "mechanics/save_box_position.h"
#include "presentation/save_shader_texture.h"
#include "scenes/game_levels.h"
#include "scenes/scene_list.h"
#include "services/ad_panel.h"

namespace sky {
namespace {

// Each test drives one Scene that has the game's scene list. It seeds preferences, calls Open to
// load the level select and run a frame, clicks signs, lets game time pass with Run, and reads the
// build index or preferences to see what happened. The preferences and the SKYLIFT_ASSETS variable
// are the shared state, and both are set before Open so that the load sees them. Level gives the
// pedestal in the world, Sign the button on the screen for the same number.
class MapSceneTest : public ::testing::Test {
 protected:
  MapSceneTest() {
    // The last argument replaces a value already in the environment, so a developer's own setting
    // cannot steer the tests.
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
    scene.SetSceneList(BuildSceneList());
  }
  ~MapSceneTest() override { unsetenv("SKYLIFT_ASSETS"); }

  void Open() {
    scene.LoadSceneNow(scenes::kLevelSelect);
    scene.RunFrame(kDt);
  }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame: 1.1 s gives 66 frames, even when the float
    // division lands just below 66 and would be cut to 65.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }
  LvButton& Level(int n) {
    for (LvButton* lv : scene.FindObjectsOfType<LvButton>(true))
      if (lv->myIndex == n) return *lv;
    // A reference cannot stand for "not found", so a missing level throws, which gtest reports as
    // a failure of the running test.
    throw std::runtime_error("no level " + std::to_string(n) + " on the map");
  }
  Button& Sign(int n) {
    // Needs an opened map holding this sign, as the lookups are dereferenced directly.
    return *scene.Find("LevelButton" + std::to_string(n))->GetComponent<Button>();
  }
  GameObject& Crate(const std::string& index) {
    // The index is text because it is also the prefix of the crate's preference keys: crate "0" is
    // stored under "0BoxPosition_X".
    for (saveBoxPosition* box : scene.FindObjectsOfType<saveBoxPosition>())
      if (box->myBoxIndex == index) return box->gameObject();
    throw std::runtime_error("no crate " + index);
  }

  static constexpr float kDt = 1.f / 60;
  Scene scene;
};

TEST_F(MapSceneTest, AMissingMapShowsTheErrorScreen) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto empty =
      std::filesystem::temp_directory_path() / ("skylift-no-map-" + std::to_string(::getpid()));
  std::filesystem::create_directories(empty / "levels");
  // Replaces the path set by the constructor, and has to come before Open, which reads the map.
  setenv("SKYLIFT_ASSETS", empty.c_str(), 1);
  Open();
  GameObject* screen = scene.Find("ErrorScreen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(scene.FindObjectOfType<LvButton>(), nullptr);
  // It names the map, not a level, and Escape leads back by its Back button.
  EXPECT_EQ(scene.Find("Title")->GetComponent<Text>()->text, "The level map could not be loaded");
  const auto* keys = screen->GetComponent<FocusScope>();
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->cancelButton.Get(), scene.Find("BackButton")->GetComponent<Button>());
  std::filesystem::remove_all(empty);
}

TEST_F(MapSceneTest, AFreshStoreShowsLevelOneReadyAndEveryOtherLevelLockedOrComingSoon) {
  Open();
  EXPECT_EQ(scene.Find("ErrorScreen"), nullptr);
  EXPECT_EQ(scene.FindObjectsOfType<LvButton>().size(), 15u);
  for (int n = 1; n <= 15; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // The missing map is tested first, so it outweighs the number: an unbuilt level is ComingSoon,
    // never Locked. Of the built ones, level 1 is Ready and level 2 Locked.
    const LvButton::Look want = !LevelHasMap(n) ? LvButton::Look::ComingSoon
                                : n == 1        ? LvButton::Look::Ready
                                                : LvButton::Look::Locked;
    EXPECT_EQ(Level(n).look(), want);
    const std::string sign = "LevelButton" + std::to_string(n);
    EXPECT_NE(scene.Find(sign), nullptr);
    EXPECT_EQ(Level(n).mySoon->activeSelf(), want == LvButton::Look::ComingSoon);
  }
}

TEST_F(MapSceneTest, TheClockSwitchShowsNoClockOnTheMap) {
  Open();
  PauseMenu* menu = scene.FindObjectOfType<PauseMenu>(true);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->TimerCanvas);
  menu->Pause();
  menu->GoToSettings();
  // The settings are looked up only after a frame has run since GoToSettings.
  scene.RunFrame(kDt);
  SettingsScene* settings = scene.FindObjectOfType<SettingsScene>();
  ASSERT_NE(settings, nullptr);
  settings->timerToggle->SetIsOn(true);
  scene.RunFrame(kDt);
  // The switch still stores its value here; only the clock itself stays away.
  EXPECT_EQ(scene.prefs().GetInt("TimerON"), 1);
  EXPECT_EQ(scene.Find("TimerCanvas"), nullptr);
}

TEST_F(MapSceneTest, OnlyADeveloperRunExportsTheSkinTable) {
  Open();
  EXPECT_EQ(scene.FindObjectOfType<SaveShaderTexture>(), nullptr);
  // The flag is set before the second Open because the exporter is added, or left out, as the
  // scene loads.
  scene.SetDeveloperKeys(true);
  // The capture has to exist before Open, since the line is logged during the load and its first
  // frame.
  LogCapture log;
  Open();
  EXPECT_NE(scene.FindObjectOfType<SaveShaderTexture>(), nullptr);
  EXPECT_TRUE(log.Contains("SkinLut:")) << "exported once at start";
}

// Level 3 is still to come: finishing levels 1 and 2 opens level 4, and its sign enters it.
TEST_F(MapSceneTest, AfterLevelsOneAndTwoTheNextBuiltLevelIsReachable) {
  scene.prefs().SetInt("isDone1", 1);
  scene.prefs().SetInt("isDone2", 1);
  Open();
  const bool levelThreeToCome = !LevelHasMap(3);
  EXPECT_EQ(Level(3).look(), levelThreeToCome ? LvButton::Look::ComingSoon : LvButton::Look::Ready);
  if (!levelThreeToCome) return;  // level 3 is played in its own right then
  // Level 4 is ready although isDone3 was never set, so a level without a map does not block the
  // one after it.
  EXPECT_EQ(Level(4).look(), LvButton::Look::Ready);
  Sign(4).Click();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(4));
  EXPECT_EQ(scene.prefs().GetInt("Unlocked4"), 1);
}

// Level 6 done, pedestal 7 is ready and enters level 7.
TEST_F(MapSceneTest, WithLevelSixDoneTheSeventhPedestalEntersLevelSeven) {
  // Without its map the level would show ComingSoon, and the looks below would fail for an
  // unrelated reason.
  ASSERT_TRUE(LevelHasMap(7));
  for (int n = 1; n <= 6; ++n) scene.prefs().SetInt("isDone" + std::to_string(n), 1);
  Open();
  EXPECT_EQ(Level(6).look(), LvButton::Look::Done);
  EXPECT_EQ(Level(7).look(), LvButton::Look::Ready);
  EXPECT_EQ(Level(8).look(), LvButton::Look::Locked);
  Sign(7).Click();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(7));
  // Pins the numbering itself: the check above uses the same function on its expected side and
  // would not notice a shifted mapping.
  EXPECT_EQ(scenes::LevelToBuildIndex(7), 8);
}

// The beam levels follow on from one another: level 8 done, pedestal 9 is ready and enters it.
TEST_F(MapSceneTest, WithLevelEightDoneTheNinthPedestalEntersLevelNine) {
  ASSERT_TRUE(LevelHasMap(9));
  for (int n = 1; n <= 8; ++n) scene.prefs().SetInt("isDone" + std::to_string(n), 1);
  Open();
  EXPECT_EQ(Level(8).look(), LvButton::Look::Done);
  EXPECT_EQ(Level(9).look(), LvButton::Look::Ready);
  EXPECT_EQ(Level(10).look(), LvButton::Look::Locked);
  Sign(9).Click();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(9));
  EXPECT_EQ(scenes::LevelToBuildIndex(9), 10);
}

// Every built level follows on from the ones before it: with them done, its pedestal is ready
// and its sign enters the level's own scene.
TEST_F(MapSceneTest, EveryBuiltLevelsPedestalIsReadyOnceTheLevelsBeforeItAreDoneAndEntersIt) {
  // Starts at 2 because level 1 has no levels before it.
  for (int n = 2; n <= scenes::kLevelCount; ++n) {
    if (!LevelHasMap(n)) continue;
    SCOPED_TRACE("level " + std::to_string(n));
    // The store lasts through all passes, so every key is rewritten: for n = 4, levels 1 to 3 get
    // 1 and the rest, level 4 included, get 0.
    for (int k = 1; k <= scenes::kLevelCount; ++k)
      scene.prefs().SetInt("isDone" + std::to_string(k), k < n ? 1 : 0);
    // Also brings the scene back from the level entered in the pass before.
    Open();
    EXPECT_EQ(Level(n).look(), LvButton::Look::Ready);
    Sign(n).Click();
    Run(1.1f);
    EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(n));
  }
}

TEST_F(MapSceneTest, ALockedSignOpensTheAdPanelWithItsNumber) {
  Open();
  Sign(2).Click();
  // Longer than the 1.1 s in which a ready sign enters its level, so still being on the map shows
  // that no load was under way.
  Run(1.5f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
  AdPanel* panel = scene.FindObjectOfType<AdPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->levelNumber->text, "2");
  EXPECT_FALSE(scene.prefs().HasKey("playerPos_Y"));  // nothing was left, so nothing was saved
}

TEST_F(MapSceneTest, TheCharacterHoldsStillWhileTheAdPanelIsOpen) {
  Open();
  Run(0.5f);  // landed
  // Returns how far the character moved in x while the right key was held. The key is released and
  // one more frame run before measuring, so the next call starts with it up.
  auto runRightFor = [&](float seconds) {
    const float before = scene.FindWithTag("Player")->transform().position().x;
    scene.input().KeyDown(Key::Right);
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      scene.input().BeginFrame();
      scene.RunFrame(kDt);
    }
    scene.input().KeyUp(Key::Right);
    scene.input().BeginFrame();
    scene.RunFrame(kDt);
    return scene.FindWithTag("Player")->transform().position().x - before;
  };
  Sign(4).Click();
  EXPECT_NEAR(runRightFor(0.5f), 0, 0.05f);
  scene.FindObjectOfType<AdPanel>()->Close();
  // The same run now covers more than one unit, which shows that the panel held the character
  // before, not a wall or a dead key.
  EXPECT_GT(runRightFor(0.5f), 1);
}

TEST_F(MapSceneTest, TheSavedPlacesOfTheCharacterAndTheCratesArePutBack) {
  scene.prefs().SetFloat("playerPos_X", 44);
  scene.prefs().SetFloat("playerPos_Y", 2.5f);
  scene.prefs().SetFloat("0BoxPosition_X", 16);
  scene.prefs().SetFloat("0BoxPosition_Y", 0.5f);
  Open();
  const Vec3 at = scene.FindWithTag("Player")->transform().position();
  // Open has already run a frame, hence the tolerance; heights are not compared.
  EXPECT_NEAR(at.x, 44, 0.05f);
  EXPECT_NEAR(Crate("0").transform().position().x, 16, 0.05f);
}

TEST_F(MapSceneTest, AReadySignLeavesThroughTheSelectorWhichSavesThePlaces) {
  Open();
  Crate("0").transform().SetPosition(Vec3{12, 0.5f, 0});
  scene.RunFrame(kDt);
  Sign(1).Click();
  // Read straight after the click with no frame in between, so the places are saved by the click
  // itself and not at the end of the transition.
  EXPECT_NEAR(scene.prefs().GetFloat("0BoxPosition_X"), 12, 0.05f);
  EXPECT_TRUE(scene.prefs().HasKey("playerPos_Y"));
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(1));
}

TEST_F(MapSceneTest, TheShopButtonOpensTheShopAfterTheTransitionSavingNoPlace) {
  Open();
  std::string whyNot;
  ASSERT_TRUE(ClickByName(scene, "ShopButton", whyNot)) << whyNot;
  // 54 frames in, the map is still the current scene; the 12 frames below bring it to 66, by which
  // time the shop has loaded.
  Run(0.9f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
  Run(0.2f);
  EXPECT_EQ(scene.buildIndex(), scenes::kShop);
  EXPECT_FALSE(scene.prefs().HasKey("playerPos_Y"));  // the place saved at a level start stays
}

TEST_F(MapSceneTest, EachSignStaysOverItsPedestalAsTheCameraFollows) {
  scene.prefs().SetFloat("playerPos_X", 40);
  Open();
  // Gives the camera 30 frames to follow the character to its new place.
  Run(0.5f);
  const Camera& camera = *scene.FindWithTag("MainCamera")->GetComponent<Camera>();
  for (int n : {6, 8, 10}) {
    SCOPED_TRACE("level " + std::to_string(n));
    const Vec2 pedestal = Level(n).transform().position().xy();
    // The offset is added in world units before projecting, so the sign is tied to a point in the
    // world and has to move on the screen with the camera.
    const Vec2 want = camera.WorldToScreenPoint(pedestal + kLevelSignOffset);
    const Vec2 got = Sign(n).GetComponent<RectTransform>()->ScreenRect().center();
    EXPECT_NEAR(got.x, want.x, 1);
    EXPECT_NEAR(got.y, want.y, 1);
  }
}

}  // namespace
}  // namespace sky
