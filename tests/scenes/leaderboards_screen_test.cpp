// The leaderboards screen on the local account: it uploads the stored results when it opens, its
// buttons open the account's own views (or shake the sign-in hint while nobody is signed in), the
// all-levels board asks first, and the views and the sign-in question work by keys, pad and touch.

#include <gtest/gtest.h>

#include <memory>

#include "core/game_config.h"
#include "core/game_services.h"
#include "core/pref_keys.h"
#include "core/scene_index.h"
#include "engine/anim/anim.h"
#include "engine/log.h"
#include "platform/game_services_client.h"
#include "platform/local_game_services.h"
#include "scenes/screens_fixture.h"
#include "services/leaderboard_button.h"
#include "services/sign_in_hint.h"
#include "support/game_config_for_test.h"

namespace sky {
namespace {

// Runs the screen against a local account kept in memory, so results never come from or reach a
// stored one. The account is installed globally for the length of a test, and the client attached
// to the scene works on it.
class LeaderboardsScreenTest : public test_support::ScreensTest {
 protected:
  LeaderboardsScreenTest() {
    Log::SetConsoleEcho(false);
    // The account installed before is kept, so that the destructor can put it back.
    previous_ = InstallGameServices(
        CreateConfiguredGameServices(TheGameConfig(), {.dataDir = {}, .memoryOnly = true}));
    client = AttachGameServicesClient(scene, TheGameServices());
  }
  ~LeaderboardsScreenTest() override {
    // The client goes with the scene's objects, before the account it runs.
    scene.LoadSceneNow(scenes::kCredits);
    // The client is looked up by name and destroyed explicitly if it is still there after the
    // scene load.
    for (GameObject* o : {scene.Find("GameServicesClient")})
      if (o) scene.Destroy(*o);
    // This frame runs after the destroy and before the swap, while the test's account is still
    // installed.
    scene.RunFrame(test_support::kDt);
    InstallGameServices(std::move(previous_));
    Log::SetConsoleEcho(true);
  }
  LocalGameServices& account() { return client->account(); }
  // Signs in on the account directly, without going through the dialog. Tests that need uploads on
  // opening call this before Open.
  void SignIn() {
    account().Authenticate(SignInMode::MayAlwaysPrompt, {});
    account().AnswerSignIn(true);
    Run(0.05f);
  }
  // The press is queued before BeginFrame so that the UI and the scene both see it in this frame.
  // The release is taken in by a second BeginFrame, leaving the button up for whatever the test
  // does next.
  void TapPad(GamepadButton b) {
    scene.input().ButtonDown(b);
    scene.input().BeginFrame();
    ui.ProcessInput(scene);
    scene.RunFrame(test_support::kDt);
    scene.input().ButtonUp(b);
    scene.input().BeginFrame();
  }
  // Gives the name of the focused control in the active focus scope, or "" when there is no scope
  // or nothing in it has the focus.
  std::string Focused() {
    FocusScope* menu = FocusNavigator::ActiveScope(scene);
    Selectable* s = menu ? menu->focused() : nullptr;
    return s ? s->gameObject().name : "";
  }
  // An object by its path of names from an active object ("LeaderboardRow1/Rank").
  GameObject* At(std::string_view path) {
    size_t slash = path.find('/');
    GameObject* o = scene.Find(path.substr(0, slash));
    // Each pass drops the name just used and looks up the next one as a child:
    // "AchievementRow8/Progress/Steps" finds the row, then "Progress", then "Steps". A path
    // without a slash skips the loop, and a name that is not found ends it with null.
    while (o && slash != std::string_view::npos) {
      path.remove_prefix(slash + 1);
      slash = path.find('/');
      Transform* child = o->transform().Find(path.substr(0, slash));
      o = child ? &child->gameObject() : nullptr;
    }
    return o;
  }
  // False means either hidden or not found, so a misspelt path also reads as inactive.
  bool Active(std::string_view path) {
    GameObject* o = At(path);
    return o && o->activeInHierarchy();
  }
  // A missing object or text gives a visible placeholder instead of "", so an expected empty text
  // cannot be met by an object that isn't there.
  std::string TextAt(std::string_view path) {
    GameObject* o = At(path);
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text " + std::string(path) + ")";
  }

  // Set in the constructor body; the object belongs to the scene, and the destructor removes it
  // there.
  GameServicesClient* client = nullptr;

 private:
  testing::GameConfigForTest config_;  // before the account: its catalogue comes from it
  std::unique_ptr<GameServices> previous_;
};

TEST_F(LeaderboardsScreenTest, OpeningUploadsTheStoredResultsToTheirBoards) {
  // Signing in comes first because the upload happens when the screen opens.
  SignIn();
  prefkeys::kHighscore.Set(prefs(), 3, 0.25f);
  prefkeys::kHighscore.Set(prefs(), 5, 0.f);  // no best: nothing posted
  prefkeys::kCoins.Set(prefs(), 700);
  Open(scenes::kLeaderboards);
  Run(0.05f);
  // Gives the score of the board's first entry, or -1 when there is no such board or it has no
  // entries.
  const auto best = [&](const char* name) {
    const auto board = account().Board(TheGameConfig().Id(name));
    return board && !board->scores.empty() ? board->scores[0].score : -1;
  };
  // Times are stored in seconds and posted in milliseconds, so 0.25 becomes 250. Coins are posted
  // as they are.
  EXPECT_EQ(best("LeaderboardLevel3"), 250);
  EXPECT_EQ(best("LeaderboardLevel5"), -1);
  EXPECT_EQ(best("LeaderboardAllLevels"), -1) << "no all-levels time yet";
  EXPECT_EQ(best("LeaderboardCoins"), 700);
}

TEST_F(LeaderboardsScreenTest, SignedOutEveryBoardShakesTheHintAndOpensNothing) {
  Open(scenes::kLeaderboards);
  EXPECT_EQ(TextOf("SignInHint"), SignInHint::kSignedOutText);
  auto* hint = scene.Find("SignInHint")->GetComponent<Animator>();
  for (const char* button : {"LevelBoard1", "LevelBoard15", "CoinsBoard", "AchievementsButton"}) {
    SCOPED_TRACE(button);
    // Clears the trigger left by the previous button, so each one has to set it anew.
    hint->ResetTrigger(Leaderboard_Button::kShakeTrigger);
    Click(button);
    EXPECT_TRUE(hint->GetBool(Leaderboard_Button::kShakeTrigger));
    // Gives a view time to appear before checking that none did.
    Run(0.05f);
    EXPECT_FALSE(Active("GameServicesShade"));
  }
}

TEST_F(LeaderboardsScreenTest, TheAllLevelsBoardAsksWhileNoTimeExists) {
  SignIn();
  Open(scenes::kLeaderboards);
  // No: only the question closes.
  Click("AllLevelsBoard");
  EXPECT_TRUE(Active("AllFragePanel"));
  // The focus starts on Yes, yet Escape must answer No rather than press the focused button.
  EXPECT_EQ(Focused(), "AllFrageYes");
  Tap(Key::Escape);
  EXPECT_FALSE(Active("AllFragePanel"));
  Run(0.05f);
  EXPECT_FALSE(Active("LeaderboardView"));
  EXPECT_EQ(scene.buildIndex(), scenes::kLeaderboards) << "Escape closed the question only";
  // Yes: the board opens anyway.
  Click("AllLevelsBoard");
  Click("AllFrageYes");
  Run(0.05f);
  EXPECT_FALSE(Active("AllFragePanel"));
  EXPECT_TRUE(Active("LeaderboardView"));
  EXPECT_EQ(TextOf("LeaderboardTitle"), "All levels");
  EXPECT_TRUE(Active("LeaderboardEmpty"));
  Click("LeaderboardViewClose");
  Run(0.05f);
  // With a time stored, the board opens at once.
  prefkeys::kAllCompleteTime.Set(prefs(), 100.f);
  Click("AllLevelsBoard");
  // The time was stored while the screen was already open, so the screen has to look it up at the
  // click and not just on opening.
  EXPECT_FALSE(Active("AllFragePanel"));
  Run(0.05f);
  EXPECT_TRUE(Active("LeaderboardView"));
}

TEST_F(LeaderboardsScreenTest, ABoardsViewShowsRankTimeAndDateAndClosesByEachInput) {
  SignIn();
  // Opening the screen posts this as 65304 ms, shown as "1:05.30": one minute, five seconds and 30
  // hundredths. The 70000 ms reported below becomes "1:10.00" and ranks second, as the shorter
  // time leads.
  prefkeys::kHighscore.Set(prefs(), 2, 65.304f);
  Open(scenes::kLeaderboards);
  account().ReportScore(70'000, TheGameConfig().Id("LeaderboardLevel2"), {});
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "gamepad" : "keyboard");
    Click("LevelBoard2");
    Run(0.05f);
    ASSERT_TRUE(Active("LeaderboardView"));
    EXPECT_EQ(TextOf("LeaderboardTitle"), "Level 2");
    EXPECT_EQ(TextOf("LeaderboardScoreHeader"), "Time");
    EXPECT_EQ(TextAt("LeaderboardRow1/Rank"), "1");
    EXPECT_EQ(TextAt("LeaderboardRow1/Score"), "1:05.30");
    EXPECT_EQ(TextAt("LeaderboardRow2/Score"), "1:10.00");
    EXPECT_FALSE(TextAt("LeaderboardRow1/Date").empty());
    EXPECT_FALSE(Active("LeaderboardRow3"));
    EXPECT_EQ(Focused(), "LeaderboardViewClose") << "the view owns the keys";
    if (pad)
      TapPad(GamepadButton::East);
    else
      Tap(Key::Escape);
    Run(0.05f);
    EXPECT_FALSE(Active("LeaderboardView"));
    EXPECT_EQ(scene.buildIndex(), scenes::kLeaderboards) << "closing the view stays here";
  }
  // A touch on the shade reaches nothing beneath it.
  Click("CoinsBoard");
  Run(0.05f);
  ASSERT_TRUE(Active("LeaderboardView"));
  // The touch is aimed at the Back button, which lies under the open view.
  const Vec2 backButton =
      scene.Find("BackButton")->GetComponent<RectTransform>()->ScreenRect().center();
  scene.input().TouchDown(0, backButton);
  scene.input().BeginFrame();
  ui.ProcessInput(scene);
  scene.RunFrame(test_support::kDt);
  scene.input().TouchUp(0, backButton);
  scene.input().BeginFrame();
  ui.ProcessInput(scene);
  // Longer than the one-second transition, so a touch that did reach the Back button would have
  // changed the scene by now.
  Run(1.2f);
  EXPECT_EQ(scene.buildIndex(), scenes::kLeaderboards);
  EXPECT_TRUE(Active("LeaderboardView"));
  // The first Escape closes the view and the second leaves the screen, with frames in between so
  // that the view is gone before the second press.
  Tap(Key::Escape);
  Run(0.05f);
  Tap(Key::Escape);
  Run(1.2f);
  EXPECT_EQ(scene.buildIndex(), scenes::kTitleMenu) << "Escape on the screen goes back";
}

TEST_F(LeaderboardsScreenTest, TheAchievementsViewShowsLockedUnlockedAndProgress) {
  // Both values are stored before the screen opens, because opening it is what reports them to the
  // account.
  prefkeys::kIsDone.Set(prefs(), 1, 1);
  prefkeys::kTotalCoins.Set(prefs(), 250);
  SignIn();
  Open(scenes::kLeaderboards);  // re-reports: the first level and 250 coins
  Run(0.05f);
  Click("AchievementsButton");
  Run(0.05f);
  ASSERT_TRUE(Active("AchievementsView"));
  EXPECT_EQ(TextAt("AchievementRow1/Title"), "First flight");
  EXPECT_EQ(TextAt("AchievementRow1/Status"), "Unlocked");
  // The expected date is taken from the account, so the test does not depend on the day it runs.
  // Rows count from 1 and the account's list from 0.
  EXPECT_EQ(TextAt("AchievementRow1/Date"), FormatDate(account().Achievements()[0].unlockedAtMs));
  EXPECT_EQ(TextAt("AchievementRow2/Status"), "Locked");
  EXPECT_EQ(TextAt("AchievementRow2/Date"), "");
  EXPECT_FALSE(Active("AchievementRow1/Progress")) << "an unlock has no bar";
  EXPECT_TRUE(Active("AchievementRow8/Progress"));
  EXPECT_EQ(TextAt("AchievementRow8/Progress/Steps"), "250 / 500");
  // The bar is filled by its right anchor: 250 of 500 steps put it at 0.5 of the width.
  EXPECT_FLOAT_EQ(At("AchievementRow8/Progress/Fill")->GetComponent<RectTransform>()->anchorMax.x,
                  0.5f);
  Tap(Key::Escape);
  Run(0.05f);
  EXPECT_FALSE(Active("AchievementsView"));
}

TEST_F(LeaderboardsScreenTest, TheSignInButtonAsksAndTheHintFollowsTheAnswer) {
  Open(scenes::kLeaderboards);
  Click("SignInButton");
  Run(0.05f);
  ASSERT_TRUE(Active("SignInDialog"));
  EXPECT_EQ(TextOf("SignInQuestion"), GameServicesClient::kQuestion);
  EXPECT_EQ(Focused(), "SignInDialogSignIn");
  Tap(Key::Escape);  // not now
  Run(0.05f);
  EXPECT_FALSE(Active("SignInDialog"));
  EXPECT_FALSE(account().IsSignedIn());
  Click("SignInButton");
  Run(0.05f);
  // Capturing starts after the refused question, so the single message counted below belongs to
  // the accepted one.
  LogCapture log;
  // Return presses the focused button, which is the dialog's sign-in button.
  Tap(Key::Return);  // sign in
  Run(0.05f);
  EXPECT_FALSE(Active("SignInDialog"));
  EXPECT_TRUE(account().IsSignedIn());
  EXPECT_EQ(log.Count("Now connected to goolge play"), 1);
  EXPECT_EQ(TextOf("SignInHint"), std::string(SignInHint::kSignedInPrefix) + "You");
}

// Gives the account a sign-in, an unlocked achievement and a score, then checks that confirming
// the erase on the title clears all three.
TEST_F(LeaderboardsScreenTest, ErasingTheSavedDataOnTheTitleErasesTheAccountToo) {
  SignIn();
  account().ReportProgress(TheGameConfig().Id("AchievementFirstLevel"), 100);
  account().ReportScore(250, TheGameConfig().Id("LeaderboardLevel1"), {});
  Open(scenes::kStartupTitle);
  Run(0.05f);
  Click("EraseButton");
  Click("EraseConfirmButton");
  Run(0.05f);
  EXPECT_FALSE(account().IsSignedIn());
  EXPECT_FALSE(account().Achievements()[0].unlocked);
  // The board itself is still there after the erase; only its scores are gone.
  EXPECT_TRUE(account().Board(TheGameConfig().Id("LeaderboardLevel1"))->scores.empty());
}

}  // namespace
}  // namespace sky
