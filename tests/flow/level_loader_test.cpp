/*
 * Checks that each loader operation starts the overlay's transition at once and switches to the
 * right scene one second of game time later. The fixture gives all scenes the same loader and
 * overlay, so a test can start from any build index, call an operation and step frames up to and
 * past the switch. Overlapping requests, a paused game and a missing overlay are covered as well.
 * The waiting belongs to the scene that started it, so a switch also ends whatever else was still
 * waiting there.
 */
#include "flow/level_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/anim/anim.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

// Every one of the 24 scenes carries a loader with its transition overlay, as the screens do.
class LevelLoaderTest : public ::testing::Test {
 protected:
  LevelLoaderTest() {
    std::vector<SceneBuilder> list;
    for (int i = 0; i < scenes::kSceneCount; ++i) {
      list.push_back([](Scene& s) {
        GameObject& overlay = s.CreateObject("Transition");
        overlay.AddComponent<Animator>(
            Tweens::TriggerSet("Start", Tweens::Fade(0, 1, 1), AfterClip::Hold));
        GameObject& o = s.CreateObject("LevelLoader");
        // The loader has to be given its overlay; it does not fail without one, as the last test
        // shows.
        o.AddComponent<LevelLoader>().transition = overlay.GetComponent<Animator>();
      });
    }
    scene.SetSceneList(std::move(list));
  }

  // Both lookups are repeated at each call because every load builds a new loader and overlay.
  LevelLoader& Loader() { return *scene.FindObjectOfType<LevelLoader>(); }
  Animator& Overlay() { return *scene.Find("Transition")->GetComponent<Animator>(); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }

  Scene scene;
};

TEST_F(LevelLoaderTest, EveryOperationLoadsItsSceneAfterOneSecondOfTransition) {
  struct Case {
    const char* operation;
    int from;
    std::function<void(LevelLoader&)> call;
    int target;
  };
  // The targets are raw build indices, so LevelToLoad(14) opens scene 14 with no level offset. The
  // controls and credits operations share scene 20.
  const std::vector<Case> cases = {
      {"LoadNextLevel", 5, [](LevelLoader& l) { l.LoadNextLevel(); }, 6},
      {"LoadNextLevel on the last level", 16, [](LevelLoader& l) { l.LoadNextLevel(); }, 17},
      {"RetryThisLevel", 9, [](LevelLoader& l) { l.RetryThisLevel(); }, 9},
      {"LevelToLoad", 1, [](LevelLoader& l) { l.LevelToLoad(14); }, 14},
      {"LoadSceneSelevtLV", 21, [](LevelLoader& l) { l.LoadSceneSelevtLV(); }, 1},
      {"LevelComplete", 3, [](LevelLoader& l) { l.LevelComplete(); }, 17},
      {"LoadShop", 17, [](LevelLoader& l) { l.LoadShop(); }, 18},
      {"YouDied", 4, [](LevelLoader& l) { l.YouDied(); }, 19},
      {"LoadControlsLV", 21, [](LevelLoader& l) { l.LoadControlsLV(); }, 20},
      {"LoadCreditsLV", 21, [](LevelLoader& l) { l.LoadCreditsLV(); }, 20},
      {"LoadMenu", 7, [](LevelLoader& l) { l.LoadMenu(); }, 21},
      {"LoadLeaderboardsScene", 21, [](LevelLoader& l) { l.LoadLeaderboardsScene(); }, 22},
      {"LoadSettingsScene", 21, [](LevelLoader& l) { l.LoadSettingsScene(); }, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    scene.LoadSceneNow(c.from);
    scene.RunFrame(kDt);
    c.call(Loader());
    // No frame has run since the call, so the trigger must be set by the call itself.
    EXPECT_TRUE(Overlay().GetBool("Start")) << "the overlay's transition is fired at once";
    // 57 frames stay short of the 60 that make a second, and the 6 that follow go past it. The two
    // checks thus pin the length of the transition from both sides.
    Run(0.95f);
    EXPECT_EQ(scene.buildIndex(), c.from) << "still in the transition";
    Run(0.1f);
    EXPECT_EQ(scene.buildIndex(), c.target);
  }
}

TEST_F(LevelLoaderTest, RetryFromTheDeathScreenUsesTheStoredBuildIndexOrTheStartScreen) {
  scene.LoadSceneNow(scenes::kDeath);
  Loader().DiedPlayLevelAgani();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::kStartupTitle) << "nothing stored: scene 0";

  // The stored value is used as a build index without conversion: 12 leads back to scene 12.
  prefkeys::kLastLevel.Set(scene.prefs(), 12);
  scene.LoadSceneNow(scenes::kDeath);
  Loader().DiedPlayLevelAgani();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 12);
}

TEST_F(LevelLoaderTest, TheWaitIsGameTimeAndNeverEndsWhilePaused) {
  scene.LoadSceneNow(5);
  scene.time().SetTimeScale(0);
  Loader().LoadMenu();
  // Five seconds of frames pass with no game time, so the wait does not advance. After the pause
  // it still needs its full second.
  Run(5);
  EXPECT_EQ(scene.buildIndex(), 5);
  scene.time().SetTimeScale(1);
  Run(1.05f);
  EXPECT_EQ(scene.buildIndex(), scenes::kTitleMenu);
}

TEST_F(LevelLoaderTest, TwoTransitionsTheFirstToFinishDecides) {
  scene.LoadSceneNow(5);
  Loader().YouDied();
  Run(0.5f);
  Loader().LevelComplete();
  // This ends 1.7 s after the first call. The death screen came at 1.0 s, and the second request
  // would have been due at 1.5 s, so the check already covers the moment it could have replaced
  // the screen.
  Run(1.2f);
  EXPECT_EQ(scene.buildIndex(), scenes::kDeath);
  Run(1);  // the later routine ended with its scene
  EXPECT_EQ(scene.buildIndex(), scenes::kDeath);

  // Started in the same frame, both finish in the same frame: the first call still wins.
  scene.LoadSceneNow(5);
  Loader().LoadShop();
  Loader().LoadMenu();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), scenes::kShop);
}

TEST(LevelLoader, QuitAsksThePlatformAndAMissingOverlayStillChangesTheScene) {
  LogCapture log;
  int quits = 0;
  // The quit service is replaced by a counter, so the request can be observed without ending the
  // test process.
  Scene scene(SceneServices{.quit = [&] { ++quits; }});
  // The first scene's loader is left without an overlay on purpose, to reach the warning path.
  scene.SetSceneList({[](Scene& s) { s.CreateObject("L").AddComponent<LevelLoader>(); },
                      [](Scene& s) { s.CreateObject("next"); }});
  scene.LoadSceneNow(0);
  LevelLoader& loader = *scene.FindObjectOfType<LevelLoader>();
  loader.QuitGame();
  EXPECT_EQ(quits, 1);
  loader.LoadNextLevel();
  EXPECT_TRUE(log.Contains("has no transition overlay"));
  // 70 frames leave a margin over the usual 60, so the test asks only that the scene has changed
  // by then.
  for (int i = 0; i < 70; ++i) scene.RunFrame(kDt);
  EXPECT_EQ(scene.buildIndex(), 1);
}

}  // namespace
}  // namespace sky
