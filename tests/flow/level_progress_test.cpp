// Which levels the map opens while some are still to come: a level without a map counts as
// passed for the one after it once it is open itself.

#include "flow/level_progress.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/prefs.h"

namespace sky {
namespace {

// Each case starts from a store holding just its own keys and asks about one level. A level opens
// by its own unlock key or by the level before it being passed, and an unbuilt level passes that
// on only when it is open itself.
TEST(LevelProgress, LevelsStillToComeArePassedOnToTheNextBuiltLevel) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    int level;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"level 1 always opens", {}, 1, true},
      {"fresh store: level 2 is locked", {}, 2, false},
      {"after level 1, level 2 opens", {{"isDone1", 1}}, 2, true},
      {"after level 2, level 3 (to come) opens", {{"isDone2", 1}}, 3, true},
      {"after level 2, level 4 opens past level 3", {{"isDone1", 1}, {"isDone2", 1}}, 4, true},
      {"after level 1 only, level 4 stays locked", {{"isDone1", 1}}, 4, false},
      {"level 3 unlocked by an ad passes to level 4", {{"Unlocked3", 1}}, 4, true},
      {"after level 4, level 5 opens", {{"isDone4", 1}}, 5, true},
      {"after level 4, level 6 opens past level 5", {{"isDone4", 1}}, 6, true},
      {"after level 4, level 7 stops at level 6", {{"isDone4", 1}}, 7, false},
      {"levels to come after level 6 all pass on", {{"isDone6", 1}}, 15, true},
      {"a built locked level stops the chain", {{"isDone2", 1}}, 6, false},
      {"flags count only as exactly 1", {{"isDone2", 2}}, 4, false},
  };
  // With "isDone4" stored, level 5 opens; as it is not built it counts as passed, so level 6 opens
  // too. Level 6 is built and not done, so level 7 stays shut.
  const std::set<int> built = {1, 2, 4, 6};
  const LevelIsBuilt isBuilt = [&built](int n) { return built.count(n) > 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prefs = PreferenceStore::InMemory();
    for (const auto& [key, value] : c.stored) prefs->SetInt(key, value);
    EXPECT_EQ(LevelOpens(*prefs, c.level, isBuilt), c.opens);
  }
}

TEST(LevelProgress, WithEveryLevelBuiltTheRuleIsThePlainOne) {
  auto prefs = PreferenceStore::InMemory();
  prefs->SetInt("isDone2", 1);
  // An empty function stands for every level being built, and must give the same answers as one
  // that returns true throughout.
  EXPECT_TRUE(LevelOpens(*prefs, 3, {}));
  EXPECT_FALSE(LevelOpens(*prefs, 4, {}));
  EXPECT_TRUE(LevelOpens(*prefs, 3, [](int) { return true; }));
  EXPECT_FALSE(LevelOpens(*prefs, 4, [](int) { return true; }));
}

TEST(LevelProgress, TheNextPlayableLevelSkipsLevelsStillToCome) {
  const LevelIsBuilt isBuilt = [](int n) { return n == 1 || n == 2 || n == 4; };
  auto store = PreferenceStore::InMemory();
  PreferenceStore& prefs = *store;
  // 0 means there is no level to offer. Level 4 is built, but with nothing stored level 3 is not
  // open and cannot pass anything on.
  EXPECT_EQ(NextPlayableLevel(prefs, 2, isBuilt), 0) << "level 4 is not open yet";
  prefs.SetInt("isDone1", 1);
  prefs.SetInt("isDone2", 1);
  EXPECT_EQ(NextPlayableLevel(prefs, 2, isBuilt), 4);
  // The level asked from need not be built itself: the search begins after it, so 2 and 3 both
  // lead to 4.
  EXPECT_EQ(NextPlayableLevel(prefs, 3, isBuilt), 4);
  prefs.SetInt("isDone4", 1);
  EXPECT_EQ(NextPlayableLevel(prefs, 4, isBuilt), 0) << "nothing built after level 4";
  // Asking from 15 checks the end of the range, where the answer must be 0 too.
  EXPECT_EQ(NextPlayableLevel(prefs, 15, isBuilt), 0);
}

}  // namespace
}  // namespace sky
