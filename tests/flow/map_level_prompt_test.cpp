// The map's level prompt: which pedestal it offers and how it names the level (ready, done or
// locked), and what Return or the gamepad's east button opens from there.

#include "flow/map_level_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "flow/level_select_fixture.h"
#include "flow/lv_button.h"
#include "services/ad_panel.h"

namespace sky {
namespace {

// Three pedestals on flat ground: levels 1 and 2 close together, level 3 further on.
constexpr float kPedestalX[] = {0, 2, 8};

class MapLevelPromptTest : public LevelSelectFixture {
 protected:
  MapLevelPromptTest() {
    buildMap = [this](Scene& s, LevelLoader& loader) {
      GameObject& panelObject = CreateUiObject(s, "AdPanel", nullptr);
      auto& panel = panelObject.AddComponent<AdPanel>();
      panel.levelNumber =
          CreateUiObject(s, "Number", &panelObject.transform()).AddComponent<Text>();
      panelObject.SetActive(false);
      GameObject& character = s.CreateObject("Player");
      character.transform().SetPosition(standAt);
      GameObject& promptObject = CreateUiObject(s, "PlayPrompt", nullptr);
      auto& prompt = promptObject.AddComponent<MapLevelPrompt>();
      prompt.character = character;
      prompt.adPanel = panelObject;
      prompt.prompt = promptObject;
      prompt.label = CreateUiObject(s, "Label", &promptObject.transform()).AddComponent<Text>();
      prompt.title = CreateUiObject(s, "Title", &promptObject.transform()).AddComponent<Text>();
      prompt.names = {"First Steps", "Heavy Lifting", "Third Time"};
      for (int n = 1; n <= 3; ++n) {
        GameObject& pedestal = s.CreateObject("Pedestal" + std::to_string(n));
        pedestal.transform().SetPosition(Vec2{kPedestalX[n - 1], 0});
        auto& lv = pedestal.AddComponent<LvButton>();
        lv.myIndex = n;
        lv.levelLoader = loader;
        lv.AdPanelScript = panel;
        if (notBuilt) lv.levelIsBuilt = [this](int level) { return level != notBuilt; };
        Button& sign =
            CreateUiObject(s, "LevelButton" + std::to_string(n), nullptr).AddComponent<Button>();
        sign.onClick.AddListener([&lv] { lv.OnLevelButtonClicked(); });
        prompt.signs.push_back({lv, sign});
      }
    };
  }

  void Frame() {
    scene.input().BeginFrame();
    scene.RunFrame(kDt);
  }
  // One frame with the key or button down, one with it up, then a second for the transition.
  void Tap(bool returnKey) {
    Input& in = scene.input();
    returnKey ? in.KeyDown(Key::Return) : in.ButtonDown(GamepadButton::East);
    Frame();
    returnKey ? in.KeyUp(Key::Return) : in.ButtonUp(GamepadButton::East);
    Frame();
    Run(1.2f);
  }
  MapLevelPrompt& Prompt() { return *scene.FindObjectOfType<MapLevelPrompt>(true); }
  int Grown() {
    for (const MapLevelPrompt::Sign& s : Prompt().signs)
      if (s.button->transform().localScale().x > 1) return s.level->myIndex;
    return 0;
  }

  Vec2 standAt{0, 0.5f};
  int notBuilt = 0;  // a level whose map is still to come
};

TEST_F(MapLevelPromptTest, OffersTheNearestPedestalInReachAndOpensItsLevel) {
  enum class Press { Return, East };
  struct Case {
    const char* name;
    Vec2 at;  // where the character stands (its centre; a pedestal's foot is half a unit lower)
    std::vector<int> done;
    int notBuilt;
    int offered;        // the level offered (its sign grown), 0 for none
    const char* label;  // the prompt's text, when one is offered
    const char* title;
    Press press;
    int sceneAfter;  // the build index a second after the press
    int adFor;       // the level the ad panel offers, 0 when it stays closed
  };
  const Case cases[] = {
      {"level 1 on a fresh save",
       {0, 0.5f},
       {},
       0,
       1,
       "Play level 1",
       "First Steps",
       Press::Return,
       2,
       0},
      {"a locked level offers the ad",
       {2, 0.5f},
       {},
       0,
       2,
       "Unlock level 2",
       "Heavy Lifting",
       Press::East,
       scenes::kLevelSelect,
       2},
      {"the level after a done one is ready",
       {2, 0.5f},
       {1},
       0,
       2,
       "Play level 2",
       "Heavy Lifting",
       Press::East,
       3,
       0},
      {"a done level plays again",
       {0.4f, 0.5f},
       {1, 2},
       0,
       1,
       "Play level 1",
       "First Steps",
       Press::Return,
       2,
       0},
      {"between two pedestals, the nearer",
       {1.2f, 0.5f},
       {1},
       0,
       2,
       "Play level 2",
       "Heavy Lifting",
       Press::Return,
       3,
       0},
      {"out of reach of every pedestal",
       {5, 0.5f},
       {1, 2},
       0,
       0,
       "",
       "",
       Press::Return,
       scenes::kLevelSelect,
       0},
      {"high above a pedestal",
       {8, 2.5f},
       {1, 2},
       0,
       0,
       "",
       "",
       Press::East,
       scenes::kLevelSelect,
       0},
      {"the far pedestal, reached",
       {8.9f, 1.5f},
       {1, 2},
       0,
       3,
       "Play level 3",
       "Third Time",
       Press::East,
       4,
       0},
      // A level still to come opens its placeholder, whether or not the one before it is done.
      {"a level still to come",
       {8, 0.5f},
       {},
       3,
       3,
       "Coming soon",
       "Third Time",
       Press::Return,
       4,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().DeleteAll();
    for (int n : c.done) prefkeys::kIsDone.Set(prefs(), n, 1);
    standAt = c.at;
    notBuilt = c.notBuilt;
    OpenMap();
    Frame();
    MapLevelPrompt& prompt = Prompt();
    EXPECT_EQ(prompt.prompt->activeSelf(), c.offered != 0);
    EXPECT_EQ(Grown(), c.offered);
    if (c.offered) {
      EXPECT_EQ(prompt.label->text, c.label);
      EXPECT_EQ(prompt.title->text, c.title);
    }

    Tap(c.press == Press::Return);
    EXPECT_EQ(scene.buildIndex(), c.sceneAfter);
    if (scene.buildIndex() != scenes::kLevelSelect) continue;
    const AdPanel& panel = *scene.FindObjectOfType<AdPanel>(true);
    EXPECT_EQ(panel.gameObject().activeSelf(), c.adFor != 0);
    if (c.adFor == 0) continue;
    EXPECT_EQ(panel.levelToUnlock, c.adFor);
    // While the panel is open nothing is offered, and Return opens nothing more.
    Frame();
    EXPECT_FALSE(Prompt().prompt->activeSelf());
    EXPECT_EQ(Grown(), 0);
    Tap(true);
    EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
  }
}

// A sign that takes no clicks is not pressed for the player either.
TEST_F(MapLevelPromptTest, ASignThatTakesNoClicksIsNotPressed) {
  OpenMap();
  Frame();
  Prompt().signs[0].button->interactable = false;
  Tap(true);
  EXPECT_EQ(scene.buildIndex(), scenes::kLevelSelect);
}

}  // namespace
}  // namespace sky
