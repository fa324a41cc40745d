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
      {scenes::kLeaderboards, "BackButton", scenes::kTitleMenu},
      {scenes::kSettings, "BackButton", scenes::kTitleMenu},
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

}  // namespace
}  // namespace sky
