// The screens still to come and the level-complete stand-in: each leads on, by its buttons and
// by Escape.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

using test_support::kDt;

class PlaceholderScreensTest : public test_support::ScreensTest {};

TEST_F(PlaceholderScreensTest, TheScreensToComeLeadBackToTheTitleMenu) {
  struct Case {
    int from;
    const char* button;  // null: Escape
    int target;
  };
  const Case cases[] = {
      {scenes::kShop, "BackButton", scenes::kTitleMenu},
      {scenes::kLeaderboards, "BackButton", scenes::kTitleMenu},
      {scenes::kSettings, "BackButton", scenes::kTitleMenu},
      {scenes::kShop, nullptr, scenes::kTitleMenu},
      {scenes::kLeaderboards, nullptr, scenes::kTitleMenu},
      {scenes::kSettings, nullptr, scenes::kTitleMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + (c.button ? c.button : "Escape"));
    Open(c.from);
    if (c.button)
      Click(c.button);
    else
      Tap(Key::Escape);
    Run(0.9f);
    EXPECT_EQ(scene.buildIndex(), c.from) << "still in the transition";
    Run(0.15f);
    EXPECT_EQ(scene.buildIndex(), c.target);
  }
}

TEST_F(PlaceholderScreensTest, LevelCompleteOffersTheWaysOnFromTheStoredLevel) {
  struct Case {
    int lastLevel;  // 0: none stored
    std::vector<std::string> buttons;
    const char* click;
    int target;
  };
  const Case cases[] = {
      {2, {"MapButton", "RetryButton", "NextLevelButton"}, "NextLevelButton", 3},
      {2, {"MapButton", "RetryButton", "NextLevelButton"}, "RetryButton", 2},
      {9, {"MapButton", "RetryButton", "NextLevelButton"}, "NextLevelButton", 10},
      {15, {"MapButton", "RetryButton", "NextLevelButton"}, "NextLevelButton", 16},
      {16, {"MapButton", "RetryButton"}, "RetryButton", 16},
      {0, {"MapButton"}, "MapButton", scenes::kLevelSelect},
  };
  const std::vector<std::string> all = {"MapButton", "RetryButton", "NextLevelButton"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastLevel) + " " + c.click);
    prefs().DeleteAll();
    if (c.lastLevel) prefkeys::kLastLevel.Set(prefs(), c.lastLevel);
    Open(scenes::kLevelComplete);
    for (const std::string& b : all) {
      const bool wanted = std::find(c.buttons.begin(), c.buttons.end(), b) != c.buttons.end();
      EXPECT_EQ(Shown(b), wanted) << b;
    }
    if (c.lastLevel) {
      EXPECT_EQ(TextOf("Title"), "Level " + std::to_string(c.lastLevel - 1) + " complete");
    }
    Click(c.click);
    Run(1.05f);
    EXPECT_EQ(scene.buildIndex(), c.target);
  }
}

}  // namespace
}  // namespace sky
