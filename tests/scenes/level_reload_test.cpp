// Developer mode: an open level is rebuilt when its map file changes on disk, a broken edit shows
// the error screen and a later good edit brings the level back; without developer mode nothing
// is watched.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/level_file_watcher.h"
#include "flow/pause_menu.h"
#include "player/controls_page.h"
#include "scenes/game_levels.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// A small level: a floor, the spawn, the finish and `crates` crates on the floor.
std::string Map(int crates) {
  std::string objects = R"({"id":1,"type":"Player","point":true,"x":64,"y":256},)"
                        R"({"id":2,"type":"FinishPoint","point":true,"x":480,"y":256})";
  for (int i = 0; i < crates; ++i)
    objects += R"(,{"id":)" + std::to_string(10 + i) + R"(,"type":"Box","x":)" +
               std::to_string(160 + 48 * i) + R"(,"y":256,"width":32,"height":32})";
  return R"({"type":"map","width":20,"height":10,"tilewidth":32,"tileheight":32,"layers":[)"
         R"({"type":"objectgroup","name":"Ground","objects":[{"id":3,"x":0,"y":288,"width":640,"height":32}]},)"
         R"({"type":"objectgroup","name":"Objects","objects":[)" +
         objects + "]}]}";
}

// Level 1 of a temporary assets folder, played in a scene list whose build index 2 is that level.
struct ReloadRig {
  fs::path dir;
  fs::path map;
  Scene scene;

  explicit ReloadRig(bool developerMode) {
    PauseMenu::GameIsPaused = false;
    dir = fs::temp_directory_path() /
          ("skylift-reload-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir / "levels");
    map = dir / "levels" / "level01.tmj";
    setenv("SKYLIFT_ASSETS", dir.c_str(), 1);
    Write(Map(0));
    auto empty = [](Scene&) {};
    scene.SetSceneList({empty, empty, [developerMode](Scene& s) {
                          BuildMapLevel(s, 2, {.reloadOnChange = developerMode});
                        }});
    scene.LoadSceneNow(2);
  }
  ~ReloadRig() {
    unsetenv("SKYLIFT_ASSETS");
    fs::remove_all(dir);
  }

  // Writes the map and moves its time on by a second, so the change shows on any file system.
  void Write(const std::string& text) {
    const bool existed = fs::exists(map);
    const auto before = existed ? fs::last_write_time(map) : fs::file_time_type{};
    std::ofstream(map) << text;
    if (existed) fs::last_write_time(map, before + std::chrono::seconds(1));
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) scene.RunFrame(1.f / 60);
  }
  size_t Crates() const { return scene.FindGameObjectsWithTag("Box").size(); }
  bool ErrorShown() const { return scene.Find("ErrorScreen") != nullptr; }
};

TEST(LevelReload, AnEditedMapIsRebuiltUnderTheSameBuildIndex) {
  ReloadRig rig(true);
  rig.Run(0.2);
  ASSERT_EQ(rig.Crates(), 0u);
  rig.Write(Map(2));
  rig.Run(0.2);
  EXPECT_EQ(rig.Crates(), 0u) << "looked at the file sooner than every half second";
  LogCapture log;
  rig.Run(0.4);
  EXPECT_EQ(rig.Crates(), 2u);
  EXPECT_EQ(rig.scene.buildIndex(), 2);
  EXPECT_TRUE(log.Contains("level01.tmj changed on disk: reloading scene 2"));
  rig.Run(1.5);
  EXPECT_EQ(rig.Crates(), 2u) << "an unchanged file is not reloaded again";
  EXPECT_EQ(rig.scene.FindObjectsOfType<LevelFileWatcher>().size(), 1u);
}

TEST(LevelReload, ABrokenEditShowsTheErrorScreenAndTheNextGoodEditTheLevel) {
  ReloadRig rig(true);
  LogCapture log;
  rig.Write(
      R"({"type":"map","width":20,"height":10,"tilewidth":32,"tileheight":32,"layers":[)"
      R"({"type":"objectgroup","name":"Objects","objects":[{"id":7,"type":"Dragon","x":0,"y":0}]}]})");
  rig.Run(0.7);
  EXPECT_TRUE(rig.ErrorShown());
  EXPECT_TRUE(log.Contains("object 7: unknown class 'Dragon'"));
  rig.Write(R"({"type":"map", "layers": [)");  // cut off mid-save: still the error screen
  rig.Run(0.7);
  EXPECT_TRUE(rig.ErrorShown());
  rig.Write(Map(1));
  rig.Run(0.7);
  EXPECT_FALSE(rig.ErrorShown());
  EXPECT_EQ(rig.Crates(), 1u);
  EXPECT_NE(rig.scene.FindWithTag("Player"), nullptr);
}

TEST(LevelReload, TheWatchRunsOnRealTimeWhilePlayIsHeldAndTheNewLevelPlays) {
  struct Case {
    const char* name;
    void (*hold)(Scene&);
  };
  const Case cases[] = {
      {"paused", [](Scene& s) { s.FindObjectOfType<PauseMenu>(true)->Pause(); }},
      {"controls page open", [](Scene& s) { s.FindObjectOfType<ControlsPage>()->Open(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReloadRig rig(true);
    rig.Run(0.1);
    c.hold(rig.scene);
    ASSERT_EQ(rig.scene.time().timeScale(), 0);
    rig.Write(Map(1));
    rig.Run(0.7);
    EXPECT_EQ(rig.Crates(), 1u);
    EXPECT_EQ(rig.scene.time().timeScale(), 1);
    EXPECT_FALSE(PauseMenu::GameIsPaused);
  }
}

TEST(LevelReload, WithoutDeveloperModeAnEditChangesNothing) {
  ReloadRig rig(false);
  EXPECT_EQ(rig.scene.FindObjectOfType<LevelFileWatcher>(true), nullptr);
  rig.Write(Map(2));
  rig.Run(1.5);
  EXPECT_EQ(rig.Crates(), 0u);
}

TEST(LevelReload, AMapThatIsGoneForAMomentIsWaitedOut) {
  ReloadRig rig(true);
  rig.Run(0.1);
  fs::remove(rig.map);  // an editor saving by replacing the file
  rig.Run(0.7);
  EXPECT_FALSE(rig.ErrorShown());
  EXPECT_NE(rig.scene.FindWithTag("Player"), nullptr);
  rig.Write(Map(1));
  rig.Run(0.7);
  EXPECT_EQ(rig.Crates(), 1u);
}

}  // namespace
}  // namespace sky
