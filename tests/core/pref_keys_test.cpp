/*
 * Pins the names under which progress is saved, their defaults, and the registry that describes
 * them. A key object holds no value: it builds its name, from an index where it has one, and reads
 * or writes the store passed to each call, so an in-memory store is enough here. The registry
 * pairs each key name with a type and a default, and FindPrefKey looks a name up in it. Renaming a
 * key would cut players off from what they have already saved, hence the literal names.
 */
#include "core/pref_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "core/scene_index.h"
#include "engine/prefs/prefs.h"

namespace sky {
namespace {

// Stand-ins for the skin catalogue's selection flags; the registry must take whatever it is given.
constexpr std::array<std::string_view, 2> kSkinKeys = {"isWhite", "isBlue"};

TEST(PrefKeys, NumberedKeysArePrefixAndPlainDecimalAndBoxKeysPutTheIndexFirst) {
  using namespace prefkeys;
  EXPECT_EQ(kIsDone.Name(3), "isDone3");
  EXPECT_EQ(kHighscore.Name(12), "Highscore12");
  EXPECT_EQ(kSkin.Name(0), "Skin0");
  EXPECT_EQ(kFirstTimeInComplete.Name(2), "FirstTimeInComplete2");
  EXPECT_EQ(kBoxPositionX.Name("3"), "3BoxPosition_X");
  // A box index is text and goes in front unchanged, so "box12" works as well as "3".
  EXPECT_EQ(kBoxPositionY.Name("box12"), "box12BoxPosition_Y");

  // Level 1 is build index 2: its done and best keys use the level number, the complete-screen
  // flag the build index.
  const int level = 1;
  const int b = scenes::LevelToBuildIndex(level);
  EXPECT_EQ(kIsDone.Name(level), "isDone1");
  EXPECT_EQ(kHighscore.Name(level), "Highscore1");
  EXPECT_EQ(kFirstTimeInComplete.Name(b), "FirstTimeInComplete2");
}

TEST(PrefKeys, AFreshStoreReadsEveryDefault) {
  auto store = PreferenceStore::InMemory();
  using namespace prefkeys;
  EXPECT_EQ(kLastLevel.Get(*store), 0);
  EXPECT_EQ(kLevelReached.Get(*store), 0);
  // The caller may pass its own fallback: the same absent key reads 0 by default and 1 on the map.
  EXPECT_EQ(kLevelReached.Get(*store, kLevelReachedOnMap), 1);
  EXPECT_EQ(kCoins.Get(*store, kStartCoins), 1000);
  // The start amount belongs to the caller, not to the key. Code that reads the coins without
  // passing kStartCoins sees 0 on a fresh store.
  EXPECT_EQ(kCoins.Get(*store), 0);
  EXPECT_EQ(kPlayerPosX.Get(*store), -1.f);
  EXPECT_EQ(kPlayerPosX.Get(*store, kPlayerPosXInLog), 0.f);
  EXPECT_EQ(kPlayerPosY.Get(*store), 1.f);
  EXPECT_EQ(kHighscore.Get(*store, 7), 0.f);
  EXPECT_FALSE(kIsDone.IsSet(*store, 1));
  EXPECT_FALSE(kPostProcessing.IsSet(*store));
  EXPECT_EQ(kOver13.Get(*store), 0);
  EXPECT_EQ(store->Entries().size(), 0u) << "reading writes nothing";
}

TEST(PrefKeys, FlagsTestForExactlyOneWhileIntToBoolTakesAnyNonZero) {
  auto store = PreferenceStore::InMemory();
  // 2 separates the two rules: IsSet compares with 1 and says false, while IntToBool accepts
  // anything but 0 and says true.
  prefkeys::kTimerOn.Set(*store, 2);
  EXPECT_FALSE(prefkeys::kTimerOn.IsSet(*store));
  EXPECT_TRUE(IntToBool(prefkeys::kTimerOn.Get(*store)));
  // For a numbered key the index comes before the value, so this writes 1 under "isDone4".
  prefkeys::kIsDone.Set(*store, 4, 1);
  EXPECT_TRUE(prefkeys::kIsDone.IsSet(*store, 4));
  EXPECT_EQ(store->GetInt("isDone4"), 1);
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_EQ(BoolToInt(false), 0);
}

TEST(PrefRegistry, ListsEveryKeyOnceWithItsTypeAndTakesTheSkinKeysFromTheCatalogue) {
  const std::vector<PrefKeyInfo> registry = PrefRegistry(kSkinKeys);
  std::set<std::string> seen;
  // insert().second is false for a key already in the set, so a key listed twice fails here by
  // name.
  for (const PrefKeyInfo& k : registry) EXPECT_TRUE(seen.insert(k.key).second) << k.key;

  struct Case {
    const char* key;
    bool known;
    PrefType type;
  };
  // Several rows sit on the edges of the numbered ranges: isDone ends at 15, and Skin ends at 18
  // because its 19 entries count from 0. A box key without an index in front is not a key.
  const Case cases[] = {
      {"isDone1", true, PrefType::Int},
      {"isDone15", true, PrefType::Int},
      {"isDone16", false, PrefType::Int},
      {"Highscore15", true, PrefType::Float},
      {"FirstTimeInComplete2", true, PrefType::Int},
      {"Skin18", true, PrefType::Int},
      {"Skin19", false, PrefType::Int},
      {"Done0", true, PrefType::Int},
      {"isWhite", true, PrefType::Int},
      {"isBlue", true, PrefType::Int},
      {"isRed", false, PrefType::Int},
      {"volume", true, PrefType::Float},
      {"soundsVolume", true, PrefType::Float},
      {"levelReached", true, PrefType::Int},
      {"allCompleteTime", true, PrefType::Float},
      {"7BoxPosition_X", true, PrefType::Float},
      {"BoxPosition_X", false, PrefType::Float},
      {"lastlevel", false, PrefType::Int},
      {"playerPos_Y", true, PrefType::Float},
      {"LV15AchievementUnlocked", true, PrefType::Int},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const PrefKeyInfo* info = FindPrefKey(registry, c.key);
    ASSERT_EQ(info != nullptr, c.known);
    // An unknown key has no entry to look at, so the type given in its row is not compared.
    if (info) {
      EXPECT_EQ(info->type, c.type);
    }
  }
  EXPECT_EQ(FindPrefKey(registry, "playerPos_X")->def, -1.f);
  EXPECT_EQ(FindPrefKey(PrefRegistry({}), "isWhite"), nullptr) << "no catalogue, no skin keys";
}

}  // namespace
}  // namespace sky
