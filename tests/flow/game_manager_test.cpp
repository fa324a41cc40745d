/*
 * Runs whole small levels frame by frame and checks how a level ends: by reaching the finish, by
 * losing the character, or by a direct switch. The finish notices the player and, after a short
 * linger, has the game manager store progress, tell the achievement step and ask the loader for
 * the next scene. The fixture builds every level with the same rig, and the tests read results
 * from the preference store, the fakes and the build index. Preferences outlive a scene load while
 * scene objects are rebuilt, so tests clear stored keys themselves where an earlier case would
 * interfere.
 */
#include "flow/game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render.h"
#include "engine/scene.h"
#include "flow/display_time.h"
#include "flow/finish_point.h"
#include "flow/level_loader.h"
#include "presentation/audio_manager.h"

namespace sky {
namespace {

constexpr float kDt = 1.f / 60;

// Stands in for the pause menu: counts how often its button was hidden.
struct FakePauseMenu : Behaviour, PauseButtonControl {
  int hidden = 0;
  void DeactivatePauseButton() override { ++hidden; }
};

// Records what the level-end achievement step was told, and what was stored by then.
struct RecordingAchievements : LevelEndAchievements {
  std::vector<LevelCompletion> calls;
  std::vector<int> isDoneWhenCalled;
  void SetAchievements(Scene& scene, const LevelCompletion& c) override {
    calls.push_back(c);
    // The flag is read during the call itself, since a look after the frame could not tell which
    // of the two came first. The key goes by level number, not build index.
    isDoneWhenCalled.push_back(
        prefkeys::kIsDone.Get(scene.prefs(), scenes::BuildIndexToLevel(c.buildIndex)));
  }
};

// The level rig the flow needs: character, finish, game manager, loader, clock, camera, pause
// menu; the finish at (10, 0) and the character far away at the start.
class LevelEndTest : public ::testing::Test {
 protected:
  LevelEndTest() {
    // The builders run at each load, not here, and read the fixture's fields through the captured
    // pointer. Screens that are not levels get just a bare loader.
    std::vector<SceneBuilder> list;
    for (int i = 0; i < scenes::kSceneCount; ++i) {
      if (scenes::IsLevel(i))
        list.push_back([this](Scene& s) { BuildLevel(s); });
      else
        list.push_back([](Scene& s) { s.CreateObject("Screen").AddComponent<LevelLoader>(); });
    }
    scene.SetSceneList(std::move(list));
  }

  // The scene is a parameter rather than the fixture's own member, so a test that needs a separate
  // scene can build the same level in it.
  void BuildLevel(Scene& s) {
    GameObject& cam = s.CreateObject("Main Camera");
    cam.AddComponent<Camera>(CameraDef{.postProcessing = cameraAuthoredPost});
    GameObject& loaderObject = s.CreateObject("LevelLoader");
    LevelLoader& loader = loaderObject.AddComponent<LevelLoader>();
    GameObject& gm = s.CreateObject("GameManager");
    GameManager& manager = gm.AddComponent<GameManager>();
    manager.levelLoader = loader;
    manager.mainCamera = cam;
    manager.levelEndAchievements = &achievements;
    GameObject& player = s.CreateObject("Player");
    player.tag = "Player";
    player.transform().SetPosition(Vec3{0, 0, 0});
    Display_Time& clock = s.CreateObject("Timer").AddComponent<Display_Time>();
    // The clock wants the level number, which is one less than the build index: scene 5 is level
    // 4.
    clock.WhichLIsIt = scenes::BuildIndexToLevel(s.buildIndex());
    s.CreateObject("PauseMenu").AddComponent<FakePauseMenu>();
    GameObject& finishObject = s.CreateObject("Finish");
    finishObject.transform().SetPosition(Vec3{10, 0, 0});
    FinishPoint& finish = finishObject.AddComponent<FinishPoint>();
    finish.player = player;
    finish.gameManagerObject = gm;
    finish.timeDisplayer = clock;
  }

  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame count. Without it, a quotient such as 5.9999 for 0.1
    // s would be cut to 5 frames instead of 6.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) scene.RunFrame(kDt);
  }
  // These accessors search again at each call because a load replaces the objects; a reference
  // kept across a load would dangle. They dereference the result unchecked, so the current scene
  // must be a level.
  GameManager& Manager() { return *scene.FindObjectOfType<GameManager>(); }
  FinishPoint& Finish() { return *scene.FindObjectOfType<FinishPoint>(); }
  GameObject& Player() { return *scene.FindWithTag("Player"); }
  PreferenceStore& prefs() { return scene.prefs(); }

  // Members are destroyed in reverse order, so the scene goes first and the manager's raw pointer
  // to this recorder stays valid until then. Keep it declared above the scene.
  RecordingAchievements achievements;
  bool cameraAuthoredPost = false;
  Scene scene;
};

TEST_F(LevelEndTest, ReachingTheFinishCompletesOnceAndLeavesForTheRightScreen) {
  struct Case {
    int buildIndex;
    int next;
  };
  for (const Case c : {Case{2, scenes::kLevelComplete}, Case{9, scenes::kLevelComplete},
                       Case{16, scenes::kCredits}}) {
    SCOPED_TRACE(c.buildIndex);
    // The recorder belongs to the fixture and would carry calls over from the previous case,
    // whereas the pause menu's counter starts at 0 with each load.
    achievements.calls.clear();
    scene.LoadSceneNow(c.buildIndex);
    Run(0.5f);
    EXPECT_FALSE(Finish().isScaling);
    const float spin = Finish().transform().rotation();
    EXPECT_NE(spin, 0.f) << "the finish spins all the time";

    // The offset of 0.5 and 0.3 gives a distance of about 0.58, inside the reach of 1.
    Player().transform().SetPosition(Vec3{9.5f, 0.3f, 0});
    Run(0.1f);
    EXPECT_TRUE(Finish().isCompletingLevel);
    EXPECT_GT(Finish().transform().localScale().x, 1.f);
    EXPECT_TRUE(scene.FindObjectOfType<Display_Time>()->levelHasEnded);
    EXPECT_EQ(scene.FindObjectOfType<FakePauseMenu>()->hidden, 1);
    const float lastTime = prefkeys::kLastTime.Get(prefs());
    // The level ran for 0.5 s before the player was moved, so a stored time above that shows the
    // clock's value was saved at the trigger.
    EXPECT_GT(lastTime, 0.5f);

    Run(0.6f);  // lingering: no second save, nothing completed yet
    EXPECT_EQ(prefkeys::kLastTime.Get(prefs()), lastTime);
    EXPECT_TRUE(achievements.calls.empty());
    EXPECT_EQ(scene.FindObjectOfType<FakePauseMenu>()->hidden, 1);

    Run(0.25f);  // 0.8 s after the trigger
    ASSERT_EQ(achievements.calls.size(), 1u);
    const int level = scenes::BuildIndexToLevel(c.buildIndex);
    // The two keys count differently: the last level is kept as a build index, the done flag under
    // the level number, so scene 9 stores 9 and "isDone8".
    EXPECT_EQ(prefkeys::kLastLevel.Get(prefs()), c.buildIndex);
    EXPECT_EQ(prefs().GetInt("isDone" + std::to_string(level)), 1);
    EXPECT_EQ(achievements.isDoneWhenCalled[0], 1) << "progress is stored before achievements";

    // The frames since the move now add up to 1.75 s. The switch is due at about 1.8 s, 0.8 s of
    // lingering plus 1 s of transition, and the next 0.15 s carries the run past it.
    Run(0.8f);
    EXPECT_EQ(scene.buildIndex(), c.buildIndex) << "still in the transition";
    Run(0.15f);
    EXPECT_EQ(scene.buildIndex(), c.next);
  }
}

// The distance must be below 1, and only x and y count: the second position is 0.999 away in the
// plane although its z is 40.
TEST_F(LevelEndTest, OnlyStrictlyInsideReachTriggersAndDepthIsIgnored) {
  scene.LoadSceneNow(5);
  Run(0.1f);
  Player().transform().SetPosition(Vec3{11, 0, 0});  // exactly 1.0 away
  Run(0.5f);
  EXPECT_FALSE(Finish().isScaling);
  Player().transform().SetPosition(Vec3{10, 0.999f, 40});
  Run(kDt);
  EXPECT_TRUE(Finish().isScaling);
}

TEST_F(LevelEndTest, ProgressMarkOpensTheNextLevelAndNeverGoesDown) {
  struct Case {
    int stored;  // -1: no key
    int buildIndex;
    int expected;
  };
  // The mark equals the finished scene's build index, which is also the number of the next level:
  // finishing scene 6, level 5, gives 6. A stored 3 rises to 6, while a stored 10 survives
  // finishing scene 4.
  const Case cases[] = {{-1, 2, 2}, {-1, 6, 6}, {3, 6, 6}, {10, 4, 10}, {6, 6, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buildIndex);
    prefs().DeleteAll();
    if (c.stored >= 0) prefkeys::kLevelReached.Set(prefs(), c.stored);
    scene.LoadSceneNow(c.buildIndex);
    // Flushing first leaves nothing pending, so the pending sync seen below can only come from the
    // completion.
    ASSERT_TRUE(prefs().Flush());
    ASSERT_FALSE(prefs().syncPending());
    Manager().CompleteLevel();
    EXPECT_EQ(prefkeys::kLevelReached.Get(prefs()), c.expected);
    EXPECT_TRUE(prefs().syncPending()) << "a completed level is synced to the disk soon";
  }
}

TEST_F(LevelEndTest, TheAchievementStepHearsWhetherThisWasTheFirstCompletion) {
  scene.LoadSceneNow(2);
  Manager().CompleteLevel();
  // Loading again gives a new manager but keeps the store, so the second completion must learn
  // from the saved flag that it is not the first.
  scene.LoadSceneNow(2);
  Manager().CompleteLevel();
  ASSERT_EQ(achievements.calls.size(), 2u);
  EXPECT_TRUE(achievements.calls[0].firstCompletion);
  EXPECT_FALSE(achievements.calls[1].firstCompletion);
  EXPECT_EQ(achievements.calls[1].buildIndex, 2);
}

TEST_F(LevelEndTest, DirectSwitchesSkipTheTransitionAndRecordNothing) {
  scene.LoadSceneNow(16);
  // This goes simply to the following build index, so the last level leads to the level-complete
  // screen here, while finishing it leads to the credits.
  Manager().LoadNextLevel();
  // One frame is enough because no transition is waited for.
  scene.RunFrame(kDt);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelComplete);
  EXPECT_FALSE(prefs().HasKey("isDone15"));
  EXPECT_FALSE(prefs().HasKey("LastLevel"));

  scene.LoadSceneNow(7);
  Run(0.5f);
  Manager().Restart();
  scene.RunFrame(kDt);
  EXPECT_EQ(scene.buildIndex(), 7);
  EXPECT_EQ(scene.FindObjectOfType<Display_Time>()->time, 0.f) << "a fresh scene";
}

TEST_F(LevelEndTest, FailureRunsOnceThoughReportedEveryFrame) {
  LogCapture log;
  Mixer mixer;  // before the scene's sources, which it outlives
  auto clip = AudioClip::Create("death", Mixer::kSampleRate, 1,
                                std::vector<float>(Mixer::kSampleRate * 2, 0.1f));
  {
    // A scene of its own, in an inner block, is destroyed before the mixer. The fixture's scene
    // would outlive the mixer and leave its sources pointing at a dead one.
    Scene level;
    std::vector<SceneBuilder> list;
    for (int i = 0; i < scenes::kSceneCount; ++i) {
      list.push_back([&, i](Scene& s) {
        // Scenes that are not levels stay empty here; the death screen only has to be reached.
        if (!scenes::IsLevel(i)) return;
        BuildLevel(s);
        s.CreateObject("Audio_Manager")
            .AddComponent<Audio_Manager>(std::vector<Sound>{
                {.name = "PlayerDeath", .clip = clip, .group = EnsureGameMixer(mixer).effects}});
      });
    }
    level.SetSceneList(std::move(list));
    level.LoadSceneNow(6);
    level.RunFrame(kDt);
    AudioSource& death = *Audio_Manager::instance->sounds[0].source;

    GameManager& manager = *level.FindObjectOfType<GameManager>();
    manager.EndLevel();
    EXPECT_TRUE(death.isPlaying());
    std::vector<float> out(4800 * 2);
    mixer.Render(out.data(), 4800);  // a tenth of a second of the sound
    // Nothing is rendered after this point, so the play position can change only if the sound is
    // started again. The clip lasts 2 s and cannot have run out.
    const float played = death.time();
    EXPECT_GT(played, 0.05f);
    for (int i = 0; i < 30; ++i) {
      manager.EndLevel();  // the driver keeps reporting while the character is lost
      level.RunFrame(kDt);
    }
    EXPECT_EQ(death.time(), played) << "not restarted";
    EXPECT_EQ(log.Count("Game Over"), 1);
    // With the 30 frames above this makes 70, past the 60 that the first report's one-second
    // transition takes.
    for (int i = 0; i < 40; ++i) level.RunFrame(kDt);
    EXPECT_EQ(level.buildIndex(), scenes::kDeath);
  }
}

TEST_F(LevelEndTest, LosingTheCharacterRightAfterTheFinishLetsTheFirstTransitionDecide) {
  scene.LoadSceneNow(3);
  Run(0.1f);
  Player().transform().SetPosition(Vec3{10, 0, 0});
  Run(0.3f);
  Manager().EndLevel();  // its 1 s transition ends before the completion's (0.8 s + 1 s)
  // Counted from the player's move, the completion is recorded at about 0.8 s, the death screen
  // loads at 1.3 s and the completion's own switch would come at 1.8 s. The run ends at 2.8 s, so
  // a late switch would show.
  Run(2.5f);
  EXPECT_EQ(scene.buildIndex(), scenes::kDeath);
  EXPECT_EQ(prefs().GetInt("isDone2"), 1) << "the completion still recorded its progress";
}

TEST_F(LevelEndTest, PostProcessingFollowsTheStoredSettingFromTheNextFrame) {
  struct Case {
    int stored;  // -1: no key
    bool authored;
    bool atStart;
  };
  // In the first three cases the authored value is the opposite of the expected one, so the start
  // must really write the camera's setting; a missing key counts as off.
  const Case cases[] = {{1, false, true}, {-1, true, false}, {0, true, false}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs().DeleteAll();
    if (c.stored >= 0) prefkeys::kPostProcessing.Set(prefs(), c.stored);
    // This must be set before the load, because the builder reads it while creating the camera.
    cameraAuthoredPost = c.authored;
    scene.LoadSceneNow(4);
    Camera& cam = *scene.FindObjectOfType<Camera>();
    Manager().Start();  // before any frame: what the start alone decides
    EXPECT_EQ(cam.settings.postProcessing, c.atStart);
  }

  // Changed from the pause menu's settings while paused: applied on the next frame.
  prefs().DeleteAll();
  cameraAuthoredPost = false;
  scene.LoadSceneNow(4);
  Camera& cam = *scene.FindObjectOfType<Camera>();
  scene.RunFrame(kDt);
  // At time scale 0 game time stands still but frames still run, and the setting has to be picked
  // up in them.
  scene.time().SetTimeScale(0);
  prefkeys::kPostProcessing.Set(prefs(), 1);
  EXPECT_FALSE(cam.settings.postProcessing);
  scene.RunFrame(kDt);
  EXPECT_TRUE(cam.settings.postProcessing);
  prefkeys::kPostProcessing.Set(prefs(), 0);
  scene.RunFrame(kDt);
  EXPECT_FALSE(cam.settings.postProcessing);
  scene.time().SetTimeScale(1);
}

}  // namespace
}  // namespace sky
