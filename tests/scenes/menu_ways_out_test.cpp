// Every screen and every panel on it, walked by keyboard and by gamepad: each has a focused
// control to start from and a way back, and every control a finger can press is large enough.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "scenes/ad_screens.h"
#include "scenes/screens_fixture.h"

namespace sky {
namespace {

using test_support::kDt;

class MenuWaysOut : public test_support::ScreensTest {
 protected:
  // The map and the levels read their Tiled files from the source tree.
  MenuWaysOut() {
    setenv("SKYLIFT_ASSETS", (std::filesystem::path(SKYLIFT_SOURCE_DIR) / "assets").c_str(), 1);
  }
  ~MenuWaysOut() override { unsetenv("SKYLIFT_ASSETS"); }

  // A press and release of a gamepad button, heard by the menus first.
  void TapPad(GamepadButton b) {
    scene.input().ButtonDown(b);
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(kDt);
    scene.input().ButtonUp(b);
    scene.input().BeginFrame();
  }
  void Back(bool pad) {
    if (pad)
      TapPad(GamepadButton::East);
    else
      Tap(Key::Escape);
  }
  std::string Focused() {
    FocusScope* menu = FocusNavigator::ActiveScope(scene);
    Selectable* s = menu ? menu->focused() : nullptr;
    return s ? s->gameObject().name : "";
  }
  // Buttons and toggles smaller than a finger (sliders are dragged, not pressed).
  std::vector<std::string> SmallTargets() {
    std::vector<std::string> out;
    for (GameObject* o : UiSystem::SmallTouchTargets(scene))
      if (o->GetComponent<Button>() || o->GetComponent<Toggle>()) out.push_back(o->name);
    return out;
  }
};

// Each screen: the control the keys start on, and where the way back leads.
TEST_F(MenuWaysOut, EveryScreenStartsOnAControlAndGoesBackByEachInput) {
  struct Case {
    int screen;
    const char* first;
    int back;  // the scene the way back opens; -1: none (a first screen)
  };
  const Case cases[] = {
      {scenes::kStartupTitle, "PlayButton", -1},
      {scenes::kTitleMenu, "PlayButton", -1},
      {scenes::kLevelComplete, "MapButton", scenes::kLevelSelect},
      {scenes::kShop, "OpenShopButton", scenes::kLevelSelect},
      {scenes::kDeath, "RetryButton", scenes::kLevelSelect},
      {scenes::kCredits, "BackButton", scenes::kTitleMenu},
      {scenes::kLeaderboards, "LevelBoard1", scenes::kTitleMenu},
      {scenes::kSettings, "BackButton", scenes::kTitleMenu},
      {scenes::LevelToBuildIndex(14), "BackButton", scenes::kLevelSelect},
  };
  for (bool pad : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.screen) + (pad ? " gamepad" : " keyboard"));
      Open(c.screen);
      EXPECT_EQ(Focused(), c.first);
      EXPECT_EQ(SmallTargets(), std::vector<std::string>{});
      Back(pad);
      Run(1.2f);
      EXPECT_EQ(scene.buildIndex(), c.back < 0 ? c.screen : c.back);
    }
  }
}

// The panels and pages that open over a screen: each starts on a control, is small-target free,
// and closes by each input back to the screen beneath.
TEST_F(MenuWaysOut, EveryPanelAndPageClosesByEachInput) {
  struct Case {
    int screen;
    std::function<void()> open;
    const char* panel;
    const char* first;
    const char* beneath;  // shown again once the panel closes
    bool checkSizes = true;
  };
  const auto click = [this](const char* name) { return [this, name] { Click(name); }; };
  const Case cases[] = {
      {scenes::kStartupTitle, click("EraseButton"), "EraseShade", "EraseCancelButton",
       "PlayButton"},
      {scenes::kShop, click("OpenShopButton"), "ShopPanel", "BuyButton1", "ProfilePanel"},
      {scenes::kLevelSelect, click("LevelButton2"), "AdPanel", "WatchAdButton", "ShopButton"},
      {scenes::LevelToBuildIndex(1), click("PauseButton"), "PausePanel", "ResumeButton",
       "PauseButton"},
      {scenes::LevelToBuildIndex(1),
       [this] {
         Click("PauseButton");
         Click("SettingsButton");
       },
       "SettingsPage", "ControlsButtonInSettings", "PausePanel"},
      // The key table's rows are sized with the rest of that page's layout, not here.
      {scenes::LevelToBuildIndex(1), [this] { Tap(Key::F1); }, "ControlsPage", "CloseControls",
       "PauseButton", false},
      // The age gate in front of the ads: the question, and the explanation for an answer of no.
      {scenes::kShop,
       [this] {
         prefs().DeleteKey("Over13");
         CreateAdServices(scene);
         Click("OpenShopButton");
         Click("FreeCoinsButton");
       },
       "AgeQuestion", "AgeYesButton", "ShopPanel"},
      {scenes::kLevelSelect,
       [this] {
         prefkeys::kOver13.Set(prefs(), 2);
         Click("LevelButton2");
         Click("WatchAdButton");
       },
       "AgeExplanation", "AgeOkButton", "AdPanel"},
  };
  for (bool pad : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.panel) + (pad ? " gamepad" : " keyboard"));
      Open(c.screen);
      Run(0.2f);
      c.open();
      Run(0.1f);
      ASSERT_TRUE(Shown(c.panel));
      EXPECT_EQ(Focused(), c.first);
      if (c.checkSizes) {
        EXPECT_EQ(SmallTargets(), std::vector<std::string>{});
      }
      Back(pad);
      Run(0.1f);
      EXPECT_FALSE(Shown(c.panel));
      EXPECT_TRUE(Shown(c.beneath));
      EXPECT_EQ(scene.buildIndex(), c.screen);
      EXPECT_EQ(SmallTargets(), std::vector<std::string>{}) << "beneath " << c.panel;
    }
  }
}

}  // namespace
}  // namespace sky
