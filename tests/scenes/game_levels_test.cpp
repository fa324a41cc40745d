// Level maps in the game: the committed Tiled project matches the classes, a bad map shows the
// error screen instead of crashing, and a good map is built with the rig around it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/scene.h"
#include "flow/finish_point.h"
#include "player/player_movement.h"
#include "scenes/game_levels.h"

namespace sky {
namespace {

namespace fs = std::filesystem;

// The whole file is compared as text with what the registered classes generate, so a changed
// class, or even changed formatting of the JSON, fails here until the file is generated again. A
// file that cannot be opened reads as an empty string.
TEST(GameLevels, TheCommittedTiledProjectDeclaresTheRegisteredClasses) {
  std::ifstream in(fs::path(SKYLIFT_SOURCE_DIR) / "assets" / "skylift.tiled-project");
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), GameLevelClasses().TiledProjectJson())
      << "regenerate it with: build/skylift --tiled-project > assets/skylift.tiled-project";
}

// Points SKYLIFT_ASSETS at a temporary folder that holds just a level01.tmj, for as long as the
// object lives. The folder is named by process id alone, so two of these must not live at once in
// one process: they would share the folder, and the first destroyed would delete it.
struct AssetsOverride {
  fs::path dir;
  explicit AssetsOverride(const std::string& level01) {
    dir = fs::temp_directory_path() / ("skylift-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir / "levels");
    // The temporary stream closes at the end of this statement, so the map is fully on disk before
    // anything reads it.
    std::ofstream(dir / "levels" / "level01.tmj") << level01;
    setenv("SKYLIFT_ASSETS", dir.c_str(), 1);
  }
  // The variable is unset, not put back to an earlier value, so a test that needs the real assets
  // sets it itself.
  ~AssetsOverride() {
    unsetenv("SKYLIFT_ASSETS");
    fs::remove_all(dir);
  }
};

TEST(GameLevels, ABadMapShowsItsProblemOnTheErrorScreen) {
  AssetsOverride assets(R"({"type":"map","width":10,"height":10,"tilewidth":32,"tileheight":32,
    "layers":[{"type":"objectgroup","name":"Objects","objects":[
      {"id":4,"type":"Dragon","x":0,"y":0,"width":32,"height":32}]}]})");
  LogCapture log;
  Scene scene;
  scene.BeginBuild();
  // A bad map still counts as built: the call returns true and the scene holds the error screen
  // instead of the level. Build index 2 is level 1, hence level01.tmj in the message.
  EXPECT_TRUE(BuildMapLevel(scene, 2));
  scene.EndBuild();
  EXPECT_NE(scene.Find("ErrorScreen"), nullptr);
  EXPECT_TRUE(log.Contains("level01.tmj: object 4: unknown class 'Dragon'"));
  std::string report;
  // The same problem must also be found without building a scene.
  const auto problem = CheckLevels(report);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("unknown class 'Dragon'"), std::string::npos);
}

TEST(GameLevels, TheFirstLevelIsBuiltWithTheRig) {
  setenv("SKYLIFT_ASSETS", (fs::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  Scene scene;
  scene.BeginBuild();
  ASSERT_TRUE(BuildMapLevel(scene, 2));
  scene.EndBuild();
  // The level is already built, so the checks below read only the scene.
  unsetenv("SKYLIFT_ASSETS");
  GameObject* player = scene.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->GetComponent<PlayerMovement>(), nullptr);
  FinishPoint* finish = scene.FindObjectOfType<FinishPoint>();
  ASSERT_NE(finish, nullptr);
  // The finish must refer to the very object tagged "Player", not just to some player.
  EXPECT_EQ(finish->player.Get(), player);
  EXPECT_EQ(scene.Find("ErrorScreen"), nullptr);
}

TEST(GameLevels, ALevelTitleAndParComeFromItsMapAndAreEmptyWithoutOne) {
  setenv("SKYLIFT_ASSETS", (fs::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  EXPECT_EQ(LevelTitle(1), "First Steps");
  EXPECT_EQ(LevelParSeconds(1), 30.f);
  EXPECT_EQ(LevelTitle(14), "");  // no map yet
  // A level without a map has no par at all, which is different from a par of 0.
  EXPECT_EQ(LevelParSeconds(14), std::nullopt);
  unsetenv("SKYLIFT_ASSETS");
}

// The par is optional, but one that is given must be a number above zero: 42.5 and 40 pass, while
// 0, -5 and "fast" are refused.
TEST(GameLevels, AParMustBeANumberOfSecondsAboveZero) {
  struct Case {
    const char* property;  // the map's "par" property, or none
    bool accepted;
  };
  const Case cases[] = {
      {"", true},
      {R"({"name":"par","type":"float","value":42.5})", true},
      {R"({"name":"par","type":"int","value":40})", true},
      {R"({"name":"par","type":"float","value":0})", false},
      {R"({"name":"par","type":"int","value":-5})", false},
      {R"({"name":"par","type":"string","value":"fast"})", false},
  };
  for (const Case& c : cases) {
    // The property is spliced into the "properties" array, so the empty string gives a map with no
    // properties. The rest of the map is the same in each case, which leaves the par as the one
    // thing that decides.
    AssetsOverride assets(std::string(R"({"type":"map","width":10,"height":10,"tilewidth":32,
      "tileheight":32,"properties":[)") +
                          c.property + R"(],"layers":[
      {"type":"objectgroup","name":"Objects","objects":[
        {"id":1,"type":"Player","x":32,"y":256,"width":0,"height":0,"point":true},
        {"id":2,"type":"FinishPoint","x":256,"y":224,"width":32,"height":32}]}]})");
    std::string report;
    const auto problem = CheckLevels(report);
    EXPECT_EQ(!problem, c.accepted) << c.property << ": " << problem.value_or("");
    if (problem) {
      // Naming the property proves that the map was refused for its par and not for something
      // else.
      EXPECT_NE(problem->find("property 'par'"), std::string::npos) << *problem;
    }
  }
}

}  // namespace
}  // namespace sky
