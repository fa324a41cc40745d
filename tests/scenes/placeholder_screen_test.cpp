// The screens still to come and the level-complete stand-in: each leads on, by its buttons and
// by Escape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

using test_support::kDt;

class PlaceholderScreensTest : public test_support::ScreensTest {
 protected:
  // A child of the screen's panel, or null.
  GameObject* InPanel(const std::string& path) {
    GameObject* panel = scene.Find("Panel");
    Transform* t = panel ? panel->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  std::string PanelText(const std::string& path) {
    GameObject* o = InPanel(path);
    Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
    return t ? t->text : "(no text " + path + ")";
  }
};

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

// A level without a map: the shipped levels with level 3's map left out, so the placeholder names
// it and leads on to level 4 once levels 1 and 2 are done, and back to the map in any case.
TEST_F(PlaceholderScreensTest, ALevelStillToComeNamesItselfAndLeadsOn) {
  namespace fs = std::filesystem;
  const fs::path assets = fs::path(::testing::TempDir()) / "assets_without_level03";
  fs::remove_all(assets);
  fs::copy(fs::path(SKYLIFT_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "levels" / "level03.tmj");
  setenv("SKYLIFT_ASSETS", assets.c_str(), 1);
  const int level3 = scenes::LevelToBuildIndex(3);
  Open(level3);
  EXPECT_EQ(PanelText("Title"), "Level 3");
  EXPECT_EQ(PanelText("LevelName"), "Open Sesame");
  EXPECT_NE(PanelText("Note").find("Coming soon"), std::string::npos);
  EXPECT_EQ(InPanel("NextButton"), nullptr) << "level 4 is not open on a fresh store";
  Click("BackButton");
  Run(1.05f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);

  prefs().SetInt("isDone1", 1);
  prefs().SetInt("isDone2", 1);
  Open(level3);
  ASSERT_NE(InPanel("NextButton"), nullptr);
  EXPECT_EQ(PanelText("NextButton"), "Play level 4");
  Tap(Key::Return);  // the focus starts on the way on
  Run(1.05f);
  EXPECT_EQ(scene.buildIndex(), scenes::LevelToBuildIndex(4));
  unsetenv("SKYLIFT_ASSETS");
  fs::remove_all(assets);
}

}  // namespace
}  // namespace sky
