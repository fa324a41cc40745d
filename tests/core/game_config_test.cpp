/*
 * Checks how a configuration text becomes sections of named values, and what a caller gets when a
 * value, an id or the whole file is absent. The parsing tests feed literals to Parse and look at
 * either the typed getters or the error text. The loading tests watch the log instead, because
 * Load hands back a usable config even when it cannot read the file. The last test ties the list
 * of names below to the shipped assets/config.json.
 */
#include "core/game_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"

namespace sky {
namespace {

TEST(GameConfig, ReadsTextsNumbersAndFlagsBySectionAndName) {
  std::string error;
  const auto config = GameConfig::Parse(
      R"({"ids": {"LeaderboardCoins": "board.coins"},
          "pathFinding": {"cellSize": 0.25},
          "ads": {"testMode": true}})",
      error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->Id("LeaderboardCoins"), "board.coins");
  // 0.25 has an exact binary form, so plain equality is enough here.
  EXPECT_EQ(config->Number("pathFinding", "cellSize", 1), 0.25);
  EXPECT_TRUE(config->Flag("ads", "testMode", false));
  // A value of another kind, or an absent one, yields the fallback.
  EXPECT_EQ(config->Number("ids", "LeaderboardCoins", 7), 7);
  EXPECT_EQ(config->Text("links", "StorePageUrl", "none"), "none");
  EXPECT_TRUE(config->HasSection("ads"));
  // The Text call above has already asked for "links"; a failed lookup must not create the
  // section.
  EXPECT_FALSE(config->HasSection("links"));
}

TEST(GameConfig, RefusesABrokenFileAndSaysWhereOrWhat) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {R"({"ids": {"a": "b",}})", "parse error"},
      {R"(["ids"])", "not an object of sections"},
      {R"({"ids": "board"})", "section \"ids\" is not an object"},
      {R"({"ids": {"LeaderboardCoins": ["x"]}})", "\"ids.LeaderboardCoins\" is not a text"},
      {"", "parse error"},
  };
  // The error string is new for each case, so a message left by an earlier case cannot satisfy the
  // search. Messages are matched as substrings, which leaves room for a position or other detail
  // around them.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GameConfig::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " said: " << error;
  }
}

TEST(GameConfig, AMissingFileOrIdIsLoggedOnceAndYieldsNothingMadeUp) {
  // The capture has to exist before Load runs, or the line about the unreadable file would be
  // missed.
  LogCapture log;
  const GameConfig config = GameConfig::Load("/nonexistent/config.json");
  EXPECT_TRUE(log.Contains("Config: cannot read /nonexistent/config.json"));
  EXPECT_EQ(config.Id("AchievementTestOnlyName"), "");
  // The same id is asked for twice on purpose: both calls give the same result, but only the first
  // may log.
  EXPECT_EQ(config.Id("AchievementTestOnlyName"), "");
  EXPECT_EQ(log.Count("Config: no id configured for \"AchievementTestOnlyName\""), 1);
}

// The shipped file parses and names an id for every configuration name the game uses.
TEST(GameConfig, TheShippedFileConfiguresEveryName) {
  LogCapture log;
  const GameConfig config = GameConfig::Load(SKYLIFT_SOURCE_DIR "/assets/config.json");
  // The streamed part is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  std::vector<std::string> names = {"AchievementFirstLevel", "AchievementFiveLevels",
                                    "AchievementTenLevels",  "AchievementFifteenLevels",
                                    "AchievementTroll",      "AchievementChicken",
                                    "AchievementAllSkins",   "AchievementCoins1",
                                    "AchievementCoins2",     "AchievementCoins3",
                                    "LeaderboardAllLevels",  "LeaderboardAllLevelsAtLevelEnd",
                                    "LeaderboardCoins",      "BestTimeLeaderboardId",
                                    "RewardedAdUnitId",      "VideoAdsGameId"};
  // Adds LeaderboardLevel1 to LeaderboardLevel15, counted from 1 like the levels, which makes 31
  // names with the 16 above.
  for (int level = 1; level <= 15; ++level)
    names.push_back("LeaderboardLevel" + std::to_string(level));
  for (const std::string& name : names) EXPECT_NE(config.Id(name), "") << name;
  for (const char* link : {"VideoChannelUrl", "StorePageUrl"})
    EXPECT_NE(config.Text("links", link), "") << link;
}

}  // namespace
}  // namespace sky
