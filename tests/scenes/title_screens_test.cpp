// The two title screens, built by the game's own scene list: where each button leads, the first
// skin, quitting, sign-in as the player sees it, and erasing everything.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene.h"
#include "engine/ui/ui.h"
#include "flow/fake_menu.h"
#include "flow/menu.h"
#include "scenes/screens_fixture.h"
#include "support/fake_game_services.h"

namespace sky {
namespace {

using test_support::kDt;

class TitleScreensTest : public test_support::ScreensTest {};

TEST_F(TitleScreensTest, BothTitlesOwnTheFirstSkinOnEveryStart) {
  for (int title : {scenes::kStartupTitle, scenes::kTitleMenu}) {
    SCOPED_TRACE(title);
    prefs().DeleteAll();
    scene.LoadSceneNow(title);
    EXPECT_FALSE(prefs().HasKey("Skin0"));
    scene.RunFrame(kDt);
    EXPECT_EQ(prefs().GetInt("Skin0"), 1);
    // Also over a value that says otherwise.
    prefs().SetInt("Skin0", 0);
    Open(title);
    EXPECT_EQ(prefs().GetInt("Skin0"), 1);
  }
}

TEST_F(TitleScreensTest, EveryButtonLeadsToItsScene) {
  struct Case {
    int from;
    const char* button;
    int target;
    bool transition;  // through the loader's one second; otherwise at once
  };
  const Case cases[] = {
      {scenes::kStartupTitle, "PlayButton", scenes::kLevelSelect, true},
      {scenes::kStartupTitle, "ShopButton", scenes::kShop, true},
      {scenes::kStartupTitle, "SettingsButton", scenes::kSettings, true},
      {scenes::kStartupTitle, "CreditsButton", scenes::kCredits, true},
      {scenes::kTitleMenu, "PlayButton", scenes::kLevelSelect, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
    Open(c.from);
    Click(c.button);
    if (c.transition) {
      Run(0.95f);
      EXPECT_EQ(scene.buildIndex(), c.from) << "still in the transition";
      Run(0.1f);
    } else {
      scene.RunFrame(kDt);
    }
    EXPECT_EQ(scene.buildIndex(), c.target);
  }
}

TEST_F(TitleScreensTest, TheStartupLoaderWaitsInactiveUntilAButtonNeedsIt) {
  Open(scenes::kStartupTitle);
  Fake_Menu* menu = scene.FindObjectOfType<Fake_Menu>();
  ASSERT_NE(menu, nullptr);
  GameObject* loader = menu->levelLoaderO.Get();
  ASSERT_NE(loader, nullptr);
  Run(2);
  EXPECT_FALSE(loader->activeSelf());
  EXPECT_EQ(scene.buildIndex(), scenes::kStartupTitle);
  menu->fakeLoadCredits();
  EXPECT_TRUE(loader->activeSelf());
  Run(1.05f);
  EXPECT_EQ(scene.buildIndex(), scenes::kCredits);
}

TEST_F(TitleScreensTest, QuitOnEitherTitleAsksTheAppToEnd) {
  for (int title : {scenes::kStartupTitle, scenes::kTitleMenu}) {
    Scene fresh;
    fresh.SetSceneList(BuildSceneList());
    fresh.LoadSceneNow(title);
    fresh.RunFrame(kDt);
    std::string whyNot;
    ASSERT_TRUE(ClickByName(fresh, "QuitButton", whyNot)) << whyNot;
    EXPECT_TRUE(fresh.quitRequested()) << title;
  }
}

TEST_F(TitleScreensTest, SignInTellsThePlayerHowItWent) {
  for (int title : {scenes::kStartupTitle, scenes::kTitleMenu}) {
    SCOPED_TRACE(title);
    // The stand-in account: nobody can sign in, and the screen says so.
    LogCapture log;
    Open(title);
    EXPECT_EQ(TextOf("SignInStatus"), "");
    Click("SignInButton");
    EXPECT_EQ(TextOf("SignInStatus"), TitleMenuBase::kNotSignedInText);
    EXPECT_TRUE(log.Contains("not signed in, sign-in dropped"));
    EXPECT_FALSE(log.Contains(TitleMenuBase::kSignedInLine));

    // An account that answers later: "Signing in..." until it does.
    testing::FakeGameServices account;
    account.signedIn = false;
    account.answerAtOnce = false;
    scene.FindObjectOfType<TitleMenuBase>()->gameServices = &account;
    Click("SignInButton");
    EXPECT_EQ(TextOf("SignInStatus"), TitleMenuBase::kSigningInText);
    account.AnswerSignIns(SignInStatus::Success);
    EXPECT_EQ(TextOf("SignInStatus"), TitleMenuBase::kSignedInText);
    EXPECT_EQ(log.Count(TitleMenuBase::kSignedInLine), 1);

    // An answer that arrives after the screen is gone finds no label, and does no harm.
    account.signedIn = false;
    Click("SignInButton");
    Open(scenes::kCredits);
    account.AnswerSignIns(SignInStatus::Success);
    EXPECT_EQ(log.Count(TitleMenuBase::kSignedInLine), 2);
  }
}

// A store with something of everything the game keeps, plus a key binding.
const std::vector<PrefEntry> kEverything = {{"isDone1", 1},
                                            {"isDone2", 1},
                                            {"levelReached", 3},
                                            {"Unlocked3", 1},
                                            {"LastLevel", 3},
                                            {"Highscore1", 12.5f},
                                            {"Coins", 950},
                                            {"TotalCoins", 1400},
                                            {"Skin0", 1},
                                            {"Skin4", 1},
                                            {"isBlue", 1},
                                            {"volume", -20.f},
                                            {"soundsVolume", -12.f},
                                            {"isButtons", 1},
                                            {"TimerON", 1},
                                            {"Over13", 1},
                                            {"playerPos_X", 4.5f},
                                            {"2BoxPosition_X", 7.f},
                                            {"x.key.Jump", 9}};

void FillStore(PreferenceStore& p) {
  for (const PrefEntry& e : kEverything) {
    if (const auto* i = std::get_if<std::int32_t>(&e.value))
      p.SetInt(e.key, *i);
    else
      p.SetFloat(e.key, std::get<float>(e.value));
  }
}

TEST_F(TitleScreensTest, EraseAsksFirstThenClearsEverythingButTheFirstSkin) {
  FillStore(prefs());
  const auto before = prefs().Entries();
  Open(scenes::kStartupTitle);
  EXPECT_FALSE(Shown("ErasePanel"));
  EXPECT_FALSE(Shown("EraseNote"));

  // Asked and kept, by the button and by Return or Escape while the question shows.
  Click("EraseButton");
  EXPECT_TRUE(Shown("ErasePanel"));
  Click("EraseCancelButton");
  EXPECT_FALSE(Shown("ErasePanel"));
  for (Key key : {Key::Return, Key::Escape}) {
    SCOPED_TRACE(KeyName(key));
    Click("EraseButton");
    Tap(key);
    Run(1.2f);
    EXPECT_EQ(scene.buildIndex(), scenes::kStartupTitle)
        << "the key kept the data, it did not play";
    EXPECT_FALSE(Shown("ErasePanel"));
    EXPECT_EQ(prefs().Entries(), before);
  }

  // Erased: everything goes, progress and settings alike; the first skin stays owned and the
  // purse on the title starts again from the starting amount.
  Click("EraseButton");
  Click("EraseConfirmButton");
  EXPECT_FALSE(Shown("ErasePanel"));
  EXPECT_TRUE(Shown("EraseNote"));
  scene.RunFrame(kDt);
  ASSERT_EQ(prefs().Entries().size(), 2u);
  EXPECT_EQ(prefs().GetInt("Skin0"), 1);
  EXPECT_EQ(prefkeys::kCoins.Get(prefs()), 1000);
  EXPECT_EQ(TextOf("CoinsText"), "1000");
  // Every other key now reads its default: level 1 only, no age answer.
  EXPECT_EQ(prefkeys::kLevelReached.Get(prefs()), 0);
  EXPECT_EQ(prefkeys::kOver13.Get(prefs()), 0);

  // The next title screen behaves like a first start.
  Open(scenes::kTitleMenu);
  ASSERT_EQ(prefs().Entries().size(), 2u);
  EXPECT_EQ(prefs().GetInt("Skin0"), 1);
  EXPECT_EQ(prefkeys::kCoins.Get(prefs()), 1000);
}

}  // namespace
}  // namespace sky
