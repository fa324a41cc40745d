// Level buttons on the map: their look from the saved keys, turning ready while the map is open,
// what a click does in each state, and the ad panel a locked level opens.

#include "flow/lv_button.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/pref_keys.h"
#include "engine/log.h"
#include "engine/ui/ui.h"
#include "flow/level_select_fixture.h"
#include "services/ad_panel.h"

namespace sky {
namespace {

using Look = LvButton::Look;

// Builds a map with one button for each entry in the level list, all sharing one ad panel. The
// builder reads the list and the built-level rule at each load, so a test must set them before it
// opens the map. Clicks are made by calling the handler directly.
class LvButtonTest : public LevelSelectFixture {
 protected:
  LvButtonTest() {
    buildMap = [this](Scene& s, LevelLoader& loader) {
      GameObject& panelObject = CreateUiObject(s, "AdPanel", nullptr);
      auto& panel = panelObject.AddComponent<AdPanel>();
      panel.levelNumber =
          CreateUiObject(s, "Number", &panelObject.transform()).AddComponent<Text>();
      // The panel starts hidden, as on a map just opened, so finding it active later means a click
      // opened it.
      panelObject.SetActive(false);
      for (int n : levels) {
        GameObject& o = s.CreateObject("Level" + std::to_string(n));
        auto& lv = o.AddComponent<LvButton>();
        lv.myIndex = n;
        lv.levelLoader = loader;
        lv.AdPanelScript = panel;
        // The number label sits on the locked look itself, and one level down in the ready look.
        GameObject& lock = CreateUiObject(s, "Lock", &o.transform());
        lock.AddComponent<Text>();
        GameObject& ready = CreateUiObject(s, "Ready", &o.transform());
        CreateUiObject(s, "Label", &ready.transform()).AddComponent<Text>();
        lv.myLock = lock;
        lv.myReady = ready;
        lv.myWon = CreateUiObject(s, "Won", &o.transform());
        GameObject& soon = CreateUiObject(s, "Soon", &o.transform());
        soon.AddComponent<Text>();
        lv.mySoon = soon;
        // The rule has to reach the button while the map is being built, since the look is decided
        // when the map opens.
        lv.levelIsBuilt = isBuilt;
      }
    };
  }

  LvButton& Button(int n) {
    // The argument includes inactive objects in the search. A level without a button throws, which
    // fails the test with a clear message instead of returning an invalid reference.
    for (LvButton* lv : scene.FindObjectsOfType<LvButton>(true))
      if (lv->myIndex == n) return *lv;
    throw std::runtime_error("no button for level " + std::to_string(n));
  }
  AdPanel& Panel() { return *scene.FindObjectOfType<AdPanel>(true); }

  // The last one only a broken map could give (the map's checks refuse it): it must not wrap.
  std::vector<int> levels = {1, 2, 3, 4, 5, 7, std::numeric_limits<int>::min()};
  LevelIsBuilt isBuilt;  // empty: every level has its map
};

TEST_F(LvButtonTest, TheLookFollowsTheSavedKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    int level;
    Look look;
  };
  // A finished level opens only the one after it: "isDone3" makes level 4 ready and leaves 5
  // locked. A level's own done flag outranks its unlock key, and a flag of 2 counts for nothing.
  const std::vector<Case> cases = {
      {"fresh store: level 1 is ready", {}, 1, Look::Ready},
      {"fresh store: level 2 is locked", {}, 2, Look::Locked},
      {"level 1 completed shows done", {{"isDone1", 1}}, 1, Look::Done},
      {"the level after a completed one is ready", {{"isDone3", 1}}, 4, Look::Ready},
      {"a completed level is done", {{"isDone3", 1}}, 3, Look::Done},
      {"two levels on is still locked", {{"isDone3", 1}}, 5, Look::Locked},
      {"unlocked by an ad", {{"Unlocked5", 1}}, 5, Look::Ready},
      {"done wins over unlocked", {{"Unlocked7", 1}, {"isDone7", 1}}, 7, Look::Done},
      {"flags count only as exactly 1", {{"isDone4", 2}, {"Unlocked5", 2}}, 5, Look::Locked},
      {"a flag other than 1 is not done", {{"isDone4", 2}}, 4, Look::Locked},
      {"level 1 is never locked", {{"Unlocked1", 0}}, 1, Look::Ready},
      {"no level before the lowest number", {}, std::numeric_limits<int>::min(), Look::Locked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the map can itself write unlock keys, so without this erase one case's ready levels
    // would still be open in the next.
    prefs().DeleteAll();
    for (const auto& [key, value] : c.stored) prefs().SetInt(key, value);
    OpenMap();
    LvButton& lv = Button(c.level);
    EXPECT_EQ(lv.look(), c.look);
    EXPECT_EQ(lv.myLock->activeSelf(), c.look == Look::Locked);
    EXPECT_EQ(lv.myReady->activeSelf(), c.look == Look::Ready);
    EXPECT_EQ(lv.myWon->activeSelf(), c.look == Look::Done);
    // A finished level counts as unlocked too; the two flags differ only for a ready level.
    EXPECT_EQ(lv.isUnlocked, c.look != Look::Locked);
    EXPECT_EQ(lv.isDone, c.look == Look::Done);
  }
}

TEST_F(LvButtonTest, BothLabelsShowTheLevelNumber) {
  OpenMap();
  LvButton& lv = Button(7);
  EXPECT_EQ(lv.myLock->GetComponent<Text>()->text, "7");
  // Level 7 is locked here, so its ready look is hidden and the search has to include inactive
  // children. Both labels must be filled whichever look is showing.
  EXPECT_EQ(lv.myReady->GetComponentInChildren<Text>(true)->text, "7");
}

TEST_F(LvButtonTest, ShowingALevelReadyKeepsItOpenForLaterVisits) {
  prefs().SetInt("isDone3", 1);
  OpenMap();
  // Merely showing level 4 as ready stores its unlock key. That key is what keeps it open further
  // down, once the flag that first opened it is gone.
  EXPECT_EQ(prefs().GetInt("Unlocked4"), 1);
  EXPECT_FALSE(prefs().HasKey("Unlocked5"));
  EXPECT_FALSE(prefs().HasKey("Unlocked3"));  // done, not "shown ready"
  // Level 3 is played again and somehow loses its mark: level 4 stays open anyway.
  prefs().DeleteKey("isDone3");
  OpenMap();
  EXPECT_EQ(Button(4).look(), Look::Ready);
}

TEST_F(LvButtonTest, ALevelUnlockedWhileTheMapIsOpenTurnsReadyWithinAFrame) {
  OpenMap();
  ASSERT_EQ(Button(7).look(), Look::Locked);
  // The key is written straight to the store without telling the button, so the button must check
  // the store itself while the map is open.
  prefs().SetInt("Unlocked7", 1);
  scene.RunFrame(kDt);
  EXPECT_EQ(Button(7).look(), Look::Ready);
  EXPECT_EQ(Button(5).look(), Look::Locked);
}

TEST_F(LvButtonTest, AReadyLevelOpensItsSceneThroughTheTransition) {
  prefs().SetInt("isDone3", 1);
  OpenMap();
  // Level n lives in scene n + 1, so level 4 opens scene 5.
  Button(4).OnLevelButtonClicked();
  Run(0.5f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
  Run(0.6f);
  EXPECT_EQ(scene.buildIndex(), 5);
}

TEST_F(LvButtonTest, ADoneLevelCanBePlayedAgain) {
  prefs().SetInt("isDone1", 1);
  OpenMap();
  Button(1).OnLevelButtonClicked();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 2);
}

TEST_F(LvButtonTest, ALockedLevelOpensTheAdPanelWithItsNumberAndStaysOnTheMap) {
  OpenMap();
  Button(2).OnLevelButtonClicked();
  // Longer than the one-second transition, so still being on the map shows that no scene change
  // was started.
  Run(1.5f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
  AdPanel& panel = Panel();
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_EQ(panel.levelToUnlock, 2);
  EXPECT_EQ(panel.levelNumber->text, "2");
}

TEST_F(LvButtonTest, ClosingThePanelWithoutAnAdUnlocksNothing) {
  OpenMap();
  Button(7).OnLevelButtonClicked();
  scene.RunFrame(kDt);
  // Opening the panel for another level retargets it.
  Button(5).OnLevelButtonClicked();
  // The label is read before another frame runs, so the click itself must update the panel, even
  // when it is already open for level 7.
  EXPECT_EQ(Panel().levelNumber->text, "5");
  Panel().Close();
  scene.RunFrame(kDt);
  EXPECT_FALSE(Panel().gameObject().activeSelf());
  EXPECT_FALSE(prefs().HasKey("Unlocked7"));
  EXPECT_FALSE(prefs().HasKey("Unlocked5"));
  EXPECT_EQ(Button(7).look(), Look::Locked);
}

TEST_F(LvButtonTest, AFinishedAdOpensTheLevelAndHidesThePanel) {
  OpenMap();
  Button(7).OnLevelButtonClicked();
  // Called directly in place of an ad that has finished. The unlock key and the hiding of the
  // panel are checked before any frame, while the button's look may take one more.
  Panel().AfterAd();
  EXPECT_EQ(prefs().GetInt("Unlocked7"), 1);
  EXPECT_FALSE(Panel().gameObject().activeSelf());
  scene.RunFrame(kDt);
  EXPECT_EQ(Button(7).look(), Look::Ready);
  // Now the button opens the level.
  Button(7).OnLevelButtonClicked();
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 8);
}

TEST_F(LvButtonTest, DeleteProgressErasesEverythingButKeepsTheLooksUntilTheMapReopens) {
  prefs().SetInt("isDone1", 1);
  prefs().SetInt("Coins", 300);
  OpenMap();
  Button(1).DeleteProgress();
  scene.RunFrame(kDt);
  EXPECT_FALSE(prefs().HasKey("Coins"));
  EXPECT_FALSE(prefs().HasKey("isDone1"));
  // While the map is open the looks do not fall back: both levels keep theirs although the keys
  // are gone. Level 2 had stored its own unlock key when shown ready, and it locks after reopening
  // only because that key was erased as well.
  EXPECT_EQ(Button(1).look(), Look::Done);
  EXPECT_EQ(Button(2).look(), Look::Ready);
  OpenMap();
  EXPECT_EQ(Button(1).look(), Look::Ready);
  EXPECT_EQ(Button(2).look(), Look::Locked);
}

TEST_F(LvButtonTest, ALevelStillToComeReadsComingSoonAndTheProgressionPassesIt) {
  // Levels 1, 2 and 4 are built; 3, 5 and 7 are to come.
  isBuilt = [](int n) { return n == 1 || n == 2 || n == 4; };
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int>> stored;
    int level;
    Look look;
    bool unlocked;
  };
  // The look and the unlocked flag are separate here. An unbuilt level reads as coming soon either
  // way, while the flag follows the progression: level 3 is closed in a fresh store and open once
  // level 2 is done.
  const std::vector<Case> cases = {
      {"fresh store: level 3 is coming soon, not locked", {}, 3, Look::ComingSoon, false},
      {"fresh store: level 4 is locked", {}, 4, Look::Locked, false},
      {"after levels 1 and 2, level 4 is ready",
       {{"isDone1", 1}, {"isDone2", 1}},
       4,
       Look::Ready,
       true},
      {"after level 1 only, level 4 stays locked", {{"isDone1", 1}}, 4, Look::Locked, false},
      {"after levels 1 and 2, level 3 is coming soon", {{"isDone2", 1}}, 3, Look::ComingSoon, true},
      {"after level 4, level 5 is coming soon", {{"isDone4", 1}}, 5, Look::ComingSoon, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().DeleteAll();
    for (const auto& [key, value] : c.stored) prefs().SetInt(key, value);
    OpenMap();
    LvButton& lv = Button(c.level);
    EXPECT_EQ(lv.look(), c.look);
    EXPECT_EQ(lv.isUnlocked, c.unlocked);
    EXPECT_EQ(lv.mySoon->activeSelf(), c.look == Look::ComingSoon);
    EXPECT_EQ(lv.myLock->activeSelf(), c.look == Look::Locked);
    EXPECT_EQ(lv.myReady->activeSelf(), c.look == Look::Ready);
    // An unlocked level stores its key even while it is still to come, so it counts as open on
    // later visits. A missing key reads as 0.
    EXPECT_EQ(prefs().GetInt("Unlocked" + std::to_string(c.level)), c.unlocked ? 1 : 0);
  }
  EXPECT_EQ(Button(5).mySoon->GetComponent<Text>()->text, "5");
}

TEST_F(LvButtonTest, AComingSoonLevelOpensItsPlaceholderAndNeverTheAdPanel) {
  // Level 3 is the only one unbuilt and nothing is stored, so it is both coming soon and not
  // unlocked. A locked level would answer the click with the ad panel.
  isBuilt = [](int n) { return n != 3; };
  OpenMap();
  ASSERT_EQ(Button(3).look(), Look::ComingSoon);
  ASSERT_FALSE(Button(3).isUnlocked);
  Button(3).OnLevelButtonClicked();
  scene.RunFrame(kDt);
  EXPECT_FALSE(Panel().gameObject().activeSelf());
  // The click goes through the usual transition to scene 4, where level 3 belongs, although the
  // level is not unlocked.
  Run(1.1f);
  EXPECT_EQ(scene.buildIndex(), 4);
}

}  // namespace
}  // namespace sky
