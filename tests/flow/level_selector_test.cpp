// The map's memory and gating: the character and the boxes put back where the player left them,
// the saving and log lines of a level pick, the buttons gated by "levelReached", and the
// developer keys that act only in --dev runs.

#include "flow/level_selector.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "flow/level_select_fixture.h"
#include "flow/select_level.h"
#include "mechanics/save_box_position.h"

namespace sky {
namespace {

// Builds a map with one character, one crate that remembers its place, and four level buttons with
// four reward boxes. The base fixture calls the builder each time scene 1 loads, so reopening the
// map gives new objects and only the store carries over.
class LevelSelectorTest : public LevelSelectFixture {
 protected:
  LevelSelectorTest() {
    buildMap = [this](Scene& s, LevelLoader& loader) {
      GameObject& character = s.CreateObject("Player");
      // The height of 4 differs from the 1 that a first visit sets, so the tests can tell whether
      // the selector moved the character. The x is read from the fixture at each load, and a test
      // may change it between visits.
      character.transform().SetPosition(Vec3{characterSceneX, 4, 0});
      GameObject& box = s.CreateObject("Crate");
      box.transform().SetPosition(Vec3{10, 2, 0});
      auto& saver = box.AddComponent<saveBoxPosition>();
      // The index is the front part of the saver's keys, as in "0BoxPosition_X".
      saver.myBoxIndex = "0";
      auto& selector = s.CreateObject("LevelSelector").AddComponent<LevelSelector>();
      selector.loader = loader;
      selector.player = character;
      selector.BoxSavers.push_back(saver);
      for (int i = 0; i < 4; ++i) {
        selector.levelButtons.push_back(
            CreateUiObject(s, "Button" + std::to_string(i), nullptr).AddComponent<Button>());
        GameObject& reward = s.CreateObject("Reward" + std::to_string(i));
        // The boxes start hidden, so one that is active later was shown by the selector.
        reward.SetActive(false);
        selector.levelBoxes.push_back(reward);
      }
    };
  }

  LevelSelector& Selector() { return *scene.FindObjectOfType<LevelSelector>(); }
  Vec3 CharacterAt() { return scene.Find("Player")->transform().position(); }
  GameObject& Box() { return *scene.Find("Crate"); }

  // A key goes down for one frame and comes up the next, as a player taps it.
  void Press(Key key) {
    // The key change is reported first, then the input frame begins, then the scene runs, so the
    // components see the press in that frame. The release gets a frame of its own; without it a
    // second tap of the same key would not be a new press.
    scene.input().KeyDown(key);
    scene.input().BeginFrame();
    scene.RunFrame(kDt);
    scene.input().KeyUp(key);
    scene.input().BeginFrame();
    scene.RunFrame(kDt);
  }

  float characterSceneX = 3;
};

TEST_F(LevelSelectorTest, TheFirstVisitKeepsTheSceneXAndStandsTheCharacterAtOne) {
  OpenMap();
  EXPECT_EQ(CharacterAt(), (Vec3{3, 1, 0}));
  EXPECT_FLOAT_EQ(prefs().GetFloat("playerPos_X"), 3);
  // The first visit stores only x. The height of 1 is applied but not written, and the y key first
  // appears with a level pick.
  EXPECT_FALSE(prefs().HasKey("playerPos_Y"));
  EXPECT_FLOAT_EQ(Selector().playerPos_X, 3);
  EXPECT_FLOAT_EQ(Selector().playerPos_Y, 1);
}

TEST_F(LevelSelectorTest, ALevelPickSavesThePlacesThatTheNextVisitRestores) {
  OpenMap();
  scene.Find("Player")->transform().SetPosition(Vec3{12.5f, 2.25f, 0});
  Box().transform().SetPosition(Vec3{-4, 7.5f, 0});
  // Capturing starts after the map has opened, so the counts cover only the lines of the pick.
  LogCapture log;
  Selector().Select(4);
  EXPECT_TRUE(log.Contains("real Position: (12.50, 2.25, 0.00)"));
  EXPECT_TRUE(log.Contains("Saved Position: 12.5"));
  // The two messages checked above contain 12.5 as well, so a count of 1 rests on whole messages
  // being compared: one line is the bare number.
  EXPECT_EQ(log.Count("12.5"), 1);
  EXPECT_FLOAT_EQ(prefs().GetFloat("playerPos_Y"), 2.25f);
  EXPECT_FLOAT_EQ(prefs().GetFloat("0BoxPosition_X"), -4);
  EXPECT_FLOAT_EQ(prefs().GetFloat("0BoxPosition_Y"), 7.5f);
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 6);  // 4 + the two scenes before level 1

  characterSceneX = 30;  // the scene's own place no longer matters
  OpenMap();
  EXPECT_EQ(CharacterAt(), (Vec3{12.5f, 2.25f, 0}));
  EXPECT_EQ(Box().transform().position(), (Vec3{-4, 7.5f, 0}));
}

TEST_F(LevelSelectorTest, ADamagedSavedPositionLeavesTheCharacterAtItsScenePlace) {
  prefs().SetFloat("playerPos_X", std::numeric_limits<float>::infinity());
  // The y is a usable number, yet one bad coordinate discards the pair. The character keeps (3, 4)
  // and does not get the first visit's height of 1 either.
  prefs().SetFloat("playerPos_Y", 2);
  LogCapture log;
  OpenMap();
  EXPECT_EQ(CharacterAt(), (Vec3{3, 4, 0}));
  EXPECT_TRUE(log.Contains("the saved map position is not a number"));
}

TEST_F(LevelSelectorTest, LeavingWithoutAPickKeepsThePlaceOfTheLastPick) {
  OpenMap();
  scene.Find("Player")->transform().SetPosition(Vec3{8, 1, 0});
  Selector().Select(0);
  Run(1.1f);
  OpenMap();
  scene.Find("Player")->transform().SetPosition(Vec3{40, 1, 0});
  // Loading the scene directly bypasses the selector, so the x of 40 is not saved and the pick's 8
  // is still what comes back.
  scene.LoadSceneNow(scenes::kShop);  // to the shop and back
  OpenMap();
  EXPECT_FLOAT_EQ(CharacterAt().x, 8);
}

TEST_F(LevelSelectorTest, ButtonsAndRewardBoxesFollowTheProgressMark) {
  struct Case {
    int mark;  // -1: not stored
    std::vector<bool> interactable;
    std::vector<bool> boxShown;
  };
  // Button i is enabled when i is below the mark, and box i is shown when i + 1 is below it. A
  // mark of 2 gives buttons 0 and 1 but only box 0; a missing mark acts as 1, and 9 goes past the
  // four entries without harm.
  const std::vector<Case> cases = {
      {-1, {true, false, false, false}, {false, false, false, false}},
      {1, {true, false, false, false}, {false, false, false, false}},
      {2, {true, true, false, false}, {true, false, false, false}},
      {4, {true, true, true, true}, {true, true, true, false}},
      {9, {true, true, true, true}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("levelReached " + std::to_string(c.mark));
    prefs().DeleteAll();
    if (c.mark >= 0) prefs().SetInt("levelReached", c.mark);
    OpenMap();
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(Selector().levelButtons[i]->interactable, c.interactable[i]) << "button " << i;
      EXPECT_EQ(Selector().levelBoxes[i]->activeSelf(), c.boxShown[i]) << "box " << i;
    }
  }
}

TEST_F(LevelSelectorTest, DeveloperKeysActOnlyInDeveloperRuns) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev ? "--dev" : "player run");
    scene.SetDeveloperKeys(dev);
    prefs().DeleteAll();
    prefs().SetInt("levelReached", 6);
    prefs().SetInt("Coins", 120);
    OpenMap();
    LogCapture log;
    Press(Key::B);
    // B logs the bare mark, 6 here, and outside developer runs the same tap must log nothing.
    EXPECT_EQ(log.Count("6"), dev ? 1 : 0);
    Press(Key::M);
    // M erases the whole store, not just the level progress, which is why the coins are checked
    // too.
    EXPECT_EQ(prefs().HasKey("Coins"), !dev);
    EXPECT_EQ(prefs().HasKey("levelReached"), !dev);
    if (dev) {
      // After the erase, B reports a mark that was never stored as 0.
      log.Clear();
      Press(Key::B);
      EXPECT_EQ(log.Count("0"), 1);
    }
  }
}

// ---- SelectLevel: a plain button list gated by the same mark ----

class SelectLevelTest : public LevelSelectFixture {
 protected:
  SelectLevelTest() {
    buildMap = [](Scene& s, LevelLoader& loader) {
      auto& list = s.CreateObject("SelectLevel").AddComponent<SelectLevel>();
      list.levelLoader = loader;
      for (int i = 0; i < 5; ++i)
        list.levelButtons.push_back(
            CreateUiObject(s, "Button" + std::to_string(i), nullptr).AddComponent<Button>());
    };
  }
  SelectLevel& List() { return *scene.FindObjectOfType<SelectLevel>(); }
  // Copies the flags in list order so a test can compare all the buttons in one expectation.
  std::vector<bool> Interactable() {
    std::vector<bool> out;
    for (const Ref<Button>& b : List().levelButtons) out.push_back(b->interactable);
    return out;
  }
};

TEST_F(SelectLevelTest, GatesByTheMarkAndSelectsWithTheOffset) {
  prefs().SetInt("levelReached", 3);
  OpenMap();
  EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true, false, false}));
  // The argument is a position in the list counted from 0, and the scene is that plus 2: position
  // 2 is level 3 in scene 4.
  List().Select(2);
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 4);  // level 3
}

TEST_F(SelectLevelTest, DeleteProgressErasesAndNeverReenablesAButton) {
  prefs().SetInt("levelReached", 3);
  prefs().SetInt("isDone2", 1);
  OpenMap();
  // The mark of 3 had left this button off. The erase must switch it off again, because only the
  // first button stays enabled without a mark.
  List().levelButtons[4]->interactable = true;  // enabled by something else
  List().DeleteProgress();
  EXPECT_FALSE(prefs().HasKey("isDone2"));
  EXPECT_EQ(Interactable(), (std::vector<bool>{true, false, false, false, false}));
  List().levelButtons[1]->interactable = false;
  // A mark of 5 would allow button 1, but DeleteProgress only ever switches buttons off here, so
  // the one disabled by hand stays disabled.
  prefs().SetInt("levelReached", 5);
  List().DeleteProgress();
  EXPECT_FALSE(List().levelButtons[1]->interactable);
}

}  // namespace
}  // namespace sky
